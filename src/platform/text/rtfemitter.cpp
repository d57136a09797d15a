#include "rtfemitter.h"

#include "units.h"

#include <QTextCursor>
#include <QTextList>
#include <QTextTable>

namespace wp::rtf {

QTextCharFormat Emitter::charFormat(const CharState &cs) const
{
    QTextCharFormat f;
    if (cs.font >= 0) {
        const QString family = m_content.fonts.value(cs.font);
        if (!family.isEmpty())
            f.setFontFamilies({family});
    }
    f.setFontPointSize(cs.halfPoints / 2.0);
    if (cs.bold)
        f.setFontWeight(QFont::Bold);
    if (cs.italic)
        f.setFontItalic(true);
    if (cs.underline)
        f.setFontUnderline(true);
    if (cs.strike)
        f.setFontStrikeOut(true);
    const auto &colors = m_content.colors;
    if (cs.fg > 0 && cs.fg < int(colors.size()) && colors[cs.fg].isValid())
        f.setForeground(colors[cs.fg]);
    if (cs.bg > 0 && cs.bg < int(colors.size()) && colors[cs.bg].isValid())
        f.setBackground(colors[cs.bg]);
    if (cs.valign != QTextCharFormat::AlignNormal)
        f.setVerticalAlignment(cs.valign);
    return f;
}

QTextBlockFormat Emitter::blockFormat(const ParaState &ps) const
{
    QTextBlockFormat b;
    b.setAlignment(ps.align | Qt::AlignAbsolute);
    if (ps.li)
        b.setLeftMargin(ps.li);
    if (ps.ri)
        b.setRightMargin(ps.ri);
    if (ps.listStyle && ps.fi < 0) {
        // A list item's marker stands in its hanging first indent, its text at the left indent; the
        // layout draws the marker left of where the first line starts, so that line starts at
        // the left indent.
        b.setProperty(ListHangProperty, -ps.fi);
    } else if (ps.fi) {
        b.setTextIndent(ps.fi);
    }
    if (ps.sb)
        b.setTopMargin(twipsToPx(ps.sb));
    if (ps.sa)
        b.setBottomMargin(twipsToPx(ps.sa));
    if (ps.sl != 0) {
        // Positive: at least, or a multiple of single spacing (240); negative: exactly.
        if (ps.slmult && ps.sl > 0)
            b.setLineHeight(qreal(ps.sl) * 100 / 240, QTextBlockFormat::ProportionalHeight);
        else if (ps.sl > 0)
            b.setLineHeight(twipsToPx(ps.sl), QTextBlockFormat::MinimumHeight);
        else
            b.setLineHeight(twipsToPx(-ps.sl), QTextBlockFormat::FixedHeight);
    }
    if (!ps.tabs.isEmpty()) {
        QList<QTextOption::Tab> tabs = ps.tabs;
        for (auto &t : tabs)
            t.position = twipsToPx(int(t.position));
        b.setTabPositions(tabs);
    }
    int style = 0;
    if (ps.frameStyleOwn >= 0)
        style = ps.frameStyleOwn;
    else if (ps.sides)
        style = ps.sides | (ps.dbl ? FrameDouble : FrameSingle);
    if (style & FrameSides) {
        b.setProperty(FrameStyleProperty, style);
        b.setProperty(FrameLineWidthProperty, ps.frameWidth);
        b.setProperty(FrameDistanceProperty, ps.frameDist);
        applyFrameSpacing(b);
    }
    if (ps.pageBreakBefore)
        b.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    return b;
}

void Emitter::emitPara(const Para &p, QTextCursor &c, bool newBlock, bool keepBreak, ListRun &list)
{
    QTextBlockFormat bf = blockFormat(p.ps);
    const QTextCharFormat first = charFormat(p.runs.empty() ? CharState() : p.runs.front().cs);
    if (newBlock) {
        c.insertBlock(bf, first);
    } else {
        if (keepBreak && c.blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore)
            bf.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
        c.setBlockFormat(bf);
        c.setBlockCharFormat(first);
    }
    if (p.ps.listStyle) {
        QTextList *&run = p.ps.ls > 0 ? list.byOverride[p.ps.ls * 16 + p.ps.ilvl] : list.list;
        if (!run || run->format().style() != p.ps.listStyle) {
            QTextListFormat lf;
            lf.setStyle(QTextListFormat::Style(p.ps.listStyle));
            lf.setIndent(0);
            run = c.createList(lf);
        } else {
            run->add(c.block());
        }
        if (p.ps.ls > 0)
            list.endRun();
    } else {
        list.endRun();
    }
    for (const Run &r : p.runs) {
        if (!r.picture.isEmpty()) {
            QTextImageFormat img;
            img.merge(charFormat(r.cs));
            img.setName(r.picture);
            img.setWidth(twipsToPx(r.picW));
            img.setHeight(twipsToPx(r.picH));
            c.insertImage(img);
            continue;
        }
        // Characters that are structure in a Qt document are text here.
        QString t = r.text;
        t.replace(QChar(QChar::ParagraphSeparator), QChar(QChar::LineSeparator));
        t.replace(QLatin1Char('\r'), QLatin1Char(' '));
        t.replace(QLatin1Char('\n'), QLatin1Char(' '));
        t.replace(QChar(0xFDD0), QLatin1Char(' '));
        t.replace(QChar(0xFDD1), QLatin1Char(' '));
        t.replace(QChar(QChar::ObjectReplacementCharacter), QLatin1Char(' '));
        c.insertText(t, charFormat(r.cs));
    }
}

void Emitter::emitTable(const std::vector<Item> &items, size_t firstRow, size_t end, QTextCursor &c)
{
    int cols = 0;
    for (size_t i = firstRow; i < end; ++i)
        cols = std::max(cols, int(items[i].row.cells.size()));
    const int rows = int(end - firstRow);
    QTextTable *table = m_doc.insertTable(c, rows, std::max(cols, 1), m_nextTable++);
    QTextTableFormat tf = table->format();
    const Row &head = items[firstRow].row;
    if (!head.cellx.empty()) {
        QList<QTextLength> widths;
        int prev = 0;
        for (int x : head.cellx) {
            widths.append(QTextLength(QTextLength::FixedLength, twipsToPx(std::max(x - prev, 15))));
            prev = x;
        }
        while (widths.size() < cols)
            widths.append(QTextLength(QTextLength::FixedLength, twipsToPx(1440)));
        widths.resize(std::max(cols, 1));
        tf.setColumnWidthConstraints(widths);
    }
    // Lines on every side of every cell are the table's borders; otherwise each cell has its own.
    constexpr int kBox = FrameLeft | FrameRight | FrameTop | FrameBottom;
    bool boxed = true;
    for (size_t i = firstRow; i < end && boxed; ++i) {
        const Row &row = items[i].row;
        for (int col = 0; col < cols && boxed; ++col)
            boxed = col < int(row.cellSides.size()) && (row.cellSides[col] & kBox) == kBox;
    }
    tf.setProperty(TableBordersProperty, boxed);
    tf.setBorder(boxed ? 1 : 0);
    tf.setBorderStyle(boxed ? QTextFrameFormat::BorderStyle_Solid : QTextFrameFormat::BorderStyle_None);
    if (!boxed)
        tf.setBorderCollapse(true); // Qt draws a cell's own lines in this model only
    table->setFormat(tf);
    for (int r = 0; r < rows; ++r) {
        const Row &row = items[firstRow + r].row;
        for (int col = 0; col < int(row.cells.size()) && col < cols; ++col) {
            QTextCursor cc = table->cellAt(r, col).firstCursorPosition();
            ListRun cellList;
            bool firstPara = true;
            for (const Para &p : row.cells[col]) {
                emitPara(p, cc, !firstPara, false, cellList);
                firstPara = false;
            }
        }
    }
    // After the text: a cell's format is its first paragraph's character format too.
    if (!boxed)
        setCellBorders(items, firstRow, end, table);
    TextDocument::fitRowsToText(table);
    c = table->lastCursorPosition();
    c.movePosition(QTextCursor::NextBlock);
}

void Emitter::setCellBorders(const std::vector<Item> &items, size_t firstRow, size_t end, QTextTable *table)
{
    for (int r = 0; r < int(end - firstRow); ++r) {
        const Row &row = items[firstRow + r].row;
        for (int col = 0; col < int(row.cellSides.size()) && col < table->columns(); ++col) {
            const int sides = row.cellSides[col];
            if (!sides)
                continue;
            QTextTableCell cell = table->cellAt(r, col);
            QTextTableCellFormat f = cell.format().toTableCellFormat();
            setCellBorderSides(f, sides);
            cell.setFormat(f);
        }
    }
}

void Emitter::emitStory(const Story &story, QTextCursor &c, bool keepFirstBreak)
{
    bool first = true;
    bool afterTable = false;
    ListRun list;
    const auto &items = story.items;
    for (size_t i = 0; i < items.size();) {
        if (!items[i].isRow) {
            emitPara(items[i].para, c, !first && !afterTable, first && keepFirstBreak, list);
            first = false;
            afterTable = false;
            ++i;
            continue;
        }
        // Consecutive rows form one table.
        size_t end = i;
        while (end < items.size() && items[end].isRow)
            ++end;
        list.endRun();
        if (afterTable) {
            // Two tables in a row need a paragraph between them in our model.
            c.insertBlock();
        }
        emitTable(items, i, end, c);
        first = false;
        afterTable = true;
        i = end;
    }
}

} // namespace wp::rtf
