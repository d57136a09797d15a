#pragma once
// Ranges that objects name as text ("Charts!B2:M2", "B3:B9", a defined name): where they lie and
// what they hold.
#include "platform/sheet/cellref.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace sheet {

class Workbook;

struct SheetRange {
    int sheet = 1; // 1-based
    Range range;
};

// The one range a text names; nothing for a text that is no range or names several.
std::optional<SheetRange> rangeOfText(const Workbook &book, const QString &text);
// The numbers of a range, row by row; cells that hold no number count as 0.
std::vector<double> numbersOf(const Workbook &book, const SheetRange &r);
// The texts the cells of a range show, row by row.
QStringList textsOf(const Workbook &book, const SheetRange &r);

} // namespace sheet
