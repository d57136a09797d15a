// Paragraphs, table cells and rows as they end, and the stories they are collected in. Tables are
// limited in width: cells past the last column keep their text in the last cell.
#include "rtfparser.h"

namespace wp::rtf {
namespace {

constexpr int kMaxCellRight = 63360; // 44 inches

void addParagraphItem(Story &st, Para &&p)
{
    Item item;
    item.para = std::move(p);
    st.items.push_back(std::move(item));
}

void addRowItem(Story &st, Row &&row)
{
    Item item;
    item.isRow = true;
    item.row = std::move(row);
    st.items.push_back(std::move(item));
}

} // namespace

void Parser::tableWord(Word w, Param param)
{
    switch (w) {
    case Word::Cell:
        endCell();
        break;
    case Word::NestedCell:
        addChar(QLatin1Char('\t')); // nested tables are flattened into their cell's text
        break;
    case Word::Row:
        endRow();
        break;
    case Word::RowDefault:
        m_cellx.clear();
        m_cellSides.clear();
        m_rowSides = m_nextCellSides = 0;
        m_borderTarget = 0;
        break;
    case Word::CellRight:
        if (int(m_cellx.size()) < m_limits.maxColumns) {
            m_cellx.push_back(clampInt(param.value, 0, kMaxCellRight));
            m_cellSides.push_back(m_nextCellSides);
        }
        m_nextCellSides = 0;
        break;
    default:
        break;
    }
}

void Parser::endParagraph(bool inCell)
{
    Story &st = story();
    Para p = std::move(st.cur);
    st.cur = Para();
    if (p.runs.empty())
        p.ps = m_st.ps;
    resolveList(p.ps);
    if (st.pageBreakNext) {
        p.ps.pageBreakBefore = true;
        st.pageBreakNext = false;
    }
    if (inCell || p.ps.inTable || m_st.ps.inTable)
        st.cellParas.push_back(std::move(p));
    else
        addParagraphItem(st, std::move(p));
}

void Parser::endCell()
{
    Story &st = story();
    // "text\par\cell" is common: the \par already ended the cell's last paragraph.
    if (st.cur.hasContent() || st.cellParas.empty())
        endParagraph(true);
    if (int(st.row.cells.size()) >= m_limits.maxColumns) {
        // Too many cells for one row: keep the text in the last cell instead of widening.
        auto &last = st.row.cells.back();
        for (auto &p : st.cellParas)
            last.push_back(std::move(p));
    } else {
        st.row.cells.push_back(std::move(st.cellParas));
    }
    st.cellParas.clear();
}

void Parser::endRow()
{
    Story &st = story();
    if (st.cur.hasContent() || !st.cellParas.empty())
        endCell();
    if (st.row.cells.empty())
        return;
    closeRow(st);
}

void Parser::closeRow(Story &st)
{
    // Each cell's border lines: its own, and the row's on the sides of it they reach.
    Row &row = st.row;
    row.cellx = m_cellx;
    const int n = int(std::max(row.cells.size(), m_cellx.size()));
    for (int i = 0; i < n; ++i) {
        int sides = i < int(m_cellSides.size()) ? m_cellSides[i] : 0;
        sides |= m_rowSides & (FrameTop | FrameBottom);
        if (((m_rowSides & FrameLeft) && i == 0) || ((m_rowSides & kInnerVertical) && i > 0))
            sides |= FrameLeft;
        if (((m_rowSides & FrameRight) && i == n - 1) || ((m_rowSides & kInnerVertical) && i < n - 1))
            sides |= FrameRight;
        row.cellSides.push_back(sides);
    }
    addRowItem(st, std::move(row));
    row = Row();
}

void Parser::finishStory(Story &s)
{
    // A paragraph without its final \par still counts; an empty one does not.
    if (s.cur.hasContent()) {
        Para p = std::move(s.cur);
        s.cur = Para();
        if (s.pageBreakNext)
            p.ps.pageBreakBefore = true;
        if (!s.cellParas.empty() || p.ps.inTable)
            s.cellParas.push_back(std::move(p));
        else
            addParagraphItem(s, std::move(p));
    }
    if (!s.cellParas.empty() || !s.row.cells.empty()) {
        if (!s.cellParas.empty()) {
            s.row.cells.push_back(std::move(s.cellParas));
            s.cellParas.clear();
        }
        closeRow(s);
    }
}

void Parser::pageBreak()
{
    Story &st = story();
    if (st.cur.hasContent())
        endParagraph(false);
    st.pageBreakNext = true;
}

} // namespace wp::rtf
