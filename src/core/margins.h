#pragma once
#include <QString>

namespace core {
// Applies the stored page margins and size of the document in that document slot.
void loadMargins(int slot);
// Stores the margins and size of the document in that slot.
void saveMargins(int slot);
// Gives a copied file the margins of the file it was copied from.
void copyMargins(const QString &source, const QString &target);
} // namespace core
