/*
 * Carries out sheet insertion, deletion and renaming, and the insertion or deletion of rows,
 * columns and cell bands. A cell change is first turned by changeFor into a StructuralChange:
 * whole columns, whole rows, or rows limited to a band of columns. It is refused if it would cut
 * an array formula. Otherwise moveCells moves the current sheet's cells, notes and row- or
 * column-keyed maps, and adjustReferences then rewrites formulas, range texts and names across
 * every sheet. Sheet deletion runs adjustReferences once per deleted sheet while all sheets still
 * exist, and only then erases them.
 */
#include "structureeditor.h"

#include "arrayformulas.h"

#include "sheeterror.h"

#include <QRegularExpression>
#include <algorithm>
#include <optional>

namespace sheet {

namespace {

// Renumbers what is kept by row or column number: keys at or after first move by count; keys
// of deleted rows go, and so do keys pushed past limit.
std::optional<int> shiftedKey(int k, bool insert, int first, int count, int limit)
{
    // Example, a deletion with first 3 and count 2: keys 1 and 2 stay, 3 and 4 go, 5 becomes 3.
    if (k < first)
        return k;
    if (insert)
        return k + count <= limit ? std::optional<int>(k + count) : std::nullopt;
    return k >= first + count ? std::optional<int>(k - count) : std::nullopt;
}

template <typename V> void shiftKeys(std::map<int, V> &m, bool insert, int first, int count, int limit)
{
    // A fresh map is built rather than shifting in place, so a moved key never lands on one not
    // yet moved.
    std::map<int, V> out;
    for (const auto &[k, v] : m)
        if (const auto n = shiftedKey(k, insert, first, count, limit))
            out[*n] = v;
    m.swap(out);
}

void shiftKeys(std::set<int> &s, bool insert, int first, int count, int limit)
{
    std::set<int> out;
    for (int k : s)
        if (const auto n = shiftedKey(k, insert, first, count, limit))
            out.insert(*n);
    s.swap(out);
}

QString adjustRangeText(const QString &text, int hostSheet, const StructuralChange &ch, const SheetNames &names)
{
    if (text.isEmpty())
        return text;
    FormulaPtr f = parseFormula(text, names);
    // Text that does not parse as a formula is kept unchanged.
    if (!f)
        return text;
    FormulaPtr g = adjustFormula(f, hostSheet, ch);
    // An unchanged formula keeps its original text rather than a reprint.
    return g == f ? text : printFormula(*g, names);
}

// Comments go with their cells; those of deleted cells go too.
void moveNotes(SheetData &sd, const StructuralChange &ch)
{
    if (sd.notes.empty())
        return;
    const bool rows = ch.movesRows();
    const bool insert = ch.inserts();
    std::map<std::pair<int, int>, CellNote> out;
    for (auto &[key, note] : sd.notes) {
        auto [r, c] = key;
        // A band change moves only the notes in the band's columns; notes beside the band keep
        // their rows.
        const bool inBand = ch.bandFirst == 0 || (c >= ch.bandFirst && c <= ch.bandLast);
        if (rows && inBand) {
            const auto n = shiftedKey(r, insert, ch.first, ch.count, kMaxRows);
            if (!n)
                continue;
            r = *n;
        } else if (!rows) {
            const auto n = shiftedKey(c, insert, ch.first, ch.count, kMaxCols);
            if (!n)
                continue;
            c = *n;
        }
        out[{r, c}] = std::move(note);
    }
    sd.notes.swap(out);
}

// Objects keep their place over their cells: positions at or after the change move with it.
void moveObjects(SheetData &sd, const StructuralChange &ch)
{
    const bool rows = ch.movesRows();
    const bool insert = ch.inserts();
    for (DrawingObject &o : sd.objects) {
        // Positions are in row or column units, and only the axis of the change moves.
        double &a = rows ? o.y1 : o.x1;
        double &b = rows ? o.y2 : o.x2;
        for (double *p : {&a, &b}) {
            if (*p < ch.first)
                continue;
            if (insert)
                *p += ch.count;
            else
                *p = std::max<double>(ch.first, *p - ch.count);
        }
    }
}

} // namespace

void StructureEditor::insertSheets(int at, int count)
{
    const int numSheets = int(m_book.sheets.size());
    // at is a 1-based position and may be one past the last sheet, which appends; the book may not
    // exceed kMaxSheets.
    if (at < 1 || at > numSheets + 1 || count < 1 || numSheets + count > kMaxSheets)
        throw SheetError(ErrBadArgument);
    for (int i = 0; i < count; ++i) {
        SheetData sd;
        sd.id = m_book.nextSheetId++;
        // The first free name SheetN, counting on from the number of sheets.
        int k = int(m_book.sheets.size()) + 1;
        // With Sheet1 to Sheet3, an insertion tries Sheet4, then Sheet5 if Sheet4 is taken.
        while (m_book.sheetIndexOfName(QStringLiteral("Sheet%1").arg(k)) >= 0)
            ++k;
        sd.name = QStringLiteral("Sheet%1").arg(k);
        m_book.sheets.insert(m_book.sheets.begin() + (at - 1 + i), std::move(sd));
    }
    // current is 0-based; a current sheet at or after the 0-based insertion point moves by count,
    // so the same sheet stays current.
    if (m_book.current >= at - 1)
        m_book.current += count;
    m_book.sheetNamesChanged();
}

void StructureEditor::deleteSheets(int at, int count)
{
    const int numSheets = int(m_book.sheets.size());
    if (count < 1 || at < 1 || at + count - 1 > numSheets)
        throw SheetError(ErrBadArgument);
    // A deletion must leave at least one sheet.
    if (count >= numSheets)
        throw SheetError(ErrLastSheet);
    for (int i = 0; i < count; ++i) {
        StructuralChange ch;
        ch.kind = StructuralChange::DeleteSheet;
        ch.sheet = m_book.sheets[size_t(at - 1 + i)].id;
        // Spans ending on a deleted sheet end on the nearest sheet that stays, once all are gone.
        ch.nextSheet = at + i < numSheets ? m_book.sheets[size_t(at + i)].id : 0;
        ch.prevSheet = at >= 2 ? m_book.sheets[size_t(at - 2)].id : 0;
        adjustReferences(ch);
        m_book.names.removeSheet(ch.sheet);
    }
    m_book.sheets.erase(m_book.sheets.begin() + (at - 1), m_book.sheets.begin() + (at - 1 + count));
    m_book.sheetNamesChanged();
    int &current = m_book.current;
    // Past the block, current moves down by count. Inside it, current lands on the sheet now at
    // the block's place, or on the last sheet: with five sheets, deleting positions 4 and 5 while
    // current is 4 gives 2.
    if (current >= at - 1 + count)
        current -= count;
    else if (current >= at - 1)
        current = std::min(at - 1, int(m_book.sheets.size()) - 1);
}

void StructureEditor::renameSheet(int index, const QString &name)
{
    static const QRegularExpression bad(QStringLiteral("[\\[\\]:*?/\\\\']"));
    if (name.trimmed().isEmpty() || name.size() > kMaxSheetNameLength || name.contains(bad))
        throw SheetError(ErrSheetName, name);
    const int other = m_book.sheetIndexOfName(name);
    // A name held by another sheet is refused; giving a sheet its own name passes.
    if (other >= 0 && other != index)
        throw SheetError(ErrSheetName, name);
    m_book.sheets[size_t(index)].name = name;
    m_book.sheetNamesChanged();
}

// Insertion and deletion share their checks: whole columns, whole rows, or a band of cells that
// moves down or up (a band spanning every used column moves whole rows).
StructuralChange StructureEditor::changeFor(const SheetData &sd, int r1, int c1, int r2, int c2, int shift, bool insert)
{
    StructuralChange ch;
    ch.sheet = sd.id;
    // ShiftRows forces whole rows and ShiftColumns whole columns, whatever the corners; with
    // ShiftVertical a -1 corner does the same.
    const bool wholeRows = c1 == -1 || shift == ShiftRows;
    const bool wholeCols = r1 == -1 || shift == ShiftColumns;
    if (shift != ShiftVertical && shift != ShiftRows && shift != ShiftColumns)
        throw SheetError(ErrBadArgument, QStringLiteral("shift %1").arg(shift));
    if (wholeCols && shift != ShiftRows) {
        if (c1 < 1 || c2 < c1 || c2 > kMaxCols)
            throw SheetError(ErrBadArgument);
        ch.kind = insert ? StructuralChange::InsertCols : StructuralChange::DeleteCols;
        ch.first = c1;
        ch.count = c2 - c1 + 1;
        return ch;
    }
    if (r1 < 1 || r2 < r1 || r2 > kMaxRows)
        throw SheetError(ErrBadArgument);
    ch.kind = insert ? StructuralChange::InsertRows : StructuralChange::DeleteRows;
    ch.first = r1;
    ch.count = r2 - r1 + 1;
    if (!wholeRows) {
        if (c1 < 1 || c2 < c1 || c2 > kMaxCols)
            throw SheetError(ErrBadArgument);
        // A band from column 1 to the sheet's last column counts as whole rows, so no band is set.
        // For example, B3:D4 with ShiftVertical gives rows 3 to 4 with band 2 to 4.
        if (!(c1 == 1 && c2 >= sd.maxCol)) {
            ch.bandFirst = c1;
            ch.bandLast = c2;
        }
    }
    return ch;
}

void StructureEditor::insertOrDelete(int r1, int c1, int r2, int c2, int shift, bool insert)
{
    SheetData &sd = m_book.sheets[size_t(m_book.current)];
    const StructuralChange ch = changeFor(sd, r1, c1, r2, c2, shift, insert);
    // This check runs before anything moves, so a refused change leaves the sheet untouched.
    if (changeCutsArray(sd.arrays, ch))
        throw SheetError(ErrArrayPart);
    moveCells(sd, ch);
    adjustReferences(ch);
}

void StructureEditor::moveCells(SheetData &sd, const StructuralChange &ch)
{
    const bool insert = ch.inserts();
    moveNotes(sd, ch);
    if (!ch.movesRows()) {
        for (auto &row : sd.rows) {
            // A row shorter than first stores no cell at or past the change, so nothing moves in
            // it.
            if (int(row.size()) < ch.first)
                continue;
            auto at = row.begin() + (ch.first - 1);
            if (insert) {
                row.insert(at, size_t(ch.count), Cell());
                if (int(row.size()) > kMaxCols)
                    row.resize(kMaxCols);
            } else {
                // Only stored cells of the span are removed: deleting 3 columns from column 3 in a
                // row of 4 cells removes 2.
                const int n = std::min(ch.count, int(row.size()) - (ch.first - 1));
                row.erase(at, at + n);
            }
        }
        shiftKeys(sd.colFormats, insert, ch.first, ch.count, kMaxCols);
        shiftKeys(sd.colWidths, insert, ch.first, ch.count, kMaxCols);
        shiftKeys(sd.hiddenCols, insert, ch.first, ch.count, kMaxCols);
        shiftKeys(sd.colBreaks, insert, ch.first, ch.count, kMaxCols);
        return;
    }
    // A band moves cells only; row formats, heights, hidden rows and breaks stay where they are.
    if (ch.bandFirst != 0) {
        moveCellBand(sd, ch, insert);
        return;
    }
    if (int(sd.rows.size()) >= ch.first) {
        auto at = sd.rows.begin() + (ch.first - 1);
        if (insert) {
            sd.rows.insert(at, size_t(ch.count), std::vector<Cell>());
            if (int(sd.rows.size()) > kMaxRows)
                sd.rows.resize(kMaxRows);
        } else {
            const int n = std::min(ch.count, int(sd.rows.size()) - (ch.first - 1));
            sd.rows.erase(at, at + n);
        }
    }
    shiftKeys(sd.rowFormats, insert, ch.first, ch.count, kMaxRows);
    shiftKeys(sd.rowHeights, insert, ch.first, ch.count, kMaxRows);
    shiftKeys(sd.hiddenRows, insert, ch.first, ch.count, kMaxRows);
    shiftKeys(sd.rowBreaks, insert, ch.first, ch.count, kMaxRows);
}

// Cells of the band's columns move down or up one by one; formatted empty cells move too.
void StructureEditor::moveCellBand(SheetData &sd, const StructuralChange &ch, bool insert)
{
    const int last = int(sd.rows.size());
    // take leaves a default cell behind and returns what was there, or a default cell when none is
    // stored.
    auto take = [&](int r, int c) {
        Cell *cell = sd.cell(r, c);
        Cell out;
        if (cell) {
            out = std::move(*cell);
            *cell = Cell();
        }
        return out;
    };
    auto put = [&](int r, int c, Cell &&moved) {
        // Blank unformatted cells are not written, so the grid does not grow for nothing; cells
        // pushed past the last row are lost.
        if (r <= kMaxRows && (!moved.isBlank() || moved.format >= 0))
            sd.ensure(r, c) = std::move(moved);
    };
    if (insert) {
        // Insertion walks from the bottom up, so each cell is taken before a lower one is put over
        // it.
        for (int r = last; r >= ch.first; --r)
            for (int c = ch.bandFirst; c <= ch.bandLast; ++c)
                put(r + ch.count, c, take(r, c));
        return;
    }
    // Deletion first empties the band's deleted rows, then lifts each lower row by count from the
    // top down: deleting rows 3 and 4, row 5 goes to 3.
    for (int r = ch.first; r < ch.first + ch.count; ++r)
        for (int c = ch.bandFirst; c <= ch.bandLast; ++c)
            take(r, c);
    for (int r = ch.first + ch.count; r <= last; ++r)
        for (int c = ch.bandFirst; c <= ch.bandLast; ++c)
            put(r - ch.count, c, take(r, c));
}

void StructureEditor::adjustReferences(const StructuralChange &ch)
{
    // Sheet names are taken once, before any sheet is touched, for parsing and printing range
    // texts.
    const SheetNames names = m_book.sheetNames();
    for (SheetData &sd : m_book.sheets) {
        for (auto &row : sd.rows)
            for (Cell &c : row)
                if (c.formula) {
                    // A cell keeps a shape it shares while its references stay as they are.
                    const FormulaPtr f = c.formula;
                    if (FormulaPtr adjusted = adjustFormula(f, sd.id, ch); adjusted != f)
                        c.formula = std::move(adjusted);
                }
        // Chart series and list ranges are texts, parsed and adjusted with their own sheet as
        // host.
        for (DrawingObject &o : sd.objects) {
            for (QString &s : o.chartSeries)
                s = adjustRangeText(s, sd.id, ch, names);
            o.listRange = adjustRangeText(o.listRange, sd.id, ch, names);
        }
        // Merges, arrays, the print area and object positions are adjusted on the changed sheet
        // alone, and not at all for a sheet deletion.
        if (ch.kind == StructuralChange::DeleteSheet || sd.id != ch.sheet)
            continue;
        std::vector<Range> kept;
        for (Range r : sd.merges)
            if (adjustArea(r, sd.id, ch) && (r.rows() > 1 || r.cols() > 1))
                kept.push_back(r);
        sd.merges = kept;
        // adjustArea reshapes each array range in place; a rejected range leaves the list.
        std::erase_if(sd.arrays, [&](Range &r) { return !adjustArea(r, sd.id, ch); });
        sd.printArea = adjustRangeText(sd.printArea, sd.id, ch, names);
        // Only whole-row or whole-column changes move drawing objects; a band leaves them where
        // they are.
        if (ch.bandFirst == 0)
            moveObjects(sd, ch);
    }
    for (DefinedName &n : m_book.names)
        n.formula = adjustFormula(n.formula, 0, ch);
}

} // namespace sheet
