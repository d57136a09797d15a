/*
 * Turns what the control passes into areas. A corner pair with -1 or 0 markers becomes whole rows,
 * whole columns or the whole sheet. A selection text becomes a sheet index, ranges and an active
 * cell. The text is tried first as a defined name, seen from the current sheet or behind a sheet
 * prefix, and only then parsed as a comma-separated list of ranges.
 */
#include "selection.h"

#include "sheeterror.h"

#include <algorithm>

namespace sheet {

Range areaOfCorners(int r1, int c1, int r2, int c2, int maxRow, int maxCol)
{
    if (r1 == -1 && c1 == -1)
        return Range{1, 1, maxRow, maxCol};
    Range a;
    // Example: corners (0, 3, 0, 5) give rows 1 to maxRow and columns 3 to 5; a zero row pair with
    // zero columns is left as zeros.
    if (r1 == -1 || (r1 == 0 && r2 == 0 && c1 != 0)) {
        a.row1 = 1;
        a.row2 = maxRow;
    } else {
        a.row1 = std::min(r1, r2);
        a.row2 = std::max(r1, r2);
    }
    if (c1 == -1 || (c1 == 0 && c2 == 0 && r1 != 0)) {
        a.col1 = 1;
        a.col2 = maxCol;
    } else {
        a.col1 = std::min(c1, c2);
        a.col2 = std::max(c1, c2);
    }
    return a;
}

namespace {

SelectionTarget nameTarget(const BookData &book, const DefinedName &n, const QString &text)
{
    // Only a name whose formula is a single Ref or Area token has cells to select; any other
    // formula fails.
    if (!n.formula || n.formula->code.size() != 1)
        throw SheetError(ErrBadName, text);
    const Token &t = n.formula->code.front();
    if (t.kind != Token::Ref && t.kind != Token::Area)
        throw SheetError(ErrBadName, text);
    SelectionTarget target;
    target.sheetIndex = book.sheetIndexOfId(t.sheet);
    if (target.sheetIndex < 0)
        throw SheetError(ErrBadName, text);
    const Range a =
        t.kind == Token::Ref ? Range{t.row1, t.col1, t.row1, t.col1} : Range{t.row1, t.col1, t.row2, t.col2};
    target.ranges = {a};
    target.activeRow = a.row1;
    target.activeCol = a.col1;
    return target;
}

} // namespace

SelectionTarget selectionFromText(const BookData &book, const QString &nameOrRange)
{
    const QString text = nameOrRange.trimmed();
    // A name as the current sheet sees it, or a sheet's own behind its sheet's name.
    if (const DefinedName *n = book.names.find(text, book.sheets[size_t(book.current)].id))
        return nameTarget(book, *n, text);
    QString sheetName;
    const QString bare = splitScopedName(text, &sheetName);
    if (const int si = book.sheetIndexOfName(sheetName); si >= 0 && !sheetName.isEmpty())
        if (const DefinedName *n = book.names.find(bare, book.sheets[size_t(si)].id))
            return nameTarget(book, *n, text);
    SelectionTarget target;
    target.sheetIndex = book.current;
    // A sheet prefix on any part sets the sheet for the whole selection: a later prefix overrides
    // an earlier one, and unprefixed parts keep whichever sheet was last set.
    for (QString part : text.split(QLatin1Char(','))) {
        part = part.trimmed();
        const int bang = part.lastIndexOf(QLatin1Char('!'));
        if (bang >= 0) {
            QString sn = part.left(bang);
            // Outer quotes are stripped and doubled quotes become one, so 'It''s'!A1 names the
            // sheet It's.
            if (sn.startsWith(QLatin1Char('\'')) && sn.endsWith(QLatin1Char('\'')) && sn.size() >= 2)
                sn = sn.mid(1, sn.size() - 2).replace(QLatin1String("''"), QLatin1String("'"));
            target.sheetIndex = book.sheetIndexOfName(sn);
            if (target.sheetIndex < 0)
                throw SheetError(ErrBadArgument, nameOrRange);
            part = part.mid(bang + 1);
        }
        Range r;
        CellAddress first;
        if (!parseRange(part, &r, &first, true))
            throw SheetError(ErrBadArgument, nameOrRange);
        if (target.ranges.empty()) {
            target.activeRow = first.row;
            target.activeCol = first.col;
        }
        target.ranges.push_back(r);
    }
    return target;
}

} // namespace sheet
