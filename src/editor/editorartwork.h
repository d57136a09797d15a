#pragma once
// The document window's toolbar pictures, drawn rather than shipped.

#include <QIcon>
#include <QString>

namespace editor {

// The picture of a toolbar button by its key ("new", "open", "save", "print", "cut", "copy",
// "paste", "spellcheck", "color"); an empty icon for any other key.
QIcon toolbarIcon(const QString &key);

} // namespace editor
