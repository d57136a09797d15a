#include "sheetranges.h"

#include "platform/sheet/selection.h"
#include "platform/sheet/sheeterror.h"
#include "platform/sheet/workbook.h"

namespace sheet {

namespace {
// A chart or list reads at most this many cells of a range: a whole column names 16384.
constexpr int kMaxCells = 4096;

template <typename Fn> void forCells(const Workbook &book, const SheetRange &r, Fn &&fn)
{
    Range a = r.range;
    if (qint64(a.row2 - a.row1 + 1) * (a.col2 - a.col1 + 1) > kMaxCells) {
        // Only the used part of a large range, as far as the cap reaches.
        a.row2 = std::max(a.row1, std::min(a.row2, book.lastRowOf(r.sheet)));
        a.col2 = std::max(a.col1, std::min(a.col2, book.lastColOf(r.sheet)));
    }
    int n = 0;
    for (int row = a.row1; row <= a.row2; ++row)
        for (int col = a.col1; col <= a.col2; ++col)
            if (n++ < kMaxCells)
                fn(row, col);
}
} // namespace

std::optional<SheetRange> rangeOfText(const Workbook &book, const QString &text)
{
    if (text.trimmed().isEmpty())
        return std::nullopt;
    try {
        const SelectionTarget t = selectionFromText(book.data(), text.trimmed());
        if (t.ranges.size() != 1)
            return std::nullopt;
        return SheetRange{t.sheetIndex + 1, t.ranges.front()};
    } catch (const SheetError &) {
        return std::nullopt;
    }
}

std::vector<double> numbersOf(const Workbook &book, const SheetRange &r)
{
    std::vector<double> out;
    forCells(book, r, [&](int row, int col) {
        const Value v = book.valueSRC(r.sheet, row, col);
        out.push_back(v.type == Value::Number ? v.number : 0.0);
    });
    return out;
}

QStringList textsOf(const Workbook &book, const SheetRange &r)
{
    QStringList out;
    forCells(book, r, [&](int row, int col) { out << book.formattedTextSRC(r.sheet, row, col); });
    return out;
}

} // namespace sheet
