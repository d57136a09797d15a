// Paragraphs, table cells and rows as they end, and the stories they are collected in. Tables are
// limited in width: cells past a row's last column start a row of their own (in a nested table,
// they keep their text in the last cell). A row is limited in what it holds, so that its layout
// ends in good time.
#include "rtfparser.h"
#include "tableediting.h"

#include <QLocale>
#include <algorithm>
#include <iterator>

namespace wp::rtf {
namespace {

constexpr int kMaxCellRight = 65535; // past 45 inches: other word processors write up to this
constexpr int kMaxRowLeft = 31680;
// A row's height: up to 22 inches, taller than any page.
constexpr int kMaxRowHeight = 31680;
// The least room an estimate leaves for a cell's padding.
constexpr int kCellPadding = 2 * 108;
constexpr int kMaxCellPadding = 1440 * 4;

// The most a paragraph can take in a column `width` twips wide: every line as high as its largest
// font, and at least a character an em wide on each line (in a column narrower than an em, every
// character on a line of its own).
qint64 estimatedHeight(const Para &p, int width, int padding);

// A nested table's rows one below the other, each as high as its highest cell, every cell as wide
// as the table's cell shared among them; and the paragraphs they hold.
qint64 estimatedTableHeight(const std::vector<Row> &rows, int width, int padding, int *paragraphs)
{
    qint64 height = 0;
    for (const Row &row : rows) {
        const int cellWidth = std::max(1, (width - padding) / std::max<int>(1, int(row.cells.size())));
        qint64 highest = 0;
        for (const auto &cell : row.cells) {
            qint64 h = 0;
            for (const Para &p : cell) {
                h += estimatedHeight(p, cellWidth, 2 * 108);
                *paragraphs += 1;
            }
            highest = std::max(highest, h);
        }
        height += highest;
    }
    return height;
}

qint64 estimatedHeight(const Para &p, int width, int padding)
{
    if (p.isTable()) {
        int paragraphs = 0;
        return estimatedTableHeight(p.table, width, padding, &paragraphs);
    }
    qint64 chars = 0, pictures = 0;
    int halfPoints = CharState().halfPoints;
    for (const Run &r : p.runs) {
        if (!r.picture.isEmpty()) {
            pictures += r.picH;
            continue;
        }
        chars += r.text.size();
        halfPoints = std::max(halfPoints, r.cs.halfPoints);
    }
    const qint64 em = halfPoints * 10;
    qint64 line = em * 6 / 5;
    if (p.ps.slmult && p.ps.sl > 0)
        line = line * p.ps.sl / 240;
    else
        line = std::max<qint64>(line, std::abs(p.ps.sl));
    const qint64 text = width - padding - p.ps.li - p.ps.ri;
    const qint64 lines = chars == 0 ? 1 : (text <= em ? chars : std::min(chars, 1 + chars * em / text));
    // A border's line is at least a twip wide, as it is written: a row at the bound reads back.
    const int frameWidth = p.ps.sides ? std::max(p.ps.frameWidth, 1) : p.ps.frameWidth;
    return p.ps.sb + p.ps.sa + p.ps.dists[size_t(cellSideIndex(FrameTop))] +
           p.ps.dists[size_t(cellSideIndex(FrameBottom))] + 2 * frameWidth + lines * line + pictures;
}

void addParagraphItem(Story &st, Para &&p)
{
    st.tableRows = 0;
    Item item;
    item.para = std::move(p);
    st.items.push_back(std::move(item));
}

void addRowItem(Story &st, Row &&row)
{
    ++st.tableRows;
    Item item;
    item.isRow = true;
    item.row = std::move(row);
    st.items.push_back(std::move(item));
}

// Too many cells for a row of a nested table: the text past the last column is kept in the last
// cell instead of widening the row.
void addCell(Row &row, std::vector<Para> &&paras, int maxColumns)
{
    if (int(row.cells.size()) >= maxColumns) {
        auto &last = row.cells.back();
        for (auto &p : paras)
            last.push_back(std::move(p));
    } else {
        row.cells.push_back(std::move(paras));
    }
}

} // namespace

std::vector<int> rowEdges(const Row &row, int textWidth)
{
    return rowEdges(row, textWidth, row.left);
}

std::vector<int> rowEdges(const Row &row, int textWidth, int rowLeft)
{
    const int cells = std::max<int>(1, int(row.cells.size()));
    const qint64 left = rowLeft;
    // The room up to the text's right edge: other word processors draw each cell's edges the row's
    // left padding to the left of its \cellx.
    const qint64 room = textWidth - left + row.gap;
    std::vector<int> edges;
    edges.reserve(cells);
    // Edges out of order: the cells share the room from the row's start to the rightmost edge.
    const size_t given = row.cellx.size();
    bool ordered = true;
    qint64 right = left;
    for (size_t i = 0; i < given; ++i) {
        ordered = ordered && row.cellx[i] > right;
        right = std::max<qint64>(right, row.cellx[i]);
    }
    if (given == 0 || (!ordered && right - left < qint64(kMinColumnWidth) * qint64(given))) {
        const qint64 shared = std::max<qint64>(room, qint64(kMinColumnWidth) * cells);
        for (int i = 0; i < cells; ++i)
            edges.push_back(int(left + shared * (i + 1) / cells));
        return edges;
    }
    auto edge = [&](int i) {
        return ordered ? qint64(row.cellx[size_t(i)]) : left + (right - left) * (i + 1) / qint64(given);
    };
    std::vector<qint64> wide;
    qint64 x = left;
    for (int i = 0; i < cells; ++i) {
        const qint64 w = i < int(given) ? edge(i) - x : 1440;
        x += std::max<qint64>(w, kMinColumnWidth);
        wide.push_back(x);
    }
    // Narrowed to the text width, so the row ends at the text's right edge and reads the same when
    // written back: every cell in proportion, as other word processors narrow a table too wide for
    // its page; where that leaves a cell too narrow, what each cell has beyond the narrowest shrinks
    // in proportion instead.
    const qint64 total = wide.back() - left;
    const qint64 least = qint64(kMinColumnWidth) * cells;
    const bool narrow = total > room && room >= least;
    if (narrow) {
        bool fits = true;
        qint64 before = 0;
        for (int i = 0; i < cells && fits; ++i) {
            const qint64 at = (wide[size_t(i)] - left) * room / total;
            fits = at - before >= kMinColumnWidth;
            before = at;
        }
        if (fits) {
            for (int i = 0; i < cells; ++i)
                edges.push_back(int(left + (wide[size_t(i)] - left) * room / total));
            return edges;
        }
    }
    for (int i = 0; i < cells; ++i) {
        const qint64 base = qint64(kMinColumnWidth) * (i + 1);
        const qint64 w = wide[size_t(i)] - left;
        edges.push_back(int(left + (narrow ? base + (w - base) * (room - least) / (total - least) : w)));
    }
    return edges;
}

void Parser::tableWord(Word w, Param param, int value)
{
    constexpr int kTwipsUnit = 3;
    switch (w) {
    case Word::Cell:
        endCell();
        break;
    case Word::NestedCell:
        // A file that does not say how deep its paragraph is keeps the cells apart by tabs.
        if (tableDepth(m_st.ps) < 2)
            addChar(QLatin1Char('\t'));
        else
            endNestedCell(tableDepth(m_st.ps));
        break;
    case Word::NestedRow:
        endNestedRow();
        break;
    case Word::Row:
        endRow();
        break;
    case Word::RowDefault:
        m_cellx.clear();
        m_cellSides.clear();
        m_cellLines.clear();
        m_nextCellLines = {};
        m_rowLines = {};
        m_cellPads.clear();
        m_cellMerges.clear();
        m_cellJoins.clear();
        m_cellAligns.clear();
        m_cellShades.clear();
        m_nextCellShade = 0;
        m_rowSides = m_nextCellSides = 0;
        m_borderTarget = 0;
        m_rowGap = -1;
        m_rowLeft = 0;
        m_rowAlign = 0;
        m_rowHeader = m_rowKeep = m_rowRightToLeft = false;
        m_rowHeight = 0;
        m_rowStyle = -1;
        m_rowPad.fill(-1);
        m_nextCellPad.fill(-1);
        m_rowPadUnit.fill(0);
        m_nextCellPadUnit.fill(0);
        m_nextCellMerge = 0;
        m_nextCellJoin = 0;
        m_nextCellAlign = 0;
        m_nextCellShade = 0;
        break;
    case Word::CellRight:
        if (int(m_cellx.size()) < m_limits.maxColumns) {
            m_cellx.push_back(clampInt(param.value, -kMaxRowLeft, kMaxCellRight));
            m_cellSides.push_back(m_nextCellSides);
            m_cellLines.push_back(m_nextCellLines);
            std::array<int, PadSides> pad;
            for (int side = 0; side < PadSides; ++side)
                pad[side] = m_nextCellPadUnit[side] == kTwipsUnit ? m_nextCellPad[side] : -1;
            m_cellPads.push_back(pad);
            m_cellMerges.push_back(m_nextCellMerge);
            m_cellJoins.push_back(m_nextCellJoin);
            m_cellAligns.push_back(m_nextCellAlign);
            m_cellShades.push_back(m_nextCellShade);
        }
        m_nextCellSides = 0;
        m_nextCellLines = {};
        m_nextCellPad.fill(-1);
        m_nextCellPadUnit.fill(0);
        m_nextCellMerge = 0;
        m_nextCellJoin = 0;
        m_nextCellAlign = 0;
        m_nextCellShade = 0;
        break;
    case Word::RowGap:
        m_rowGap = clampInt(param.value, 0, kMaxCellPadding);
        break;
    case Word::RowLeft:
        m_rowLeft = clampInt(param.value, -kMaxRowLeft, kMaxRowLeft);
        break;
    case Word::RowAlign:
        m_rowAlign = value;
        break;
    case Word::RowHeader:
        m_rowHeader = param.on();
        break;
    case Word::RowKeep:
        m_rowKeep = param.on();
        break;
    case Word::RowDirection:
        m_rowRightToLeft = value == 1;
        break;
    case Word::RowHeight:
        m_rowHeight = clampInt(param.value, -kMaxRowHeight, kMaxRowHeight);
        break;
    case Word::TableStyle:
        m_rowStyle = clampInt(param.value, 0, 32767);
        break;
    case Word::RowPadding:
        m_rowPad[value] = clampInt(param.value, 0, kMaxCellPadding);
        break;
    case Word::RowPaddingUnit:
        m_rowPadUnit[value] = param.value;
        break;
    case Word::CellPadding:
        m_nextCellPad[value] = clampInt(param.value, 0, kMaxCellPadding);
        break;
    case Word::CellPaddingUnit:
        m_nextCellPadUnit[value] = param.value;
        break;
    case Word::VerticalMerge:
        m_nextCellMerge = value;
        break;
    case Word::HorizontalMerge:
        m_nextCellJoin = value;
        break;
    case Word::CellAlign:
        m_nextCellAlign = value;
        break;
    case Word::CellShading:
        m_nextCellShade = clampInt(param.value, 0, 4096);
        break;
    default:
        break;
    }
}

// The row's left padding: \trpaddl in twips, else half the gap between cells. A row that gives
// neither has no gap, as the other word processors read it.
int Parser::rowGap() const
{
    constexpr int kTwipsUnit = 3;
    if (m_rowPadUnit[PadLeft] == kTwipsUnit && m_rowPad[PadLeft] >= 0)
        return m_rowPad[PadLeft];
    return std::max(m_rowGap, 0);
}

// A cell's padding: its own, else the row's, else half the gap between cells at the sides.
CellPadding Parser::cellPadding(int cell) const
{
    constexpr int kTwipsUnit = 3;
    auto side = [&](int s, int fallback) {
        if (cell < int(m_cellPads.size()) && m_cellPads[size_t(cell)][s] >= 0)
            return m_cellPads[size_t(cell)][s];
        if (m_rowPadUnit[s] == kTwipsUnit && m_rowPad[s] >= 0)
            return m_rowPad[s];
        return fallback;
    };
    const int gap = std::max(m_rowGap, 0);
    return {side(PadLeft, gap), side(PadTop, 0), side(PadRight, gap), side(PadBottom, 0)};
}

bool Parser::countParagraph()
{
    if (++m_paragraphs > m_limits.maxParagraphs)
        return fail(
            ErrUnsupportedData,
            QStringLiteral("it has more than %1 paragraphs").arg(QLocale::c().toString(m_limits.maxParagraphs)));
    return true;
}

void Parser::addRow(Story &st, Row &&row)
{
    if (!checkRow(row))
        return;
    if (st.tableRows >= kMaxTableRows) {
        fail(ErrUnsupportedData,
             QStringLiteral("a table has more than %1 rows").arg(QLocale::c().toString(kMaxTableRows)));
        return;
    }
    addRowItem(st, std::move(row));
}

bool Parser::checkRow(const Row &row)
{
    // Widths as the emitter gives them.
    const int cols = int(row.cells.size());
    const std::vector<int> edges = rowEdges(row, content.page.bodyWidth());
    int paragraphs = 0;
    qint64 height = 0;
    for (int i = 0; i < cols; ++i) {
        const int width = edges[i] - (i > 0 ? edges[i - 1] : row.left);
        const CellPadding pad = i < int(row.cellPadding.size()) ? row.cellPadding[size_t(i)] : CellPadding();
        qint64 cell = pad.top + pad.bottom;
        for (const Para &p : row.cells[i]) {
            const int padding = std::max(kCellPadding, pad.left + pad.right);
            cell += p.isTable() ? estimatedTableHeight(p.table, width, padding, &paragraphs)
                                : estimatedHeight(p, width, padding);
        }
        height = std::max(height, cell);
        paragraphs += int(row.cells[i].size());
    }
    if (paragraphs > m_limits.maxRowParagraphs || height > m_limits.maxRowHeight)
        return fail(ErrUnsupportedData, QStringLiteral("a table row holds more than one row can lay out"));
    return true;
}

int Parser::tableDepth(const ParaState &ps)
{
    return ps.inTable ? std::clamp(ps.itap, 1, kMaxTableDepth) : 0;
}

void Parser::endParagraph(bool inCell, int depth)
{
    if (!countParagraph())
        return;
    Story &st = story();
    Para p = std::move(st.cur);
    st.cur = Para();
    if (p.runs.empty()) {
        // The end of an empty paragraph carries the character format text typed into it takes
        // (an empty bold heading stays bold); a field, note or link it closes is no format.
        p.mark = m_st.cs;
        p.mark.field = 0;
        p.mark.footnote = 0;
        p.mark.link = 0;
    }
    // As Writer reads them: a paragraph has the formats in force where its text begins, and an
    // alignment given after the text ("Title\qc\par" is centred); space or stops given after it
    // ("item\sa180\par", as pandoc writes) and a \pard before \par leave it as it began.
    if (p.runs.empty())
        p.ps = m_st.ps;
    else if (m_st.ps.align != Qt::AlignLeft)
        p.ps.align = m_st.ps.align;
    resolveList(p.ps);
    if (st.pageBreakNext || (st.sectionNext && m_sectionNewPage))
        p.ps.pageBreakBefore = true;
    p.ps.columnBreak = st.columnBreakNext && !(st.sectionNext && m_sectionNewPage);
    if (st.sectionNext)
        p.ps.section = m_section;
    st.pageBreakNext = st.columnBreakNext = st.sectionNext = st.breakAlone = false;
    if (depth < 0)
        depth = std::max(tableDepth(p.ps), tableDepth(m_st.ps));
    if (depth >= 2) {
        // A paragraph of a table inside a cell: tables deeper than it have ended.
        closeNestedTables(st, depth);
        if (int(st.nested.size()) < depth - 1)
            st.nested.resize(size_t(depth - 1));
        st.nested[size_t(depth - 2)].cellParas.push_back(std::move(p));
        return;
    }
    closeNestedTables(st, 1);
    if (inCell || depth == 1) {
        st.cellParas.push_back(std::move(p));
        return;
    }
    // Cells the file did not end by a row end here, above the paragraph that follows them.
    if (!st.cellParas.empty()) {
        addStoryCell(st, std::move(st.cellParas));
        st.cellParas.clear();
    }
    if (!st.row.cells.empty())
        closeRow(st);
    addParagraphItem(st, std::move(p));
}

void Parser::closeNestedTables(Story &st, int depth)
{
    while (int(st.nested.size()) > std::max(0, depth - 1)) {
        NestedTable &inner = st.nested.back();
        // A cell or row the file did not end is ended here.
        if (!inner.cellParas.empty())
            addCell(inner.row, std::move(inner.cellParas), m_limits.maxColumns);
        if (!inner.row.cells.empty() && int(inner.rows.size()) < kMaxTableRows && checkRow(inner.row))
            inner.rows.push_back(std::move(inner.row));
        Para table;
        table.table = std::move(inner.rows);
        st.nested.pop_back();
        if (table.table.empty())
            continue;
        (st.nested.empty() ? st.cellParas : st.nested.back().cellParas).push_back(std::move(table));
    }
}

void Parser::endNestedCell(int depth)
{
    Story &st = story();
    if (depth < 2)
        return;
    if (int(st.nested.size()) < depth - 1)
        st.nested.resize(size_t(depth - 1));
    if (st.cur.hasContent() || st.nested[size_t(depth - 2)].cellParas.empty())
        endParagraph(true, depth);
    closeNestedTables(st, depth);
    if (m_error.error != LoadOk || int(st.nested.size()) < depth - 1)
        return;
    if (++m_cells > m_limits.maxCells) {
        fail(ErrUnsupportedData,
             QStringLiteral("it has more than %1 table cells").arg(QLocale::c().toString(m_limits.maxCells)));
        return;
    }
    NestedTable &inner = st.nested[size_t(depth - 2)];
    addCell(inner.row, std::move(inner.cellParas), m_limits.maxColumns);
    inner.cellParas.clear();
}

void Parser::endNestedRow()
{
    // The row ended is that of the deepest table with cells read.
    Story &st = story();
    if (st.cur.hasContent() && tableDepth(st.cur.ps) >= 2)
        endNestedCell(tableDepth(st.cur.ps));
    while (!st.nested.empty() && st.nested.back().row.cells.empty() && st.nested.back().cellParas.empty() &&
           st.nested.back().rows.empty())
        st.nested.pop_back();
    if (st.nested.empty())
        return;
    NestedTable &inner = st.nested.back();
    if (!inner.cellParas.empty()) {
        addCell(inner.row, std::move(inner.cellParas), m_limits.maxColumns);
        inner.cellParas.clear();
    }
    if (inner.row.cells.empty())
        return;
    Row row = std::move(inner.row);
    inner.row = Row();
    defineRow(row);
    if (!checkRow(row))
        return;
    if (int(inner.rows.size()) >= kMaxTableRows) {
        fail(ErrUnsupportedData,
             QStringLiteral("a table has more than %1 rows").arg(QLocale::c().toString(kMaxTableRows)));
        return;
    }
    inner.rows.push_back(std::move(row));
}

Parser::RowDefinition Parser::rowDefinition() const
{
    return {m_cellx,       m_cellSides,     m_cellMerges,      m_cellJoins,       m_cellAligns,   m_cellPads,
            m_rowSides,    m_nextCellSides, m_borderTarget,    m_tableBorderSide, m_rowGap,       m_rowLeft,
            m_rowHeader,   m_rowKeep,       m_rowRightToLeft,  m_rowHeight,       m_rowStyle,     m_rowPad,
            m_nextCellPad, m_rowPadUnit,    m_nextCellPadUnit, m_nextCellMerge,   m_nextCellJoin, m_nextCellAlign,
            m_cellShades,  m_nextCellShade, m_rowLines,        m_nextCellLines,   m_cellLines,    m_rowAlign};
}

void Parser::setRowDefinition(const RowDefinition &d)
{
    m_cellx = d.cellx;
    m_cellSides = d.cellSides;
    m_rowLines = d.rowLines;
    m_nextCellLines = d.nextCellLines;
    m_cellLines = d.cellLines;
    m_cellMerges = d.cellMerges;
    m_cellJoins = d.cellJoins;
    m_cellAligns = d.cellAligns;
    m_cellShades = d.cellShades;
    m_nextCellShade = d.nextCellShade;
    m_cellPads = d.cellPads;
    m_rowSides = d.rowSides;
    m_nextCellSides = d.nextCellSides;
    m_borderTarget = d.borderTarget;
    m_tableBorderSide = d.tableBorderSide;
    m_rowGap = d.rowGap;
    m_rowLeft = d.rowLeft;
    m_rowAlign = d.rowAlign;
    m_rowHeader = d.rowHeader;
    m_rowKeep = d.rowKeep;
    m_rowRightToLeft = d.rowRightToLeft;
    m_rowHeight = d.rowHeight;
    m_rowStyle = d.rowStyle;
    m_rowPad = d.rowPad;
    m_nextCellPad = d.nextCellPad;
    m_rowPadUnit = d.rowPadUnit;
    m_nextCellPadUnit = d.nextCellPadUnit;
    m_nextCellMerge = d.nextCellMerge;
    m_nextCellJoin = d.nextCellJoin;
    m_nextCellAlign = d.nextCellAlign;
}

void Parser::endCell()
{
    Story &st = story();
    // What follows a cell's last \par is a paragraph of its own, empty or not: "text\par\cell" holds
    // two paragraphs, as other word processors read it. Past a nested table, the paragraph our
    // model keeps below it ends the cell.
    if (st.cur.hasContent() || (st.nested.empty() && !st.cellParas.empty()))
        endParagraph(true, 1);
    closeNestedTables(st, 1);
    if (st.cellParas.empty())
        endParagraph(true, 1);
    if (++m_cells > m_limits.maxCells) {
        fail(ErrUnsupportedData,
             QStringLiteral("it has more than %1 table cells").arg(QLocale::c().toString(m_limits.maxCells)));
        return;
    }
    addStoryCell(st, std::move(st.cellParas));
    st.cellParas.clear();
}

void Parser::addStoryCell(Story &st, std::vector<Para> &&paras)
{
    // Thousands of cells without a row end would otherwise pile up in one cell of a row that
    // crosses hundreds of pages, laid out again on each of them.
    if (int(st.row.cells.size()) >= m_limits.maxColumns) {
        closeRow(st, true);
        if (m_error.error != LoadOk)
            return;
    }
    st.row.cells.push_back(std::move(paras));
}

void Parser::endRow()
{
    Story &st = story();
    if (st.cur.hasContent() || !st.cellParas.empty() || !st.nested.empty())
        endCell();
    if (st.row.cells.empty())
        return;
    closeRow(st);
}

void Parser::closeRow(Story &st, bool wrapping)
{
    Row &row = st.row;
    defineRow(row);
    // The rows a file's row of too many cells fills share the first one's edges, so that the
    // table keeps one grid. Each is laid out, and so bounded, as a row of its own: thousands of
    // cells a damaged file never closes make many short rows, not one row too long to lay out.
    const bool continues = st.wrapped;
    st.wrapped = wrapping;
    if (continues && !st.wrapEdges.empty())
        row.cellx.assign(st.wrapEdges.begin(),
                         st.wrapEdges.begin() + std::ptrdiff_t(std::min(st.wrapEdges.size(), row.cells.size())));
    if (wrapping && !continues)
        st.wrapEdges = rowEdges(row, content.page.bodyWidth());
    else if (!wrapping)
        st.wrapEdges.clear();
    addRow(st, std::move(row));
    row = Row();
}

void Parser::defineRow(Row &row)
{
    // A row holding a nested table may end in an empty cell past its edges, which is none of it.
    const bool nests = std::any_of(row.cells.begin(), row.cells.end(), [](const std::vector<Para> &cell) {
        return std::any_of(cell.begin(), cell.end(), [](const Para &p) { return p.isTable(); });
    });
    while (nests && !m_cellx.empty() && row.cells.size() > m_cellx.size() &&
           std::none_of(row.cells.back().begin(), row.cells.back().end(),
                        [](const Para &p) { return p.hasContent() || p.isTable(); }))
        row.cells.pop_back();
    row.left = m_rowLeft;
    row.align = m_rowAlign;
    row.gap = rowGap();
    row.header = m_rowHeader;
    row.keep = m_rowKeep;
    row.rightToLeft = m_rowRightToLeft;
    row.height = m_rowHeight;
    row.style = m_rowStyle;
    row.cellx = m_cellx;
    const int n = int(std::max(row.cells.size(), m_cellx.size()));
    // The row's own lines are kept apart: other word processors draw only the cells' lines.
    row.lines = m_rowSides;
    row.lineKinds = m_rowLines;
    for (int i = 0; i < n; ++i) {
        const int sides = i < int(m_cellSides.size()) ? m_cellSides[i] : 0;
        const SideLines lines = i < int(m_cellLines.size()) ? m_cellLines[size_t(i)] : SideLines{};
        row.cellSides.push_back(sides);
        row.cellLines.push_back(lines);
        row.cellPadding.push_back(cellPadding(i));
        row.cellMerge.push_back(i < int(m_cellMerges.size()) ? m_cellMerges[size_t(i)] : 0);
        row.cellAlign.push_back(i < int(m_cellAligns.size()) ? m_cellAligns[size_t(i)] : 0);
        row.cellShade.push_back(i < int(m_cellShades.size()) ? m_cellShades[size_t(i)] : 0);
    }
    joinMergedAcross(row);
}

// Cells merged across (\clmgf, then \clmrg for each cell after it, each with an edge of its own)
// become one cell from the first one's left edge to the last one's right. Its text is the first
// cell's, followed by that of the others; a first cell without text gives way to the next text.
void Parser::joinMergedAcross(Row &row) const
{
    auto joins = [&](size_t i) { return i < m_cellJoins.size() ? m_cellJoins[i] : 0; };
    const auto hasText = [](const std::vector<Para> &paras) {
        return std::any_of(paras.begin(), paras.end(), [](const Para &p) { return p.hasContent(); });
    };
    const size_t edges = row.cellx.size();
    size_t kept = 0, keptCells = 0;
    for (size_t i = 0; i < edges; ++kept) {
        size_t last = i;
        if (joins(i) == 1)
            while (last + 1 < edges && joins(last + 1) == 2)
                ++last;
        row.cellx[kept] = row.cellx[last];
        row.cellSides[kept] = (row.cellSides[i] & ~FrameRight) | (row.cellSides[last] & FrameRight);
        row.cellLines[kept] = row.cellLines[i];
        row.cellLines[kept][size_t(cellSideIndex(FrameRight))] = row.cellLines[last][size_t(cellSideIndex(FrameRight))];
        row.cellPadding[kept] = row.cellPadding[i];
        row.cellMerge[kept] = row.cellMerge[i];
        row.cellAlign[kept] = row.cellAlign[i];
        row.cellShade[kept] = row.cellShade[i];
        if (i < row.cells.size()) {
            if (kept != i)
                row.cells[kept] = std::move(row.cells[i]);
            keptCells = kept + 1;
            std::vector<Para> &into = row.cells[kept];
            for (size_t j = i + 1; j <= last && j < row.cells.size(); ++j) {
                std::vector<Para> &from = row.cells[j];
                if (!hasText(from))
                    continue;
                if (!hasText(into))
                    into.clear();
                into.insert(into.end(), std::make_move_iterator(from.begin()), std::make_move_iterator(from.end()));
            }
        }
        i = last + 1;
    }
    const size_t removed = edges - kept;
    if (removed == 0)
        return;
    // What lies past the row's edges (cells without one, their borders) moves up behind.
    auto shift = [&](auto &v, size_t keep) {
        for (size_t i = edges; i < v.size(); ++i)
            v[i - removed] = std::move(v[i]);
        v.resize(v.size() > edges ? v.size() - removed : keep);
    };
    shift(row.cells, keptCells);
    shift(row.cellSides, kept);
    shift(row.cellLines, kept);
    shift(row.cellPadding, kept);
    shift(row.cellMerge, kept);
    shift(row.cellAlign, kept);
    shift(row.cellShade, kept);
    row.cellx.resize(kept);
}

void Parser::finishStory(Story &s)
{
    // A paragraph without its final \par still counts; an empty one does not.
    if (s.cur.hasContent()) {
        if (!countParagraph())
            return;
        Para p = std::move(s.cur);
        s.cur = Para();
        if (s.pageBreakNext || (s.sectionNext && m_sectionNewPage))
            p.ps.pageBreakBefore = true;
        p.ps.columnBreak = s.columnBreakNext && !(s.sectionNext && m_sectionNewPage);
        if (s.sectionNext)
            p.ps.section = m_section;
        const int depth = tableDepth(p.ps);
        closeNestedTables(s, depth);
        if (depth >= 2) {
            if (int(s.nested.size()) < depth - 1)
                s.nested.resize(size_t(depth - 1));
            s.nested[size_t(depth - 2)].cellParas.push_back(std::move(p));
        } else if (!s.cellParas.empty() || p.ps.inTable) {
            s.cellParas.push_back(std::move(p));
        } else {
            addParagraphItem(s, std::move(p));
        }
    }
    closeNestedTables(s, 1);
    if (!s.cellParas.empty() || !s.row.cells.empty()) {
        if (!s.cellParas.empty()) {
            addStoryCell(s, std::move(s.cellParas));
            s.cellParas.clear();
        }
        closeRow(s);
    }
}

void Parser::pageBreak(bool column)
{
    Story &st = story();
    // A second page break with nothing between keeps the page between them, empty, as Writer does.
    const bool pageBetween = st.pageBreakNext && !st.columnBreakNext && !column;
    const bool alone = !st.cur.hasContent() && !column;
    if (st.cur.hasContent() || pageBetween)
        endParagraph(false);
    st.breakAlone = alone;
    st.columnBreakNext = column && !(st.pageBreakNext && !st.columnBreakNext);
    st.pageBreakNext = true;
}

} // namespace wp::rtf
