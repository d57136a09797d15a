// Tables as other word processors write them: rows with cell edges of their own (merged cells),
// rows wider than the page, more cells than edges. Each row keeps its edges on the page and in the
// file written back, and what is read is written so that it reads again the same.
#include "platform/text/pagerenderer.h"
#include "platform/text/rtfreader.h"
#include "platform/text/tableediting.h"
#include "platform/text/textdocument.h"
#include "testdocs.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QtTest>

Q_DECLARE_METATYPE(QList<testing::WriterWord>)

namespace {

// The \cellx edges of each row of a file, in order.
QList<QList<int>> rowEdges(const QByteArray &rtf)
{
    QList<QList<int>> rows;
    static const QRegularExpression word(QStringLiteral("\\\\(trowd|cellx)(-?\\d*)"));
    auto it = word.globalMatch(QString::fromLatin1(rtf));
    while (it.hasNext()) {
        const auto m = it.next();
        if (m.captured(1) == QLatin1String("trowd"))
            rows.append(QList<int>());
        else if (!rows.isEmpty())
            rows.last().append(m.captured(2).toInt());
    }
    return rows;
}

// Where each cell of each row starts and ends on the laid-out page, in twips from the text's left.
QList<QList<int>> laidOutEdges(wp::TextDocument &d)
{
    d.pageCount(); // lays the document out
    QList<QList<int>> rows;
    for (QTextFrame *f : d.body()->rootFrame()->childFrames()) {
        auto *t = qobject_cast<QTextTable *>(f);
        if (!t)
            continue;
        for (int r = 0; r < t->rows(); ++r) {
            QList<int> edges;
            for (int c = 0; c < t->columns(); ++c) {
                const QTextTableCell cell = t->cellAt(r, c);
                if (cell.column() + cell.columnSpan() - 1 != c || cell.format().boolProperty(wp::RowEndFillerProperty))
                    continue;
                int right = 0;
                for (int k = 0; k <= c; ++k)
                    right += wp::pxToTwips(t->format().columnWidthConstraints().value(k).rawValue());
                edges.append(right);
            }
            rows.append(edges);
        }
    }
    return rows;
}

// A row with the given edges and cell texts; `words` go before each \cellx (merges and the like).
QByteArray row(const QList<int> &edges, const QList<QByteArray> &cells, const QList<QByteArray> &words = {})
{
    QByteArray s = "\\trowd\\trgaph108";
    for (qsizetype i = 0; i < edges.size(); ++i)
        s += words.value(i) + "\\cellx" + QByteArray::number(edges[i]);
    for (const QByteArray &c : cells)
        s += "\\pard\\intbl " + c + "\\cell";
    return s + "\\row\n";
}

// The vertical merge words of each row, one entry a cell: 1 for \clvmgf, 2 for \clvmrg, else 0.
QList<QList<int>> rowMerges(const QByteArray &rtf)
{
    QList<QList<int>> rows;
    int next = 0;
    static const QRegularExpression word(QStringLiteral("\\\\(trowd|clvmgf|clvmrg|cellx)"));
    auto it = word.globalMatch(QString::fromLatin1(rtf));
    while (it.hasNext()) {
        const QString w = it.next().captured(1);
        if (w == QLatin1String("trowd")) {
            rows.append(QList<int>());
            next = 0;
        } else if (w == QLatin1String("clvmgf")) {
            next = 1;
        } else if (w == QLatin1String("clvmrg")) {
            next = 2;
        } else if (!rows.isEmpty()) {
            rows.last().append(next);
            next = 0;
        }
    }
    return rows;
}

// Words and where they start on the page, in points from the paper's left.
using WordPlaces = QList<QPair<QString, qreal>>;

// Edges of `cells` cells, each `width` twips wide.
QList<int> evenEdges(int cells, int width)
{
    QList<int> edges;
    for (int i = 1; i <= cells; ++i)
        edges.append(i * width);
    return edges;
}

QList<QString> toStrings(const QList<QByteArray> &list)
{
    QList<QString> out;
    for (const QByteArray &b : list)
        out.append(QString::fromLatin1(b));
    return out;
}

// The text of each cell of each row of the document's tables, room at a row's end left out.
QList<QList<QString>> cellTexts(wp::TextDocument &d)
{
    QList<QList<QString>> rows;
    for (QTextFrame *f : d.body()->rootFrame()->childFrames()) {
        auto *t = qobject_cast<QTextTable *>(f);
        if (!t)
            continue;
        for (int r = 0; r < t->rows(); ++r) {
            QList<QString> cells;
            for (int c = 0; c < t->columns(); ++c) {
                const QTextTableCell cell = t->cellAt(r, c);
                if (cell.column() != c || cell.format().boolProperty(wp::RowEndFillerProperty))
                    continue;
                QTextCursor cur = cell.firstCursorPosition();
                cur.setPosition(cell.lastPosition(), QTextCursor::KeepAnchor);
                cells.append(cur.selectedText());
            }
            rows.append(cells);
        }
    }
    return rows;
}

// A table as word processors write one with a cell merged down: a row of two cells, then rows
// whose first cells are one (\clvmgf, then \clvmrg), holding `merged`; every cell boxed.
QByteArray mergedDown(const QByteArray &merged, const QByteArray &firstWords = {}, int rows = 3)
{
    const QByteArray box =
        "\\clbrdrt\\brdrs\\brdrw10\\clbrdrl\\brdrs\\brdrw10\\clbrdrb\\brdrs\\brdrw10\\clbrdrr\\brdrs\\brdrw10";
    QByteArray s = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\froman Times New Roman;}}\n"
                   "\\paperw12240\\paperh15840\\margl1440\\margr1440\\margt1440\\margb1440\n"
                   "\\pard Above\\par\n";
    s += "\\trowd\\trgaph108" + box + "\\cellx3000" + box +
         "\\cellx6000\\pard\\intbl Head\\cell\\pard\\intbl Amount\\cell\\row\n";
    for (int r = 0; r < rows; ++r) {
        s += "\\trowd\\trgaph108" + box + (r == 0 ? "\\clvmgf" + firstWords : QByteArray("\\clvmrg")) + "\\cellx3000" +
             box + "\\cellx6000";
        s += "\\pard\\intbl " + (r == 0 ? merged : QByteArray()) + "\\cell\\pard\\intbl " + QByteArray::number(r + 1) +
             "00\\cell\\row\n";
    }
    return s + "\\pard Below\\par}";
}

QTextTable *firstTable(const wp::TextDocument &d)
{
    for (QTextFrame *f : d.body()->rootFrame()->childFrames())
        if (auto *t = qobject_cast<QTextTable *>(f))
            return t;
    return nullptr;
}

// Where a cell's text starts and ends on the laid-out page, in twips from the body's top.
QPair<qreal, qreal> textSpan(const wp::TextDocument &d, const QTextTableCell &cell)
{
    QAbstractTextDocumentLayout *layout = d.body()->documentLayout();
    const QRectF first = layout->blockBoundingRect(cell.firstCursorPosition().block());
    const QRectF last = layout->blockBoundingRect(cell.lastCursorPosition().block());
    return {first.top(), last.bottom()};
}

// Page `page` of a document drawn at two pixels a point, white paper.
QImage drawnPage(wp::TextDocument &d, int page)
{
    QImage img(1224, 1584, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter painter(&img);
    wp::PageRenderer(d).renderPage(&painter, page, 0.1);
    painter.end();
    return img;
}

// How much of the page's width between `left` and `right` (points) is dark on the darkest pixel row
// from `top` to `bottom` (points), 0 to 1.
qreal inkAcross(const QImage &img, qreal left, qreal right, qreal top, qreal bottom)
{
    qreal most = 0;
    for (int y = qFloor(top * 2); y <= qCeil(bottom * 2) && y < img.height(); ++y) {
        int dark = 0, all = 0;
        for (int x = qCeil(left * 2); x <= qFloor(right * 2) && x < img.width(); ++x, ++all)
            dark += qGray(img.pixel(x, y)) < 160;
        most = std::max(most, all ? qreal(dark) / all : 0);
    }
    return most;
}

// The paragraphs of each cell of the first table's rows.
QList<QStringList> cellParagraphs(const wp::TextDocument &d)
{
    QList<QStringList> cells;
    QTextTable *t = nullptr;
    for (QTextFrame *f : d.body()->rootFrame()->childFrames())
        if (!t)
            t = qobject_cast<QTextTable *>(f);
    if (!t)
        return cells;
    for (int r = 0; r < t->rows(); ++r) {
        for (int c = 0; c < t->columns(); ++c) {
            const QTextTableCell cell = t->cellAt(r, c);
            if (cell.row() != r || cell.column() != c || cell.format().boolProperty(wp::RowEndFillerProperty))
                continue;
            QStringList paras;
            for (QTextBlock b = cell.firstCursorPosition().block(); b.isValid() && b.position() <= cell.lastPosition();
                 b = b.next())
                paras << b.text();
            cells << paras;
        }
    }
    return cells;
}

// The border lines of each cell of the first table's rows, as cellBorderSides gives them.
QList<QList<int>> cellSides(const wp::TextDocument &d)
{
    QList<QList<int>> rows;
    QTextTable *t = firstTable(d);
    for (int r = 0; t && r < t->rows(); ++r) {
        QList<int> cells;
        for (int c = 0; c < t->columns(); ++c) {
            const QTextTableCell cell = t->cellAt(r, c);
            if (cell.row() != r || cell.column() != c || cell.format().boolProperty(wp::RowEndFillerProperty))
                continue;
            cells.append(wp::cellBorderSides(cell.format().toTableCellFormat()));
        }
        rows.append(cells);
    }
    return rows;
}

// The dark lines across the page from `left` to `right` between `top` and `bottom` (points) on a
// page drawn at eight pixels a point: each line's top and bottom in points.
QList<QPair<qreal, qreal>> linesAcross(wp::TextDocument &d, int page, qreal left, qreal right, qreal top, qreal bottom)
{
    constexpr int kScale = 8;
    QImage img(612 * kScale, 792 * kScale, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter painter(&img);
    wp::PageRenderer(d).renderPage(&painter, page, 0.05 * kScale);
    painter.end();
    QList<QPair<qreal, qreal>> lines;
    bool in = false;
    for (int y = qFloor(top * kScale); y <= qCeil(bottom * kScale); ++y) {
        int dark = 0, all = 0;
        for (int x = qCeil(left * kScale); x <= qFloor(right * kScale); ++x, ++all)
            dark += qGray(img.pixel(x, y)) < 128;
        const bool across = all && dark > all * 9 / 10;
        if (across && !in)
            lines.append({qreal(y) / kScale, qreal(y + 1) / kScale});
        else if (across)
            lines.last().second = qreal(y + 1) / kScale;
        in = across;
    }
    return lines;
}
} // namespace

class TestRtfTables : public QObject {
    Q_OBJECT
private slots:
    void rowsKeepTheirEdges_data();
    void rowsKeepTheirEdges();
    void writtenFileReadsAgain_data();
    void writtenFileReadsAgain();
    void cellsPastTheColumnLimitStayApart();
    void cellsWithoutRowEnd_data();
    void cellsWithoutRowEnd();
    void spaceAroundTables();
    void spaceNextToTables_data();
    void spaceNextToTables();
    void emptyParagraphsNextToTables_data();
    void emptyParagraphsNextToTables();
    void cellPaddingKept_data();
    void cellPaddingKept();
    void spaceInCellsMakesRowsTaller();
    void verticalMergeKept_data();
    void verticalMergeKept();
    void verticalMergeLaidOut_data();
    void verticalMergeLaidOut();
    void horizontalMergeKept_data();
    void horizontalMergeKept();
    void rowStartKept_data();
    void rowStartKept();
    void newTableKeepsItsPlace();
    void rowSettingsKept();
    void cellsStayOnTheFileEdges_data();
    void cellsStayOnTheFileEdges();
    void narrowCellsStayWithinTheText_data();
    void narrowCellsStayWithinTheText();
    void splitRowClosedOnBothPages_data();
    void splitRowClosedOnBothPages();
    void rowsClosedAtPageFoot_data();
    void rowsClosedAtPageFoot();
    void rowLinesAtPageEdgesSpanTheTable_data();
    void rowLinesAtPageEdgesSpanTheTable();
    void textAfterLastParagraphOfCell_data();
    void textAfterLastParagraphOfCell();
    void cellEndingInEmptyParagraphLaidOut();
    void zeroWidthTableStaysBlank();
    void lineUnderRowClearsNextRow_data();
    void lineUnderRowClearsNextRow();
    void doubleLinesKept_data();
    void doubleLinesKept();
    void rowLinesKeptAsRead_data();
    void rowLinesKeptAsRead();
    void linesWhereWriterPutsThem_data();
    void linesWhereWriterPutsThem();
    void doubleLinesDrawnAsWriter();
    void splitRowRestUnderItsTopLine_data();
    void splitRowRestUnderItsTopLine();
    void rowMovedToPageTopUnderItsTopLine_data();
    void rowMovedToPageTopUnderItsTopLine();
    void rowTextUnderWidestTopLine_data();
    void rowTextUnderWidestTopLine();
    void rowHeightsWhereWriterPutsThem_data();
    void rowHeightsWhereWriterPutsThem();
    void tablesBelowLargeSpaceWhereWriterPutsThem_data();
    void tablesBelowLargeSpaceWhereWriterPutsThem();
    void caretAndClickAroundTablesBelowLargeSpace_data();
    void caretAndClickAroundTablesBelowLargeSpace();
    void rowHeightsOfOurSaveInWriter_data();
    void rowHeightsOfOurSaveInWriter();
    void rowHeightsThroughEditing_data();
    void rowHeightsThroughEditing();
    void ownTablesHaveNoRowHeights();
    void rightToLeftRowsWhereWriterPutsThem_data();
    void rightToLeftRowsWhereWriterPutsThem();
    void rightToLeftLinesWhereWriterDrawsThem_data();
    void rightToLeftLinesWhereWriterDrawsThem();
    void rightToLeftRowsWrittenInTheirOwnOrder_data();
    void rightToLeftRowsWrittenInTheirOwnOrder();
    void rightToLeftCellsTakeClicksWhereWriterShowsThem();
    void rightToLeftTableKeepsItsPageBreak();
    void alignedTablesWhereWriterPutsThem_data();
    void alignedTablesWhereWriterPutsThem();
};

void TestRtfTables::rowsKeepTheirEdges_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QList<QList<int>>>("edges");
    // Letter, one-inch margins: 9,360 twips of text.
    const QByteArray head = "{\\rtf1\\ansi\\paperw12240\\paperh15840\\margl1440\\margr1440\n";
    QTest::newRow("a merged cell over two")
        << head + row({3120, 6240, 9360}, {"a", "b", "c"}) + row({6240, 9360}, {"merged", "d"}) +
               row({3120, 6240, 9360}, {"e", "f", "g"}) + "}"
        << QList<QList<int>>{{3120, 6240, 9360}, {6240, 9360}, {3120, 6240, 9360}};
    QTest::newRow("rows of different widths")
        << head + row({2000, 4000}, {"a", "b"}) + row({1000, 5000, 9000}, {"c", "d", "e"}) + "}"
        << QList<QList<int>>{{2000, 4000}, {1000, 5000, 9000}};
    // Fitted so that the last cell's edge, drawn its padding left of its \cellx, meets the text's.
    QTest::newRow("an HTML table of full width, fitted to the text")
        << head + row({31680, 63360}, {"a", "b"}) + "}" << QList<QList<int>>{{4734, 9468}};
    QTest::newRow("more cells than edges")
        << head + row({2000}, {"a", "b", "c"}) + "}" << QList<QList<int>>{{2000, 3440, 4880}};
    // Edges out of order share the row evenly up to the rightmost, so no cell is lost to a sliver.
    QTest::newRow("edges out of order") << head + row({6000, 3000, 9000}, {"a", "b", "c"}) + "}"
                                        << QList<QList<int>>{{3000, 6000, 9000}};
    QTest::newRow("repeated and negative edges")
        << head + row({3000, 3000, -500}, {"d", "e", "f"}) + "}" << QList<QList<int>>{{1000, 2000, 3000}};
    // More distinct edges in all than a row can have cells: each row still keeps its own.
    QTest::newRow("a row of 27 cells under one of 40") << head + row(evenEdges(40, 234), QList<QByteArray>(40, "a")) +
                                                              row(evenEdges(27, 346), QList<QByteArray>(27, "b")) + "}"
                                                       << QList<QList<int>>{evenEdges(40, 234), evenEdges(27, 346)};
    QTest::newRow("out of order past the text width")
        << head + row({20000, 5000, 30000}, {"a", "b", "c"}) + "}" << QList<QList<int>>{{3156, 6312, 9468}};
    // In one of two columns (4,320 twips each) a wider table reaches out of its column as read,
    // up to the page's text width.
    const QByteArray columns = head + "\\sectd\\sbknone\\cols2\\colsx720\n";
    QTest::newRow("two columns, a table wider than its column")
        << columns + row({3999, 8999}, {"a", "b"}) + "}" << QList<QList<int>>{{3999, 8999}};
    QTest::newRow("two columns, a table wider than the page")
        << columns + row({6000, 12000}, {"a", "b"}) + "}" << QList<QList<int>>{{4734, 9468}};
}

void TestRtfTables::rowsKeepTheirEdges()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QList<QList<int>>, edges);
    wp::TextDocument d;
    QVERIFY(d.loadRtf(rtf).ok());
    QCOMPARE(laidOutEdges(d), edges);
    const QByteArray written = d.toRtf();
    QCOMPARE(rowEdges(written), edges);
    wp::TextDocument again;
    QVERIFY(again.loadRtf(written).ok());
    QCOMPARE(laidOutEdges(again), edges);
    QCOMPARE(again.plainText(), d.plainText());
}

void TestRtfTables::writtenFileReadsAgain_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QByteArray cells = "{\\rtf1\\ansi\\trowd\\cellx1000";
    for (int i = 0; i < 49; ++i)
        cells += "\\intbl x\\cell ";
    QByteArray tail = cells;
    QTest::newRow("one edge, fifty cells, long text in the last")
        << cells + "\\intbl " + QByteArray(5100, 'y') + "\\cell\\row}";
    QTest::newRow("one edge, fifty cells, some text in the last")
        << tail + "\\intbl " + QByteArray(1500, 'y') + "\\cell\\row}";
    QTest::newRow("edges past the reader's bound")
        << QByteArray("{\\rtf1\\trowd\\cellx60000\\cellx70000\\cellx80000\\intbl a\\cell b\\cell c\\cell\\row}");
    QTest::newRow("edges out of order") << QByteArray(
        "{\\rtf1\\trowd\\cellx5000\\cellx2000\\cellx2000\\intbl a\\cell b\\cell c\\cell\\row}");
    QByteArray many = "{\\rtf1 ";
    for (int r = 0; r < 40; ++r)
        many += row({100 + r, 200 + 2 * r, 300 + 3 * r}, {"a", "b", "c"});
    QTest::newRow("more edges than a table has columns") << many + "}";
    // A later row with more cells than the first and too many edges in all: its cells' tall text
    // must not pile up in one cell.
    const QByteArray tall = "\\fs3000 x\\par x\\par x";
    QByteArray grown = "{\\rtf1 ";
    grown += row(evenEdges(40, 100), QList<QByteArray>(40, "a"));
    grown += row(evenEdges(60, 101), QList<QByteArray>(60, tall));
    QTest::newRow("a later row with more cells, too many edges") << grown + "}";
    // A row as tall as a row may be (40 lines of 1500-point type), one line with a border of no
    // width: we write the border a twip wide, so the row must not pass as it stands and fail as
    // written.
    QByteArray bound = "{\\rtf1\\trowd\\cellx1000\\intbl\\fs3000 ";
    for (int i = 0; i < 39; ++i)
        bound += "x\\par ";
    QTest::newRow("a row at the height bound, a border of no width") << bound + "\\brdrr\\brdrs x\\cell\\row}";
    // Cells merged across past the column limit, each with text: all of it lands in the one cell.
    QByteArray across = "{\\rtf1\\trowd\\clmgf\\cellx100";
    for (int i = 2; i <= 80; ++i)
        across += "\\clmrg\\cellx" + QByteArray::number(i * 100);
    for (int i = 0; i < 80; ++i)
        across += "\\intbl " + QByteArray(60, 'z') + "\\cell ";
    QTest::newRow("cells merged across past the column limit") << across + "\\row}";
    QTest::newRow("rows starting far apart, in the margin and past the text")
        << QByteArray("{\\rtf1\\trowd\\trleft-20000\\cellx-30000\\cellx5000\\intbl a\\cell b\\cell\\row"
                      "\\trowd\\trleft20000\\cellx25000\\cellx30000\\intbl c\\cell d\\cell\\row"
                      "\\trowd\\trleft99999\\cellx99999\\intbl e\\cell f\\cell\\row"
                      "\\trowd\\trleft-99999\\trpaddfl3\\trpaddl5000\\cellx-31000\\intbl h\\cell\\row}");
    QTest::newRow("cells merged across past the right bound")
        << QByteArray("{\\rtf1\\trowd\\cellx1000\\clmgf\\cellx60000\\clmrg\\cellx90000\\clmrg\\cellx95000"
                      "\\intbl a\\cell b\\cell c\\cell d\\cell\\row}");
}

void TestRtfTables::cellsPastTheColumnLimitStayApart()
{
    QByteArray rtf = "{\\rtf1 ";
    QList<QByteArray> first, second;
    for (int i = 0; i < 40; ++i)
        first.append("a" + QByteArray::number(i));
    for (int i = 0; i < 60; ++i)
        second.append("b" + QByteArray::number(i));
    rtf += row(evenEdges(40, 100), first) + row(evenEdges(60, 101), second) + "}";
    wp::TextDocument d;
    QVERIFY(d.loadRtf(rtf).ok());
    QCOMPARE(cellTexts(d), (QList<QList<QString>>{toStrings(first), toStrings(second)}));
    wp::TextDocument again;
    QVERIFY(again.loadRtf(d.toRtf()).ok());
    QCOMPARE(cellTexts(again), cellTexts(d));
}

void TestRtfTables::cellsWithoutRowEnd_data()
{
    // Cells no \row ends (damaged files hold thousands of them) stay where the file has them, each
    // in a cell of its own: past a row's 64th cell the cells go on in a row of their own, under
    // the first one's edges, rather than in one cell of a row hundreds of pages tall.
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QList<QList<QString>>>("cells");
    QTest::addColumn<QString>("text");
    auto numbered = [](const char *prefix, int from, int to) {
        QList<QString> list;
        for (int i = from; i < to; ++i)
            list.append(QLatin1String(prefix) + QString::number(i));
        return list;
    };
    auto cellRun = [](const char *prefix, int n) {
        QByteArray cells;
        for (int i = 0; i < n; ++i)
            cells += prefix + QByteArray::number(i) + "\\cell ";
        return cells;
    };
    const QList<QList<QString>> wrapped{numbered("x", 0, 64), numbered("x", 64, 128), numbered("x", 128, 130)};
    const QString wrappedText = numbered("x", 0, 64).join(QLatin1Char('\t')) + QLatin1Char('\n') +
                                numbered("x", 64, 128).join(QLatin1Char('\t')) + QLatin1Char('\n') +
                                numbered("x", 128, 130).join(QLatin1Char('\t')) + QLatin1Char('\t'); // the row's end
    QTest::newRow("cells above the paragraph after them")
        << QByteArray("Before\\par\\intbl a\\cell b\\cell\\pard After\\par") << QList<QList<QString>>{{"a", "b"}}
        << QStringLiteral("Before\na\tb\nAfter");
    QTest::newRow("an unended cell above the paragraph after it")
        << QByteArray("Before\\par\\intbl a\\par\\pard After\\par") << QList<QList<QString>>{{"a"}}
        << QStringLiteral("Before\na\nAfter");
    QTest::newRow("130 cells without a row") << "Before\\par\\intbl " + cellRun("x", 130) + "\\pard After\\par"
                                             << wrapped << "Before\n" + wrappedText + "\nAfter";
    QTest::newRow("130 cells of a row of three edges")
        << "Before\\par\\trowd\\cellx1000\\cellx2000\\cellx3000\\intbl " + cellRun("x", 130) + "\\row\\pard After\\par"
        << wrapped << "Before\n" + wrappedText + "\nAfter";
}

void TestRtfTables::cellsWithoutRowEnd()
{
    QFETCH(QByteArray, body);
    QFETCH(QList<QList<QString>>, cells);
    QFETCH(QString, text);
    wp::TextDocument d;
    QVERIFY(d.loadRtf("{\\rtf1\\ansi " + body + "}").ok());
    QCOMPARE(cellTexts(d), cells);
    QCOMPARE(d.plainText(), text);
    // Every row of the table lies on the first row's edges: no finer grid than one row's cells.
    const QList<QList<int>> edges = laidOutEdges(d);
    for (const QList<int> &row : edges)
        QCOMPARE(row, edges.first().mid(0, row.size()));
    wp::TextDocument again;
    QVERIFY(again.loadRtf(d.toRtf()).ok());
    QCOMPARE(cellTexts(again), cells);
    QCOMPARE(laidOutEdges(again), edges);
}

void TestRtfTables::writtenFileReadsAgain()
{
    QFETCH(QByteArray, rtf);
    wp::TextDocument first;
    const wp::LoadResult r = first.loadRtf(rtf);
    if (!r.ok()) {
        QCOMPARE(r.error, int(wp::ErrUnsupportedData));
        return;
    }
    const QByteArray written = first.toRtf();
    wp::TextDocument second;
    const wp::LoadResult again = second.loadRtf(written);
    QVERIFY2(again.ok(), qPrintable(again.message));
    QCOMPARE(second.plainText(), first.plainText());
    QCOMPARE(second.toRtf(), written);
}

void TestRtfTables::spaceAroundTables()
{
    // The space after the paragraph before a table is kept above it, and an empty paragraph
    // after a table takes its line, as other word processors lay them out; both are written back
    // as they were read.
    const QByteArray rtf =
        "{\\rtf1\\ansi\\pard\\sa200 Before\\par\n" + row({3000}, {"cell"}) + "\\pard\\par\n\\pard After\\par}";
    wp::TextDocument d;
    QVERIFY(d.loadRtf(rtf).ok());
    QByteArray written = d.toRtf();
    for (int pass = 0; pass < 2; ++pass) {
        d.pageCount();
        QAbstractTextDocumentLayout *layout = d.body()->documentLayout();
        QTextBlock before, cell, after;
        for (QTextBlock b = d.body()->begin(); b.isValid(); b = b.next()) {
            if (b.text() == QLatin1String("Before"))
                before = b;
            else if (b.text() == QLatin1String("cell"))
                cell = b;
            else if (b.text() == QLatin1String("After"))
                after = b;
        }
        QVERIFY(before.isValid() && cell.isValid() && after.isValid());
        const QRectF b = layout->blockBoundingRect(before), c = layout->blockBoundingRect(cell),
                     a = layout->blockBoundingRect(after);
        const qreal line = b.height();
        QVERIFY2(std::abs(c.top() - b.bottom() - 200) <= 2, qPrintable(QString::number(c.top() - b.bottom())));
        QVERIFY2(a.top() - c.bottom() >= line - 2, qPrintable(QString::number(a.top() - c.bottom())));
        static const QRegularExpression par(QStringLiteral("\\\\par(?![a-z])"));
        QCOMPARE(QString::fromLatin1(written).count(par), 3); // Before, the empty paragraph, After
        wp::TextDocument again;
        QVERIFY(again.loadRtf(written).ok());
        QCOMPARE(again.toRtf(), written);
        QVERIFY(d.loadRtf(written).ok());
        written = d.toRtf();
    }
}

void TestRtfTables::spaceNextToTables_data()
{
    QTest::addColumn<QByteArray>("before"); // the paragraph words above the table
    QTest::addColumn<QByteArray>("after");  // and below it
    QTest::addColumn<int>("above");         // the room between the paragraph above and the table, in twips
    QTest::addColumn<int>("below");         // between the table and the paragraph below
    QTest::newRow("the space after the paragraph above") << QByteArray("\\sa480") << QByteArray() << 480 << 0;
    QTest::newRow("the space before the paragraph below") << QByteArray() << QByteArray("\\sb480") << 0 << 480;
    QTest::newRow("both") << QByteArray("\\sb100\\sa240") << QByteArray("\\sb360\\sa100") << 240 << 360;
}

void TestRtfTables::spaceNextToTables()
{
    // Each paragraph keeps its spacing next to a table as next to another paragraph, on the page,
    // when written back, and when changed later.
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);
    QFETCH(int, above);
    QFETCH(int, below);
    const QByteArray rtf = "{\\rtf1\\ansi\\pard" + before + " Before\\par\n" + row({3000, 6000}, {"cell", "x"}) +
                           "\\pard" + after + " After\\par}";
    auto gaps = [](wp::TextDocument &d) {
        d.pageCount();
        QAbstractTextDocumentLayout *layout = d.body()->documentLayout();
        QRectF b, c, a;
        for (QTextBlock k = d.body()->begin(); k.isValid(); k = k.next()) {
            QRectF r = layout->blockBoundingRect(k);
            // Down to its last line's foot (the first paragraph's space above is in its line).
            if (const int lines = k.layout()->lineCount(); lines > 0) {
                const QTextLine last = k.layout()->lineAt(lines - 1);
                r.setBottom(r.top() + last.y() + last.height());
            }
            if (k.text() == QLatin1String("Before"))
                b = r;
            else if (k.text() == QLatin1String("cell"))
                c = r;
            else if (k.text() == QLatin1String("After"))
                a = r;
        }
        return QList<int>{qRound(c.top() - b.bottom()), qRound(a.top() - c.bottom())};
    };
    auto near = [](const QList<int> &got, const QList<int> &want) {
        return std::abs(got[0] - want[0]) <= 2 && std::abs(got[1] - want[1]) <= 2;
    };
    wp::TextDocument d;
    QVERIFY(d.loadRtf(rtf).ok());
    QList<int> got = gaps(d);
    QVERIFY2(near(got, {above, below}), qPrintable(QStringLiteral("%1 %2").arg(got[0]).arg(got[1])));
    wp::TextDocument again;
    QVERIFY(again.loadRtf(d.toRtf()).ok());
    got = gaps(again);
    QVERIFY2(near(got, {above, below}), qPrintable(QStringLiteral("%1 %2").arg(got[0]).arg(got[1])));
    // Spacing changed in the editor moves the table with it.
    for (QTextBlock k = d.body()->begin(); k.isValid(); k = k.next()) {
        QTextBlockFormat f = k.blockFormat();
        if (k.text() == QLatin1String("Before"))
            wp::setSpaceAfter(f, 120);
        else if (k.text() == QLatin1String("After"))
            wp::setSpaceBefore(f, 60);
        else
            continue;
        QTextCursor(k).setBlockFormat(f);
    }
    QVERIFY(wp::addSpaceBetweenParagraphs(d.body()));
    got = gaps(d);
    QVERIFY2(near(got, {120, 60}), qPrintable(QStringLiteral("%1 %2").arg(got[0]).arg(got[1])));
}

void TestRtfTables::emptyParagraphsNextToTables_data()
{
    // What stands between a table above and the paragraph or table "B" below: as empty
    // paragraphs, and the same paragraphs with a word in each, which must take the same room.
    QTest::addColumn<QByteArray>("empty");
    QTest::addColumn<QByteArray>("words");
    QTest::addColumn<bool>("tableFirst"); // the story opens with table "A"
    const QByteArray b = row({3000}, {"B"});
    QTest::newRow("one between two tables") << "\\pard\\par\n" + b << "\\pard x\\par\n" + b << true;
    QTest::newRow("two between two tables")
        << "\\pard\\par\\pard\\par\n" + b << "\\pard x\\par\\pard x\\par\n" + b << true;
    QTest::newRow("one before a table after a paragraph")
        << "\\pard x\\par\\pard\\par\n" + b << "\\pard x\\par\\pard x\\par\n" + b << true;
    QTest::newRow("one with space above it")
        << "\\pard\\sa300 x\\par\\pard\\sb200\\par\n" + b << "\\pard\\sa300 x\\par\\pard\\sb200 x\\par\n" + b << true;
    QTest::newRow("one opening the document")
        << QByteArray("\\pard\\par\n" + b) << QByteArray("\\pard x\\par\n" + b) << false;
    QTest::newRow("one in a large size") << QByteArray("\\pard\\fs48\\par\\pard\\fs24 B\\par")
                                         << QByteArray("\\pard\\fs48 x\\par\\pard\\fs24 B\\par") << true;
    QTest::newRow("one after a table, before a paragraph")
        << QByteArray("\\pard\\par\\pard\\par\\pard B\\par") << QByteArray("\\pard\\par\\pard x\\par\\pard B\\par")
        << true;
}

void TestRtfTables::emptyParagraphsNextToTables()
{
    // An empty paragraph next to a table takes its line on the page as any other paragraph
    // does, as other word processors lay it out, and is written back.
    QFETCH(QByteArray, empty);
    QFETCH(QByteArray, words);
    QFETCH(bool, tableFirst);
    auto gap = [](wp::TextDocument &d) {
        d.pageCount();
        QAbstractTextDocumentLayout *layout = d.body()->documentLayout();
        qreal a = 0, b = -1;
        for (QTextBlock k = d.body()->begin(); k.isValid(); k = k.next()) {
            if (k.text() == QLatin1String("A"))
                a = layout->blockBoundingRect(k).bottom();
            else if (k.text() == QLatin1String("B"))
                b = layout->blockBoundingRect(k).top();
        }
        return qRound(b - a);
    };
    auto load = [&](const QByteArray &between) {
        auto d = std::make_unique<wp::TextDocument>();
        const QByteArray rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Times New Roman;}}\\f0\\fs24 " +
                               (tableFirst ? row({3000}, {"A"}) : QByteArray()) + between + "}";
        if (!d->loadRtf(rtf).ok())
            return std::unique_ptr<wp::TextDocument>();
        return d;
    };
    auto withEmpty = load(empty), withWords = load(words);
    QVERIFY(withEmpty && withWords);
    const int want = gap(*withWords);
    QVERIFY2(std::abs(gap(*withEmpty) - want) <= 2, qPrintable(QStringLiteral("%1 %2").arg(gap(*withEmpty)).arg(want)));
    const QByteArray written = withEmpty->toRtf();
    static const QRegularExpression par(QStringLiteral("\\\\par(?![a-z])"));
    const QString text = QString::fromLatin1(written);
    QCOMPARE(text.count(par), QString::fromLatin1(empty).count(par) + (empty.contains("B\\par") ? 0 : 1));
    auto again = std::make_unique<wp::TextDocument>();
    QVERIFY(again->loadRtf(written).ok());
    QVERIFY(std::abs(gap(*again) - want) <= 2);
    QCOMPARE(again->toRtf(), written);
}

void TestRtfTables::cellPaddingKept_data()
{
    QTest::addColumn<QByteArray>("rowWords");
    QTest::addColumn<QList<int>>("padding"); // left, top, right, bottom in twips
    QTest::newRow("half the gap between cells") << QByteArray("\\trgaph60") << QList<int>{60, 0, 60, 0};
    // Other word processors give a row without \trgaph no gap at all.
    QTest::newRow("no gap given") << QByteArray() << QList<int>{0, 0, 0, 0};
    QTest::newRow("the row's padding") << QByteArray("\\trgaph108\\trpaddfl3\\trpaddl40\\trpaddft3\\trpaddt20"
                                                     "\\trpaddfr3\\trpaddr50\\trpaddfb3\\trpaddb30")
                                       << QList<int>{40, 20, 50, 30};
    // As word processors write it: \clpadl is the top, \clpadt the left.
    QTest::newRow("the cell's own, over the row's")
        << QByteArray("\\trpaddfl3\\trpaddl0\\clpadfl3\\clpadl144\\clpadft3\\clpadt720\\clpadfr3\\clpadr360"
                      "\\clpadfb3\\clpadb72")
        << QList<int>{720, 144, 360, 72};
    QTest::newRow("without a unit, none") << QByteArray("\\trgaph90\\clpadl500\\clpadt500") << QList<int>{90, 0, 90, 0};
}

void TestRtfTables::cellPaddingKept()
{
    QFETCH(QByteArray, rowWords);
    QFETCH(QList<int>, padding);
    const QByteArray rtf = "{\\rtf1\\ansi\\trowd" + rowWords + "\\cellx4000\\pard\\intbl text\\cell\\row\\pard\\par}";
    for (int pass = 0; pass < 2; ++pass) {
        wp::TextDocument d;
        QVERIFY(d.loadRtf(pass == 0 ? rtf : [&] {
                         wp::TextDocument first;
                         first.loadRtf(rtf);
                         return first.toRtf();
                     }()).ok());
        QTextTable *t = nullptr;
        for (QTextFrame *f : d.body()->rootFrame()->childFrames())
            t = t ? t : qobject_cast<QTextTable *>(f);
        QVERIFY(t);
        const QTextTableCellFormat f = t->cellAt(0, 0).format().toTableCellFormat();
        const QList<int> laidOut = {wp::pxToTwips(f.leftPadding()), wp::pxToTwips(f.topPadding()),
                                    wp::pxToTwips(f.rightPadding()), wp::pxToTwips(f.bottomPadding())};
        QCOMPARE(laidOut, padding);
    }
}

void TestRtfTables::spaceInCellsMakesRowsTaller()
{
    // The space before a cell's first paragraph and after its last one stand between the text and
    // the cell's edges, as between paragraphs.
    auto height = [](const QByteArray &para) {
        wp::TextDocument d;
        d.loadRtf("{\\rtf1\\ansi\\trowd\\cellx4000\\pard\\intbl" + para + " text\\cell\\row\\pard\\par}");
        d.pageCount();
        for (QTextFrame *f : d.body()->rootFrame()->childFrames())
            if (qobject_cast<QTextTable *>(f))
                return d.body()->documentLayout()->frameBoundingRect(f).height();
        return 0.0;
    };
    QCOMPARE(height("\\sb200\\sa300") - height(""), 500.0);
}

void TestRtfTables::verticalMergeKept_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<int>("rowSpan");              // of the first cell of the second row
    QTest::addColumn<QString>("text");             // the merged cell's
    QTest::addColumn<QString>("below");            // the text of the cell in the first column two rows down
    QTest::addColumn<QList<QList<int>>>("merges"); // as written back
    QTest::newRow("three rows as one") << mergedDown("Merged") << 3 << QStringLiteral("Merged")
                                       << QStringLiteral("Merged") << QList<QList<int>>{{0, 0}, {1, 0}, {2, 0}, {2, 0}};
    // A cell marked as merged into the one above that has text of its own starts a merged cell.
    QByteArray withText = mergedDown("Merged");
    withText.replace(
        "\\clvmrg\\cellx3000\\clbrdrt\\brdrs\\brdrw10\\clbrdrl\\brdrs\\brdrw10\\clbrdrb\\brdrs\\brdrw10\\clbrdrr"
        "\\brdrs\\brdrw10\\cellx6000\\pard\\intbl \\cell\\pard\\intbl 200",
        "\\clvmrg\\cellx3000\\clbrdrt\\brdrs\\brdrw10\\clbrdrl\\brdrs\\brdrw10\\clbrdrb\\brdrs\\brdrw10\\clbrdrr"
        "\\brdrs\\brdrw10\\cellx6000\\pard\\intbl More\\cell\\pard\\intbl 200");
    QTest::newRow("text in a merged cell") << withText << 1 << QStringLiteral("Merged") << QStringLiteral("More")
                                           << QList<QList<int>>{{0, 0}, {0, 0}, {1, 0}, {2, 0}};
    // A cell that continues one of other edges, or none, is a cell of its own.
    QByteArray otherEdges = mergedDown("Merged");
    otherEdges.replace("\\clvmrg\\cellx3000", "\\clvmrg\\cellx2000");
    QTest::newRow("edges that differ") << otherEdges << 1 << QStringLiteral("Merged") << QString()
                                       << QList<QList<int>>{{0, 0}, {0, 0}, {0, 0}, {0, 0}};
    QByteArray noFirst = mergedDown("Merged");
    noFirst.replace("\\clvmgf", "");
    QTest::newRow("no first cell") << noFirst << 1 << QStringLiteral("Merged") << QString()
                                   << QList<QList<int>>{{0, 0}, {0, 0}, {0, 0}, {0, 0}};
}

void TestRtfTables::verticalMergeKept()
{
    QFETCH(QByteArray, rtf);
    QFETCH(int, rowSpan);
    QFETCH(QString, text);
    QFETCH(QString, below);
    QFETCH(QList<QList<int>>, merges);
    wp::TextDocument d;
    QVERIFY(d.loadRtf(rtf).ok());
    const QByteArray written = d.toRtf();
    QCOMPARE(rowMerges(written), merges);
    wp::TextDocument again;
    const wp::LoadResult r = again.loadRtf(written);
    QVERIFY2(r.ok(), qPrintable(r.message));
    for (const wp::TextDocument *doc : {&d, &again}) {
        QTextTable *t = firstTable(*doc);
        QVERIFY(t);
        QCOMPARE(t->rows(), 4);
        const QTextTableCell cell = t->cellAt(1, 0);
        QCOMPARE(cell.rowSpan(), rowSpan);
        auto textOf = [](const QTextTableCell &cell) {
            QTextCursor c = cell.firstCursorPosition();
            c.setPosition(cell.lastCursorPosition().position(), QTextCursor::KeepAnchor);
            return c.selectedText().replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
        };
        QCOMPARE(textOf(cell), text);
        QCOMPARE(textOf(t->cellAt(2, 0)), below);
        // Every row keeps the second column's cell and its edges.
        for (int row = 0; row < 4; ++row)
            QCOMPARE(t->cellAt(row, 1).row(), row);
    }
    QCOMPARE(laidOutEdges(again), laidOutEdges(d));
    QCOMPARE(again.plainText(), d.plainText());
    QCOMPARE(again.toRtf(), written);
}

void TestRtfTables::verticalMergeLaidOut_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<int>("align");  // where the merged cell's text stands: 0 top, 1 centre, 2 bottom
    QTest::addColumn<bool>("grows"); // its text needs more than the rows it spans
    QTest::newRow("at the top") << mergedDown("Merged") << 0 << false;
    QTest::newRow("centred") << mergedDown("Merged", "\\clvertalc") << 1 << false;
    QTest::newRow("at the bottom") << mergedDown("Merged", "\\clvertalb") << 2 << false;
    QTest::newRow("text longer than the rows")
        << mergedDown("One\\par Two\\par Three\\par Four\\par Five") << 0 << true;
}

void TestRtfTables::verticalMergeLaidOut()
{
    QFETCH(QByteArray, rtf);
    QFETCH(int, align);
    QFETCH(bool, grows);
    for (int pass = 0; pass < 2; ++pass) {
        wp::TextDocument d;
        QVERIFY(d.loadRtf(rtf).ok());
        if (pass == 1) {
            const QByteArray written = d.toRtf();
            QVERIFY(d.loadRtf(written).ok());
        }
        d.pageCount();
        QTextTable *t = firstTable(d);
        QVERIFY(t);
        // Rows by the second column's cells, one line each.
        QList<qreal> tops;
        for (int r = 0; r < 4; ++r)
            tops.append(textSpan(d, t->cellAt(r, 1)).first);
        const qreal line = tops[2] - tops[1];
        QVERIFY(line > 200);
        const qreal bottom = d.body()->documentLayout()->frameBoundingRect(t).bottom();
        const auto [textTop, textBottom] = textSpan(d, t->cellAt(1, 0));
        // The span's text area: from the second row's text to the last row's or the table's end.
        const qreal spanTop = tops[1], spanBottom = grows ? bottom : textSpan(d, t->cellAt(3, 1)).second;
        QVERIFY2(
            textTop >= spanTop - 1 && textBottom <= spanBottom + 1,
            qPrintable(
                QStringLiteral("text %1-%2, span %3-%4").arg(textTop).arg(textBottom).arg(spanTop).arg(spanBottom)));
        // The first rows of the span keep their height; the last grows when the text needs it.
        QCOMPARE(tops[3] - tops[2], line);
        QCOMPARE(tops[1] - tops[0], line);
        const qreal lastRow = bottom - tops[3];
        if (grows)
            QVERIFY2(lastRow > 2 * line && textBottom > spanBottom - line, qPrintable(QString::number(lastRow)));
        else
            QVERIFY2(lastRow >= line && lastRow < line + 60, qPrintable(QString::number(lastRow))); // and the border
        const qreal mid = (textTop + textBottom) / 2;
        switch (align) {
        case 0:
            QVERIFY(qAbs(textTop - spanTop) < 5);
            break;
        case 1:
            QVERIFY2(qAbs(mid - (spanTop + spanBottom) / 2) < 5, qPrintable(QString::number(mid)));
            break;
        default:
            QVERIFY2(qAbs(textBottom - spanBottom) < 5, qPrintable(QString::number(textBottom)));
            break;
        }
    }
}

void TestRtfTables::horizontalMergeKept_data()
{
    // Below a row of three cells, rows whose cells word processors merged across: \clmgf starts a
    // cell, each \clmrg after it (with an edge of its own) continues it.
    QTest::addColumn<QByteArray>("rows");
    QTest::addColumn<QList<QList<int>>>("edges");     // after the first row, laid out and written
    QTest::addColumn<QList<QList<QString>>>("texts"); // after the first row; paragraphs joined by "|"
    QTest::addColumn<int>("rowSpan");                 // of the second row's first cell
    const QList<int> three = {2000, 4000, 6000};
    const QByteArray first = "\\clmgf", more = "\\clmrg";
    QTest::newRow("two cells as one") << row(three, {"Wide", "", "d"}, {first, more}) << QList<QList<int>>{{4000, 6000}}
                                      << QList<QList<QString>>{{"Wide", "d"}} << 1;
    QTest::newRow("the whole row as one, text in each kept")
        << row(three, {"One", "Two", "Three"}, {first, more, more}) << QList<QList<int>>{{6000}}
        << QList<QList<QString>>{{"One|Two|Three"}} << 1;
    QTest::newRow("an empty first cell takes the text after it")
        << row(three, {"", "Two", "c"}, {first, more}) << QList<QList<int>>{{4000, 6000}}
        << QList<QList<QString>>{{"Two", "c"}} << 1;
    QTest::newRow("after a cell of its own")
        << row(three, {"a", "Wide", ""}, {"", first, more}) << QList<QList<int>>{{2000, 6000}}
        << QList<QList<QString>>{{"a", "Wide"}} << 1;
    QTest::newRow("two merges in a row") << row({1000, 2000, 4000, 6000}, {"Left", "", "Right", ""},
                                                {first, more, first, more})
                                         << QList<QList<int>>{{2000, 6000}} << QList<QList<QString>>{{"Left", "Right"}}
                                         << 1;
    QTest::newRow("a continuing cell without a first stays a cell")
        << row(three, {"a", "b", "c"}, {more, more}) << QList<QList<int>>{{2000, 4000, 6000}}
        << QList<QList<QString>>{{"a", "b", "c"}} << 1;
    QTest::newRow("merged across and down")
        << row(three, {"Block", "", "d"}, {first + "\\clvmgf", more + "\\clvmgf"}) +
               row(three, {"", "", "e"}, {first + "\\clvmrg", more + "\\clvmrg"})
        << QList<QList<int>>{{4000, 6000}, {4000, 6000}} << QList<QList<QString>>{{"Block", "d"}, {"Block", "e"}} << 2;
}

void TestRtfTables::horizontalMergeKept()
{
    QFETCH(QByteArray, rows);
    QFETCH(QList<QList<int>>, edges);
    QFETCH(QList<QList<QString>>, texts);
    QFETCH(int, rowSpan);
    const QByteArray rtf = "{\\rtf1\\ansi\\paperw12240\\paperh15840\\margl1440\\margr1440\n" +
                           row({2000, 4000, 6000}, {"a", "b", "c"}) + rows + "\\pard Below\\par}";
    const QList<QList<int>> allEdges = QList<QList<int>>{{2000, 4000, 6000}} + edges;
    const QList<QList<QString>> allTexts = QList<QList<QString>>{{"a", "b", "c"}} + texts;
    wp::TextDocument d;
    QVERIFY(d.loadRtf(rtf).ok());
    const QByteArray written = d.toRtf();
    // Written as one wide cell, which every word processor reads.
    QVERIFY(!written.contains("\\clmgf") && !written.contains("\\clmrg"));
    QCOMPARE(rowEdges(written), allEdges);
    wp::TextDocument again;
    const wp::LoadResult r = again.loadRtf(written);
    QVERIFY2(r.ok(), qPrintable(r.message));
    for (wp::TextDocument *doc : {&d, &again}) {
        QCOMPARE(laidOutEdges(*doc), allEdges);
        QList<QList<QString>> laidOut = cellTexts(*doc);
        for (auto &cells : laidOut)
            for (QString &text : cells)
                text.replace(QChar::ParagraphSeparator, QLatin1Char('|'));
        QCOMPARE(laidOut, allTexts);
        QCOMPARE(firstTable(*doc)->cellAt(1, 0).rowSpan(), rowSpan);
    }
    QCOMPARE(again.toRtf(), written);
}

void TestRtfTables::rowStartKept_data()
{
    // Where a row starts (\trleft): other word processors put the first cell's text there and the
    // edges of the cells the cell's padding to the left of \trleft and each \cellx.
    QTest::addColumn<QByteArray>("rowWords");
    QTest::addColumn<int>("rowLeft");    // as written back
    QTest::addColumn<int>("firstText");  // where the first cell's text starts, from the text's left
    QTest::addColumn<int>("secondText"); // and the second's
    QTest::newRow("indented") << QByteArray("\\trgaph108\\trleft720") << 720 << 720 << 3120;
    QTest::newRow("into the margin, as word processors make tables")
        << QByteArray("\\trgaph108\\trleft-108") << -108 << -108 << 3120;
    QTest::newRow("without a start") << QByteArray("\\trgaph108") << 0 << 0 << 3120;
    QTest::newRow("with the row's padding")
        << QByteArray("\\trgaph108\\trleft720\\trpaddfl3\\trpaddl300") << 720 << 720 << 3120;
    // As Writer writes rows: no row padding, the cell's own padding moving its text alone.
    QTest::newRow("with the cell's padding only")
        << QByteArray("\\trgaph108\\trleft0\\trpaddfl3\\trpaddl0\\clpadft3\\clpadt200") << 0 << 200 << 3120;
}

void TestRtfTables::rowStartKept()
{
    QFETCH(QByteArray, rowWords);
    QFETCH(int, rowLeft);
    QFETCH(int, firstText);
    QFETCH(int, secondText);
    const QByteArray rtf = "{\\rtf1\\ansi\\paperw12240\\paperh15840\\margl1440\\margr1440\n\\pard Above\\par\n"
                           "\\trowd" +
                           rowWords +
                           "\\cellx3120\\cellx6240\\pard\\intbl Item\\cell Q1\\cell\\row\n\\pard After\\par}";
    wp::TextDocument d;
    QVERIFY(d.loadRtf(rtf).ok());
    const QByteArray written = d.toRtf();
    static const QRegularExpression left(QStringLiteral("\\\\trleft(-?\\d+)"));
    QCOMPARE(left.match(QString::fromLatin1(written)).captured(1).toInt(), rowLeft);
    QCOMPARE(rowEdges(written), (QList<QList<int>>{{3120, 6240}}));
    wp::TextDocument again;
    QVERIFY(again.loadRtf(written).ok());
    for (wp::TextDocument *doc : {&d, &again}) {
        doc->pageCount();
        QTextTable *t = firstTable(*doc);
        QVERIFY(t);
        QAbstractTextDocumentLayout *layout = doc->body()->documentLayout();
        const qreal above = layout->blockBoundingRect(doc->body()->begin()).left();
        QCOMPARE(qRound(layout->blockBoundingRect(t->cellAt(0, 0).firstCursorPosition().block()).left() - above),
                 firstText);
        QCOMPARE(qRound(layout->blockBoundingRect(t->cellAt(0, 1).firstCursorPosition().block()).left() - above),
                 secondText);
    }
    QCOMPARE(again.toRtf(), written);
}

void TestRtfTables::rowSettingsKept()
{
    // Header rows and rows kept on one page are laid out as any row, but written back as read.
    const QByteArray rtf = "{\\rtf1\\ansi " + row({3000}, {"Head"}, {"\\trhdr"}) + row({3000}, {"Sub"}, {"\\trhdr"}) +
                           row({3000}, {"Kept"}, {"\\trkeep"}) + row({3000}, {"Plain"}) + "\\pard\\par}";
    wp::TextDocument d;
    QVERIFY(d.loadRtf(rtf).ok());
    const QByteArray written = d.toRtf();
    QCOMPARE(written.count("\\trhdr"), 2);
    QCOMPARE(written.count("\\trkeep"), 1);
    QVERIFY(written.indexOf("\\trkeep") > written.indexOf("Sub") &&
            written.indexOf("\\trkeep") < written.indexOf("Kept"));
    wp::TextDocument again;
    QVERIFY(again.loadRtf(written).ok());
    QCOMPARE(again.toRtf(), written);
}

void TestRtfTables::newTableKeepsItsPlace()
{
    // A table made in the editor stands where it stood after it is saved and read again.
    wp::TextDocument d;
    QTextCursor c(d.body());
    c.insertText(QStringLiteral("Above"));
    QTextTable *t = d.insertTable(c, 2, 3);
    t->cellAt(0, 0).firstCursorPosition().insertText(QStringLiteral("a"));
    t->cellAt(0, 2).firstCursorPosition().insertText(QStringLiteral("c"));
    auto places = [](wp::TextDocument &doc) {
        doc.pageCount();
        QTextTable *table = firstTable(doc);
        QAbstractTextDocumentLayout *layout = doc.body()->documentLayout();
        QList<int> xs;
        for (int col : {0, 2})
            xs.append(qRound(layout->blockBoundingRect(table->cellAt(0, col).firstCursorPosition().block()).left()));
        return xs;
    };
    const QList<int> before = places(d);
    QCOMPARE(before.first() - qRound(d.body()->documentLayout()->blockBoundingRect(d.body()->begin()).left()),
             wp::kTableCellPadding);
    wp::TextDocument again;
    QVERIFY(again.loadRtf(d.toRtf()).ok());
    QCOMPARE(places(again), before);
}

void TestRtfTables::cellsStayOnTheFileEdges_data()
{
    // Rows whose edges lie close to each other's, each cell with its text: the table is laid out on
    // the edges the file gives, however narrow the columns between two rows' edges, as Writer lays
    // it out. Where Writer puts the given words, in points from the paper's left (one-inch margin).
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<WordPlaces>("words");
    const QByteArray head = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\froman Times New Roman;}}"
                            "\\paperw12240\\paperh15840\\margl1440\\margr1440\\margt1440\\margb1440\n"
                            "\\pard\\f0\\fs24 Above\\par\n";
    const QByteArray box =
        "\\clbrdrt\\brdrs\\brdrw10\\clbrdrl\\brdrs\\brdrw10\\clbrdrb\\brdrs\\brdrw10\\clbrdrr\\brdrs\\brdrw10";
    const auto boxed = [&](const QByteArray &start, const QList<int> &edges, const QList<QByteArray> &cells,
                           const QByteArray &font) {
        QByteArray s = "\\trowd" + start;
        for (int edge : edges)
            s += box + "\\cellx" + QByteArray::number(edge);
        for (const QByteArray &c : cells)
            s += "\\pard\\intbl\\f0" + font + " " + c + "\\cell";
        return s + "\\row\n";
    };
    const auto numbered = [](const QByteArray &prefix, int n) {
        QList<QByteArray> cells;
        for (int i = 1; i <= n; ++i)
            cells.append(prefix + QByteArray::number(i));
        return cells;
    };
    // Edges 8 twips apart and less: before, the table came out 16 points wider.
    QTest::newRow("27 cells between rows of 40")
        << head + boxed("\\trgaph30\\trleft0", evenEdges(40, 216), numbered("a", 40), "\\fs12") +
               boxed("\\trgaph30\\trleft0", evenEdges(27, 320), numbered("b", 27), "\\fs12") +
               boxed("\\trgaph30\\trleft0", evenEdges(40, 216), numbered("c", 40), "\\fs12") + "\\pard Below\\par}"
        << WordPlaces{{"a40", 493.3}, {"b14", 280.1}, {"b27", 488.1}, {"c40", 493.3}};
    // A form whose rows' edges stand 10 twips apart, long words in its cells.
    const QByteArray start = "\\trgaph108\\trleft-108";
    QTest::newRow("a form with edges 10 twips apart")
        << head +
               boxed(start, {1440, 2880, 4320, 5760, 7200, 9360},
                     {"Item", "Quantity", "Price", "Discount", "Tax", "Total amount"}, "\\fs20") +
               boxed(start, {1450, 2890, 4330, 5770, 7210, 9350},
                     {"Bread", "Characteristically", "12", "Internationalisation", "7", "19"}, "\\fs20") +
               boxed(start, {1430, 2870, 4310, 5750, 7190, 9370},
                     {"Cakes", "Supercalifragilistic", "20", "1", "2", "Overwhelmingly"}, "\\fs20") +
               boxed(start, {3000, 6000, 9360}, {"Merged over three", "Acknowledgements everywhere", "End"}, "\\fs20") +
               "\\pard Below\\par}"
        << WordPlaces{{"Discount", 288.1},         {"Total", 432.1}, {"19", 432.9}, {"Overwhelmingly", 431.2},
                      {"Acknowledgements", 222.1}, {"End", 372.0}};
}

void TestRtfTables::cellsStayOnTheFileEdges()
{
    QFETCH(QByteArray, rtf);
    QFETCH(WordPlaces, words);
    wp::TextDocument d;
    QVERIFY(d.loadRtf(rtf).ok());
    wp::TextDocument again;
    QVERIFY(again.loadRtf(d.toRtf()).ok());
    // The file written keeps the edges read, and lays out the same.
    QCOMPARE(rowEdges(d.toRtf()), rowEdges(rtf));
    QCOMPARE(rowEdges(again.toRtf()), rowEdges(rtf));
    for (wp::TextDocument *doc : {&d, &again}) {
        doc->pageCount();
        QAbstractTextDocumentLayout *layout = doc->body()->documentLayout();
        for (const auto &[word, x] : words) {
            const QTextCursor at = doc->body()->find(word, 0, QTextDocument::FindWholeWords);
            QVERIFY2(!at.isNull(), qPrintable(word));
            const QTextBlock b = at.block();
            const int pos = at.selectionStart() - b.position();
            const QTextLine line = b.layout()->lineForTextPosition(pos);
            const qreal laid = 72 + (layout->blockBoundingRect(b).left() + line.cursorToX(pos)) / 20;
            QVERIFY2(qAbs(laid - x) <= 1, qPrintable(QStringLiteral("%1 at %2, Writer %3").arg(word).arg(laid).arg(x)));
        }
    }
}

void TestRtfTables::narrowCellsStayWithinTheText_data()
{
    // Cells narrower than their padding, as a row of many merged cells leaves them: the table keeps
    // to the text width, and the text in such cells breaks between characters.
    QTest::addColumn<int>("cells");
    QTest::addColumn<int>("width"); // of each cell, in twips
    QTest::addColumn<QByteArray>("font");
    QTest::addColumn<bool>("mergedAbove"); // a row above of all the cells merged into one
    QTest::newRow("seventy cells merged above") << 70 << 133 << QByteArray("\\fs22") << true;
    QTest::newRow("sixty cells of larger digits") << 60 << 150 << QByteArray("\\fs24") << false;
    QTest::newRow("forty cells") << 40 << 230 << QByteArray("\\fs20") << false;
}

void TestRtfTables::narrowCellsStayWithinTheText()
{
    QFETCH(int, cells);
    QFETCH(int, width);
    QFETCH(QByteArray, font);
    QFETCH(bool, mergedAbove);
    QByteArray rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\froman Times New Roman;}}"
                     "\\paperw12240\\paperh15840\\margl1440\\margr1440\n\\pard Above\\par\n";
    QList<int> edges;
    QList<QByteArray> texts, merges;
    for (int i = 0; i < cells; ++i) {
        edges.append((i + 1) * width - 108);
        texts.append(font + " " + QByteArray::number(i * 7));
        merges.append(i == 0 ? "\\trleft-108\\clmgf" : "\\clmrg");
    }
    if (mergedAbove)
        rtf += row(edges, {"\\fs22 The cells merged into one"}, merges);
    rtf += row(edges, texts, {"\\trleft-108"}) + "\\pard After\\par}";
    wp::TextDocument d;
    QVERIFY(d.loadRtf(rtf).ok());
    wp::TextDocument again;
    QVERIFY(again.loadRtf(d.toRtf()).ok());
    for (wp::TextDocument *doc : {&d, &again}) {
        doc->pageCount();
        QAbstractTextDocumentLayout *layout = doc->body()->documentLayout();
        const QRectF above = layout->blockBoundingRect(doc->body()->begin());
        qreal right = 0;
        QTextTable *t = firstTable(*doc);
        QVERIFY(t);
        for (int c = 0; c < t->columns(); ++c)
            right = std::max(
                right, layout->blockBoundingRect(t->cellAt(t->rows() - 1, c).lastCursorPosition().block()).right());
        // The last cell's text ends within the text width, and its padding with it.
        QVERIFY2(right - above.left() <= 9360 - 10, qPrintable(QString::number(right - above.left())));
        const QString text = doc->plainText();
        for (int i = 0; i < cells; ++i)
            QVERIFY2(text.contains(QString::number(i * 7)), qPrintable(QString::number(i * 7)));
    }
}

void TestRtfTables::splitRowClosedOnBothPages_data()
{
    // A row of two cells with more lines than the first page has room for, after 38 lines of text,
    // on Letter with one-inch margins, each cell with lines on the sides given. Where Writer draws
    // lines across each cell (the left from 66.5 to 282, the right from 282 to 498.5 points): the
    // row's bottom line on page 1 under its last line there, the top line of its rest on page 2 at
    // the body's top. A cell lined only below opens its rest under a line too.
    QTest::addColumn<QByteArray>("left");
    QTest::addColumn<QByteArray>("right");
    QTest::addColumn<QList<bool>>("lines"); // page 1 left, right; page 2 left, right
    const QByteArray box =
        "\\clbrdrt\\brdrs\\brdrw20\\clbrdrl\\brdrs\\brdrw20\\clbrdrb\\brdrs\\brdrw20\\clbrdrr\\brdrs\\brdrw20";
    const QByteArray topBottom = "\\clbrdrt\\brdrs\\brdrw10\\clbrdrb\\brdrs\\brdrw10";
    QTest::newRow("bordered row") << box << box << QList<bool>{true, true, true, true};
    QTest::newRow("row without lines") << QByteArray() << QByteArray() << QList<bool>{false, false, false, false};
    QTest::newRow("cells lined above and below") << topBottom << topBottom << QList<bool>{true, true, true, true};
    QTest::newRow("only the right cell boxed") << QByteArray() << box << QList<bool>{false, true, false, true};
    QTest::newRow("cells lined above") << QByteArray("\\clbrdrt\\brdrs\\brdrw10")
                                       << QByteArray("\\clbrdrt\\brdrs\\brdrw10")
                                       << QList<bool>{false, false, true, true};
    QTest::newRow("cells lined below") << QByteArray("\\clbrdrb\\brdrs\\brdrw10")
                                       << QByteArray("\\clbrdrb\\brdrs\\brdrw10")
                                       << QList<bool>{true, true, true, true};
    QTest::newRow("cells lined at the sides")
        << QByteArray("\\clbrdrl\\brdrs\\brdrw10\\clbrdrr\\brdrs\\brdrw10")
        << QByteArray("\\clbrdrl\\brdrs\\brdrw10\\clbrdrr\\brdrs\\brdrw10") << QList<bool>{false, false, false, false};
}

void TestRtfTables::splitRowClosedOnBothPages()
{
    QFETCH(QByteArray, left);
    QFETCH(QByteArray, right);
    QFETCH(QList<bool>, lines);
    QByteArray rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\froman Times New Roman;}}"
                     "\\paperw12240\\paperh15840\\margl1440\\margr1440\\margt1440\\margb1440\n";
    for (int i = 1; i <= 38; ++i)
        rtf += "\\pard\\f0\\fs24 Filler line " + QByteArray::number(i) + ".\\par\n";
    rtf += "\\trowd\\trgaph108\\trleft0" + left + "\\cellx4320" + right + "\\cellx8640\n";
    for (const char *side : {"Left", "Right"}) {
        rtf += "\\pard\\intbl\\f0\\fs24 ";
        for (int i = 1; i <= 15; ++i)
            rtf += QByteArray(side) + " cell line " + QByteArray::number(i) + "\\par ";
        rtf += QByteArray(side) + " end\\cell\n";
    }
    rtf += "\\row\\pard\\f0\\fs24 After the table.\\par}";
    wp::TextDocument d;
    QVERIFY(d.loadRtf(rtf).ok());
    QCOMPARE(wp::PageRenderer(d).pageCount(), 2);
    // Each cell's line, a point in from its ends, where Writer draws them: page 1 ends the row
    // with a line at 707.25 (its last line of text above it), page 2 opens it at 72.
    const QList<QPair<qreal, qreal>> cells = {{67.5, 281}, {283.5, 497.5}};
    const QImage first = drawnPage(d, 1);
    const QImage second = drawnPage(d, 2);
    const auto footInk = [&](qreal from, qreal to) {
        qreal foot = 0;
        for (qreal y = 700; y < 722; y += 1)
            foot = std::max(foot, inkAcross(first, from, to, y, y + 1));
        return foot;
    };
    for (int c = 0; c < 2; ++c) {
        const auto [from, to] = cells[c];
        // The first three points on their own: the line starts where the cell does.
        for (const qreal end : {from + 3, to}) {
            const qreal foot = footInk(from, end);
            QVERIFY2(lines[c] ? foot > 0.95 : foot < 0.5, qPrintable(QStringLiteral("cell %1: %2").arg(c).arg(foot)));
            const qreal top = inkAcross(second, from, end, 71, 74);
            QVERIFY2(lines[2 + c] ? top > 0.95 : top < 0.5, qPrintable(QStringLiteral("cell %1: %2").arg(c).arg(top)));
        }
        // Below it, the row's text: no other full-width line until the row ends.
        QVERIFY(inkAcross(second, from, to, 76, 170) < 0.5);
    }
}

void TestRtfTables::rowsClosedAtPageFoot_data()
{
    // Tables of two cells a row after 30 lines of text, on Letter with one-inch margins, saved by
    // Writer, whose rows go on at the next page. Where Writer draws the lines across the first
    // cell between `from` and `to` (points from the paper's top; each line's top and width, from
    // its PDF): the last row on a page is closed under its text by its cells' bottom lines, as a
    // row ending there; cells with no bottom line leave it open. Below that line the page is blank
    // down to the body's foot (720): the cells' side lines end there too.
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("page");
    QTest::addColumn<qreal>("from");
    QTest::addColumn<qreal>("to");
    QTest::addColumn<QList<qreal>>("tops");
    QTest::addColumn<qreal>("width");
    QTest::addColumn<qreal>("dy"); // how far ours may stand off Writer's
    QTest::newRow("boxed rows") << QStringLiteral("rows-lined-foot.rtf") << 1 << 705.0 << 720.0 << QList<qreal>{714.75}
                                << 0.5 << 0.2;
    QTest::newRow("cells lined only above")
        << QStringLiteral("rows-lined-foot-above.rtf") << 1 << 705.0 << 720.0 << QList<qreal>{} << 0.5 << 0.2;
    QTest::newRow("cells lined only below")
        << QStringLiteral("rows-lined-foot-below.rtf") << 1 << 705.0 << 720.0 << QList<qreal>{714.25} << 0.5 << 0.2;
    QTest::newRow("two-point lines above and below")
        << QStringLiteral("rows-lined-foot-thick.rtf") << 1 << 695.0 << 720.0 << QList<qreal>{707.25} << 2.0 << 0.2;
    QTest::newRow("a row of three lines last")
        << QStringLiteral("rows-lined-foot-tall.rtf") << 1 << 690.0 << 720.0 << QList<qreal>{713.75} << 0.5 << 0.2;
    // A row split after its second line, and after its first: closed alike under that line.
    QTest::newRow("split row") << QStringLiteral("rows-lined-foot-split.rtf") << 1 << 690.0 << 720.0
                               << QList<qreal>{714.25} << 0.5 << 0.2;
    QTest::newRow("row split after its first line")
        << QStringLiteral("rows-lined-foot-split-one.rtf") << 1 << 705.0 << 720.0 << QList<qreal>{714.75} << 0.5 << 0.2;
    // A row of 70 lines: its second part fills page 2. Ours opens that part half a point higher
    // than Writer (its text at the body's top, under its top line), so its foot is too.
    QTest::newRow("row across a whole page")
        << QStringLiteral("rows-lined-foot-long.rtf") << 2 << 690.0 << 720.0 << QList<qreal>{707.25} << 0.5 << 0.6;
    // The next page opens the row moved there under the line between it and the row above, whole:
    // the row's own top line, or the bottom line of the row above where it has none.
    QTest::newRow("boxed rows, the next page")
        << QStringLiteral("rows-lined-foot.rtf") << 2 << 70.0 << 80.0 << QList<qreal>{72.0} << 0.5 << 0.2;
    QTest::newRow("cells lined only above, the next page")
        << QStringLiteral("rows-lined-foot-above.rtf") << 2 << 70.0 << 80.0 << QList<qreal>{72.0} << 0.5 << 0.2;
    QTest::newRow("cells lined only below, the next page")
        << QStringLiteral("rows-lined-foot-below.rtf") << 2 << 70.0 << 80.0 << QList<qreal>{72.0} << 0.5 << 0.2;
    QTest::newRow("two-point lines, the next page")
        << QStringLiteral("rows-lined-foot-thick.rtf") << 2 << 70.0 << 80.0 << QList<qreal>{72.0} << 2.0 << 0.2;
}

void TestRtfTables::rowsClosedAtPageFoot()
{
    QFETCH(QString, file);
    QFETCH(int, page);
    QFETCH(qreal, from);
    QFETCH(qreal, to);
    QFETCH(QList<qreal>, tops);
    QFETCH(qreal, width);
    QFETCH(qreal, dy);
    wp::TextDocument d;
    QVERIFY(d.loadRtf(testing::fixtureBytes(QStringLiteral("writer/") + file)).ok());
    const QList<QPair<qreal, qreal>> lines = linesAcross(d, page, 75, 270, from, to);
    QString where;
    for (const auto &l : lines)
        where += QStringLiteral(" %1-%2").arg(l.first).arg(l.second);
    QVERIFY2(lines.size() == tops.size(), qPrintable(where));
    qreal blank = from;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QVERIFY2(qAbs(lines[i].first - tops[i]) <= dy, qPrintable(where));
        QVERIFY2(qAbs(lines[i].second - lines[i].first - width) <= 0.125, qPrintable(where));
        blank = lines[i].second + 0.5;
    }
    // At the page's foot, nothing under the row's foot, across the table and past its sides.
    if (to < 720)
        return;
    if (tops.isEmpty())
        blank = 716;
    QCOMPARE(inkAcross(drawnPage(d, page), 60, 552, blank, 719.5), 0.0);
}

// The widest dark run on a pixel row from `top` to `bottom` (points) of a page drawn by drawnPage:
// its left and right ends in points; (-1, -1) where there is none.
static QPair<qreal, qreal> widestLineAcross(const QImage &img, qreal top, qreal bottom)
{
    QPair<qreal, qreal> widest(-1, -1);
    for (int y = qFloor(top * 2); y <= qCeil(bottom * 2) && y < img.height(); ++y) {
        for (int x = 0; x < img.width(); ++x) {
            if (qGray(img.pixel(x, y)) >= 160)
                continue;
            const int from = x;
            while (x < img.width() && qGray(img.pixel(x, y)) < 160)
                ++x;
            if ((x - from) / 2.0 > widest.second - widest.first)
                widest = {from / 2.0, x / 2.0};
        }
    }
    return widest;
}

void TestRtfTables::rowLinesAtPageEdgesSpanTheTable_data()
{
    // The lines that close a table's last row on a page and open it on the next reach across the
    // table as Writer draws them, from its left edge to its right, whatever the cells' padding:
    // the boxed rows with left and right padding in their cells and none in the row (Writer's PDF:
    // every line from 71.5 to 498.5 points; without the padding, 66 to 498.5).
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("page");
    QTest::addColumn<qreal>("top");
    QTest::addColumn<qreal>("bottom");
    QTest::addColumn<qreal>("left");
    QTest::addColumn<qreal>("right");
    QTest::newRow("padded cells, the page's foot")
        << QStringLiteral("rows-lined-foot-padded.rtf") << 1 << 708.0 << 716.0 << 71.5 << 498.5;
    QTest::newRow("padded cells, the next page's top")
        << QStringLiteral("rows-lined-foot-padded.rtf") << 2 << 71.5 << 73.0 << 71.5 << 498.5;
    QTest::newRow("unpadded cells, the page's foot")
        << QStringLiteral("rows-lined-foot.rtf") << 1 << 708.0 << 716.0 << 66.0 << 498.5;
}

void TestRtfTables::rowLinesAtPageEdgesSpanTheTable()
{
    QFETCH(QString, file);
    QFETCH(int, page);
    QFETCH(qreal, top);
    QFETCH(qreal, bottom);
    QFETCH(qreal, left);
    QFETCH(qreal, right);
    wp::TextDocument d;
    QVERIFY(d.loadRtf(testing::fixtureBytes(QStringLiteral("writer/") + file)).ok());
    const QPair<qreal, qreal> line = widestLineAcross(drawnPage(d, page), top, bottom);
    const QString where = QStringLiteral("drawn from %1 to %2").arg(line.first).arg(line.second);
    QVERIFY2(qAbs(line.first - left) <= 1 && qAbs(line.second - right) <= 1, qPrintable(where));
}

void TestRtfTables::textAfterLastParagraphOfCell_data()
{
    // What follows a cell's last \par is a paragraph of the cell, as Writer reads it: pandoc ends
    // every cell so, and the saved file gives Writer the same cells.
    QTest::addColumn<QByteArray>("cell");
    QTest::addColumn<QStringList>("paragraphs");
    QTest::newRow("text ending at the cell") << QByteArray("A1\\cell") << QStringList{"A1"};
    QTest::newRow("text and an ended paragraph") << QByteArray("A1\\par\\cell") << QStringList{"A1", ""};
    QTest::newRow("as pandoc writes a cell") << QByteArray("{A1\\par}\\cell") << QStringList{"A1", ""};
    QTest::newRow("two paragraphs ended") << QByteArray("A1\\par\\par\\cell") << QStringList{"A1", "", ""};
    QTest::newRow("two paragraphs") << QByteArray("A1\\par B1\\cell") << QStringList{"A1", "B1"};
    QTest::newRow("an empty cell") << QByteArray("\\cell") << QStringList{""};
    QTest::newRow("an empty paragraph ended") << QByteArray("\\par\\cell") << QStringList{"", ""};
}

void TestRtfTables::textAfterLastParagraphOfCell()
{
    QFETCH(QByteArray, cell);
    QFETCH(QStringList, paragraphs);
    const QByteArray rtf = "{\\rtf1\\ansi\\trowd\\trgaph108\\cellx3000\\cellx6000\\pard\\intbl " + cell +
                           "\\pard\\intbl B\\cell\\row\\pard After\\par}";
    wp::TextDocument d;
    QVERIFY(d.loadRtf(rtf).ok());
    const QList<QStringList> expected{paragraphs, QStringList{"B"}};
    QCOMPARE(cellParagraphs(d), expected);
    wp::TextDocument again;
    QVERIFY(again.loadRtf(d.toRtf()).ok());
    QCOMPARE(cellParagraphs(again), expected);
    QCOMPARE(again.toRtf(), d.toRtf());
}

void TestRtfTables::cellEndingInEmptyParagraphLaidOut()
{
    // Writer puts the second row 28.4 points below the first where the first cell ends in
    // "A1\par\cell" (A1 at 71.8, A2 at 100.2): two lines of 12-point Times and the row's line.
    const QByteArray rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\froman Times New Roman;}}"
                           "\\trowd\\trgaph108\\clbrdrb\\brdrs\\cellx3000\\clbrdrb\\brdrs\\cellx6000"
                           "\\pard\\intbl\\f0\\fs24 A1\\par\\cell B1\\cell\\row"
                           "\\trowd\\trgaph108\\clbrdrb\\brdrs\\cellx3000\\clbrdrb\\brdrs\\cellx6000"
                           "\\pard\\intbl\\f0\\fs24 A2\\cell B2\\cell\\row\\pard\\f0\\fs24 After\\par}";
    wp::TextDocument d;
    QVERIFY(d.loadRtf(rtf).ok());
    wp::PageRenderer(d).pageCount();
    QTextTable *t = firstTable(d);
    QVERIFY(t);
    const qreal apart = textSpan(d, t->cellAt(1, 0)).first - textSpan(d, t->cellAt(0, 0)).first;
    QVERIFY2(std::abs(apart - 28.4 * 20) <= 40, qPrintable(QString::number(apart / 20)));
}

void TestRtfTables::zeroWidthTableStaysBlank()
{
    // A row whose only cell ends where it starts: Writer shows a blank line and none of its text.
    const QByteArray rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\froman Times New Roman;}}"
                           "\\paperw12240\\paperh15840\\margl1440\\margr1440\\margt1440\\margb1440"
                           "\\pard\\f0\\fs24 Before.\\par"
                           "\\trowd\\trgaph108\\trleft0\\cellx0\\pard\\plain\\intbl ZeroW\\cell\\row"
                           "\\pard\\f0\\fs24 After.\\par}";
    wp::TextDocument d;
    QVERIFY(d.loadRtf(rtf).ok());
    QVERIFY(d.plainText().contains(QStringLiteral("ZeroW")));
    const QByteArray written = d.toRtf();
    QCOMPARE(rowEdges(written), (QList<QList<int>>{{0}}));
    wp::TextDocument again;
    QVERIFY(again.loadRtf(written).ok());
    QCOMPARE(again.plainText(), d.plainText());
    for (wp::TextDocument *doc : {&d, &again}) {
        const QImage page = drawnPage(*doc, 1);
        QTextTable *t = firstTable(*doc);
        QVERIFY(t);
        const QRectF cell = doc->body()->documentLayout()->frameBoundingRect(t);
        // Body coordinates in twips; the page's are points from the paper's edge.
        const qreal top = 72 + cell.top() / 20, bottom = 72 + cell.bottom() / 20;
        QCOMPARE(inkAcross(page, 72, 540, top + 1, bottom - 1), 0.0);
        QVERIFY(inkAcross(page, 72, 540, bottom, bottom + 14) > 0); // "After." is drawn
    }
}

QTEST_MAIN(TestRtfTables)
void TestRtfTables::lineUnderRowClearsNextRow_data()
{
    // A header row lined below, as pandoc writes one, over a row of 12-point text at the top of a
    // Letter page. Where Writer puts the next row's capitals, in points below the top of the line:
    // the font's line gap goes above each line's text, so the line stays clear of it.
    QTest::addColumn<QByteArray>("font");
    QTest::addColumn<qreal>("gap");
    QTest::newRow("Helvetica") << QByteArray("Helvetica") << 2.75;
    QTest::newRow("Courier") << QByteArray("Courier") << 3.0;
    QTest::newRow("Times") << QByteArray("Times") << 3.0;
}

void TestRtfTables::lineUnderRowClearsNextRow()
{
    QFETCH(QByteArray, font);
    QFETCH(qreal, gap);
    const QByteArray rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss " + font +
                           ";}}\\paperw12240\\paperh15840\\margl1440\\margr1440\\margt1440\\margb1440\n"
                           "\\trowd\\trgaph120\\clbrdrb\\brdrs\\cellx2160\\clbrdrb\\brdrs\\cellx4320"
                           "\\pard\\intbl\\f0\\fs24 Item\\cell Year\\cell\\row\n"
                           "\\trowd\\trgaph120\\cellx2160\\cellx4320\\pard\\intbl\\f0\\fs24 Sales\\cell "
                           "HEEH\\cell\\row\\pard\\f0\\fs24 After\\par}";
    wp::TextDocument d;
    QVERIFY(d.loadRtf(rtf).ok());
    const QImage page = drawnPage(d, 1);
    // The first pixel row dark across the first cell is the line; the next with ink, the text.
    qreal line = -1, text = -1;
    for (qreal y = 72; y < 130 && text < 0; y += 0.5) {
        const qreal ink = inkAcross(page, 70, 100, y, y);
        if (line < 0 && ink > 0.9)
            line = y;
        else if (line >= 0 && y > line + 0.75 && ink > 0)
            text = y;
    }
    QVERIFY2(line > 0 && text > 0, qPrintable(QStringLiteral("line %1, text %2").arg(line).arg(text)));
    QVERIFY2(std::abs(text - line - gap) <= 0.75,
             qPrintable(QStringLiteral("text %1 below the line").arg(text - line)));
}

void TestRtfTables::doubleLinesKept_data()
{
    // The words before each of a row's two \cellx, with each cell's lines as read: the sides, and
    // the sides drawn double. A total row lined once above and twice below is how a statement ends.
    QTest::addColumn<QByteArray>("rowWords");
    QTest::addColumn<QList<QByteArray>>("cellWords");
    QTest::addColumn<QList<int>>("sides");
    QTest::addColumn<QList<int>>("doubled");
    // The width in twips of each cell's lines, left, right, top, bottom (of each line of a double).
    QTest::addColumn<QList<QList<int>>>("widths");
    constexpr int T = wp::FrameTop, B = wp::FrameBottom, L = wp::FrameLeft, R = wp::FrameRight;
    const QByteArray dbl = "\\brdrdb\\brdrw10", one = "\\brdrs\\brdrw10";
    QTest::newRow("double above and below")
        << QByteArray() << QList<QByteArray>{"\\clbrdrt" + dbl + "\\clbrdrb" + dbl, QByteArray()}
        << QList<int>{T | B, 0} << QList<int>{T | B, 0} << QList<QList<int>>{{0, 0, 10, 10}, {0, 0, 0, 0}};
    QTest::newRow("a total: once above, twice below")
        << QByteArray()
        << QList<QByteArray>{"\\clbrdrt" + one + "\\clbrdrb" + dbl, "\\clbrdrt" + one + "\\clbrdrb" + dbl}
        << QList<int>{T | B, T | B} << QList<int>{B, B} << QList<QList<int>>{{0, 0, 10, 10}, {0, 0, 10, 10}};
    QTest::newRow("widths of their own, the width first")
        << QByteArray()
        << QList<QByteArray>{"\\clbrdrt\\brdrdb\\brdrw20\\brdrcf1\\clbrdrb\\brdrw5\\brdrdb",
                             "\\clbrdrl\\brdrs\\brdrw30"}
        << QList<int>{T | B, L} << QList<int>{T | B, 0} << QList<QList<int>>{{0, 0, 20, 5}, {30, 0, 0, 0}};
    QTest::newRow("the last line word of a side holds")
        << QByteArray() << QList<QByteArray>{"\\clbrdrb\\brdrdb\\brdrs", "\\clbrdrb\\brdrs\\brdrdb"} << QList<int>{B, B}
        << QList<int>{0, B} << QList<QList<int>>{{0, 0, 0, 15}, {0, 0, 0, 15}};
    QTest::newRow("no line takes a double line off")
        << QByteArray() << QList<QByteArray>{"\\clbrdrb" + dbl + "\\clbrdrb\\brdrnone", "\\clbrdrl" + dbl}
        << QList<int>{0, L} << QList<int>{0, L} << QList<QList<int>>{{0, 0, 0, 0}, {10, 0, 0, 0}};
    // Writer draws none of the lines a row gives all its cells, single or double; they are kept
    // through save all the same.
    QTest::newRow("the row's double lines reach no cell")
        << "\\trbrdrt\\brdrdb\\brdrw15\\trbrdrb" + dbl + "\\trbrdrl" + one + "\\trbrdrr" + one + "\\trbrdrv" + dbl
        << QList<QByteArray>{QByteArray(), QByteArray()} << QList<int>{0, 0} << QList<int>{0, 0}
        << QList<QList<int>>{{0, 0, 0, 0}, {0, 0, 0, 0}};
    QTest::newRow("a cell's own line beside the row's")
        << QByteArray("\\trbrdrb\\brdrdb\\brdrw20") << QList<QByteArray>{"\\clbrdrb" + one, QByteArray()}
        << QList<int>{B, 0} << QList<int>{0, 0} << QList<QList<int>>{{0, 0, 0, 10}, {0, 0, 0, 0}};
    QTest::newRow("cells merged across end in the last one's line")
        << QByteArray() << QList<QByteArray>{"\\clmgf\\clbrdrr" + one, "\\clmrg\\clbrdrr\\brdrdb\\brdrw20"}
        << QList<int>{R} << QList<int>{R} << QList<QList<int>>{{0, 20, 0, 0}};
    const QByteArray boxed = "\\clbrdrt" + one + "\\clbrdrl" + one + "\\clbrdrb" + dbl + "\\clbrdrr" + one;
    QTest::newRow("boxed, double below") << QByteArray() << QList<QByteArray>{boxed, boxed}
                                         << QList<int>{T | B | L | R, T | B | L | R} << QList<int>{B, B}
                                         << QList<QList<int>>{{10, 10, 10, 10}, {10, 10, 10, 10}};
}

void TestRtfTables::doubleLinesKept()
{
    QFETCH(QByteArray, rowWords);
    QFETCH(QList<QByteArray>, cellWords);
    QFETCH(QList<int>, sides);
    QFETCH(QList<int>, doubled);
    QFETCH(QList<QList<int>>, widths);
    const QByteArray rtf = "{\\rtf1\\ansi{\\colortbl;\\red0\\green0\\blue0;}\\trowd\\trgaph108" + rowWords +
                           cellWords[0] + "\\cellx3000" + cellWords[1] +
                           "\\cellx6000\\pard\\intbl a\\cell b\\cell\\row\\pard After\\par}";
    const auto lineWidths = [](const wp::TextDocument &doc) {
        QList<QList<int>> all;
        QTextTable *t = firstTable(doc);
        for (int c = 0; t && c < t->columns(); ++c) {
            const QTextTableCell cell = t->cellAt(0, c);
            if (cell.column() != c || cell.format().boolProperty(wp::RowEndFillerProperty))
                continue;
            const QTextTableCellFormat f = cell.format().toTableCellFormat();
            QList<int> w;
            for (const int side : {wp::FrameLeft, wp::FrameRight, wp::FrameTop, wp::FrameBottom})
                w.append(wp::cellBorderSides(f) & side ? wp::cellLineWidth(f, side) : 0);
            all.append(w);
        }
        return all;
    };
    // The sides of each cell whose line is double, and whose layout draws it so.
    const auto doubles = [](const wp::TextDocument &doc) {
        QList<int> all;
        QTextTable *t = firstTable(doc);
        for (int c = 0; t && c < t->columns(); ++c) {
            const QTextTableCell cell = t->cellAt(0, c);
            if (cell.column() != c || cell.format().boolProperty(wp::RowEndFillerProperty))
                continue;
            const QTextTableCellFormat f = cell.format().toTableCellFormat();
            const wp::BorderLines lines = wp::borderLines(f);
            int sides = 0;
            for (const int side : {wp::FrameLeft, wp::FrameRight, wp::FrameTop, wp::FrameBottom}) {
                if (!(wp::cellBorderSides(f) & side) ||
                    lines[size_t(wp::cellSideIndex(side))].kind != wp::BorderKind::Double)
                    continue;
                sides |= side;
                const auto style = side == wp::FrameLeft    ? f.leftBorderStyle()
                                   : side == wp::FrameRight ? f.rightBorderStyle()
                                   : side == wp::FrameTop   ? f.topBorderStyle()
                                                            : f.bottomBorderStyle();
                if (style != QTextFrameFormat::BorderStyle_Double)
                    sides |= 1 << 8; // a double line drawn single fails the comparison
            }
            all.append(sides);
        }
        return all;
    };
    wp::TextDocument d;
    QVERIFY(d.loadRtf(rtf).ok());
    QCOMPARE(cellSides(d), QList<QList<int>>{sides});
    QCOMPARE(doubles(d), doubled);
    QCOMPARE(lineWidths(d), widths);
    // Written back as read: Writer reads the lines again from the words written.
    const QByteArray written = d.toRtf();
    int doubleLines = 0;
    for (const int s : doubled)
        doubleLines += qPopulationCount(uint(s));
    QCOMPARE(int(written.count("\\brdrdb")), doubleLines + int(rowWords.count("\\brdrdb")));
    QCOMPARE(written.count("\\trbrdr"), rowWords.count("\\trbrdr"));
    wp::TextDocument again;
    QVERIFY(again.loadRtf(written).ok());
    QCOMPARE(cellSides(again), QList<QList<int>>{sides});
    QCOMPARE(doubles(again), doubled);
    QCOMPARE(lineWidths(again), widths);
}

void TestRtfTables::rowLinesKeptAsRead_data()
{
    // The lines a row gives all its cells, in the order they are written; the side each one's
    // line is kept on, and the kind, width and colour of it (colour by its number in the table:
    // 1 red, 2 blue).
    QTest::addColumn<QByteArray>("rowWords");
    QTest::addColumn<int>("sides");
    QTest::addColumn<QList<int>>("kinds");  // by rowLineIndex, -1 where the side has none
    QTest::addColumn<QList<int>>("widths"); // alike
    QTest::addColumn<QList<int>>("colors"); // alike, 0 for the automatic colour
    using K = wp::BorderKind;
    constexpr int T = wp::FrameTop, B = wp::FrameBottom, L = wp::FrameLeft, R = wp::FrameRight;
    constexpr int H = wp::kRowInnerHorizontal, V = wp::kRowInnerVertical;
    QTest::newRow("outer sides of their own kinds and colours")
        << QByteArray("\\trbrdrt\\brdrdot\\brdrw15\\brdrcf1\\trbrdrl\\brdrs\\brdrw10\\trbrdrb\\brdrdb\\brdrw20"
                      "\\brdrcf2\\trbrdrr\\brdrdash\\brdrw5")
        << (T | L | B | R) << QList<int>{int(K::Single), int(K::Dashed), int(K::Dotted), int(K::Double), -1, -1}
        << QList<int>{10, 5, 15, 20, -1, -1} << QList<int>{0, 0, 1, 2, -1, -1};
    QTest::newRow("the lines between cells across and down")
        << QByteArray("\\trbrdrh\\brdrs\\brdrw10\\brdrcf2\\trbrdrv\\brdrtnthsg\\brdrw30") << (H | V)
        << QList<int>{-1, -1, -1, -1, int(K::Single), int(K::ThinThickSmall)} << QList<int>{-1, -1, -1, -1, 10, 30}
        << QList<int>{-1, -1, -1, -1, 2, 0};
    QTest::newRow("across only: neither top nor bottom")
        << QByteArray("\\trbrdrh\\brdrdb\\brdrw10") << H << QList<int>{-1, -1, -1, -1, int(K::Double), -1}
        << QList<int>{-1, -1, -1, -1, 10, -1} << QList<int>{-1, -1, -1, -1, 0, -1};
    QTest::newRow("a line without a width stays without")
        << QByteArray("\\trbrdrb\\brdrhair\\trbrdrv\\brdrs") << (B | V)
        << QList<int>{-1, -1, -1, int(K::Hairline), -1, int(K::Single)} << QList<int>{-1, -1, -1, 0, -1, 0}
        << QList<int>{-1, -1, -1, 0, -1, 0};
}

void TestRtfTables::rowLinesKeptAsRead()
{
    QFETCH(QByteArray, rowWords);
    QFETCH(int, sides);
    QFETCH(QList<int>, kinds);
    QFETCH(QList<int>, widths);
    QFETCH(QList<int>, colors);
    const QList<QColor> table = {QColor(), QColor(255, 0, 0), QColor(0, 0, 255)};
    const QByteArray rtf =
        "{\\rtf1\\ansi{\\colortbl;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}\\trowd\\trgaph108" + rowWords +
        "\\cellx3000\\cellx6000\\pard\\intbl a\\cell b\\cell\\row\\pard After\\par}";
    const auto rowLinesOf = [](const wp::TextDocument &doc) {
        QTextTable *t = firstTable(doc);
        return t ? wp::rowLines(t->cellAt(0, 0).format()) : wp::RowLines();
    };
    // The row's words of a file, each colour word left out (its number is the writer's own).
    const auto rowWordsOf = [](const QByteArray &file) {
        QByteArray words;
        static const QRegularExpression row(QStringLiteral(R"(\\trbrdr[a-z](\\brdr[a-z]+-?\d*)+)"));
        for (auto it = row.globalMatch(QString::fromLatin1(file)); it.hasNext();)
            words += it.next().captured().toLatin1();
        return QString::fromLatin1(words).remove(QRegularExpression(QStringLiteral(R"(\\brdrcf\d+)"))).toLatin1();
    };
    wp::TextDocument d;
    QVERIFY(d.loadRtf(rtf).ok());
    const wp::RowLines read = rowLinesOf(d);
    QCOMPARE(read.sides, sides);
    for (const int side : {int(wp::FrameLeft), int(wp::FrameRight), int(wp::FrameTop), int(wp::FrameBottom),
                           wp::kRowInnerHorizontal, wp::kRowInnerVertical}) {
        const size_t i = size_t(wp::rowLineIndex(side));
        if (kinds[qsizetype(i)] < 0) {
            QVERIFY(!(read.sides & side));
            continue;
        }
        QCOMPARE(int(read.lines[i].kind), kinds[qsizetype(i)]);
        QCOMPARE(read.lines[i].width, widths[qsizetype(i)]);
        QCOMPARE(read.lines[i].color, table[colors[qsizetype(i)]]);
    }
    // No cell draws them, as Writer draws none.
    QCOMPARE(cellSides(d), (QList<QList<int>>{{0, 0}}));
    // Written back word for word, and read again alike.
    const QByteArray written = d.toRtf();
    QCOMPARE(rowWordsOf(written), rowWordsOf(rowWords));
    wp::TextDocument again;
    QVERIFY(again.loadRtf(written).ok());
    QCOMPARE(rowLinesOf(again), read);
}

void TestRtfTables::linesWhereWriterPutsThem_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("pages");
    // Writer's places in points, from its PDF of the file, and how far ours may stand off.
    QTest::addColumn<QList<testing::WriterWord>>("words");
    QTest::addColumn<double>("dy");
    // Rows lined twice above and below next to cells lined once, a total row, a paragraph framed
    // twice and, at the foot of the first page, a row Writer splits after its fourth line. Each
    // double line adds its three line widths to the row.
    QTest::newRow("double lines")
        << QStringLiteral("double-borders.rtf") << 2
        << QList<testing::WriterWord>{{1, "Start.", 1, 72.1, 71.8},    {1, "A1", 1, 72.1, 87.1},
                                      {1, "A4", 1, 72.1, 133.0},       {1, "A4", 2, 222.1, 133.0},
                                      {1, "Between.", 1, 72.1, 148.3}, {1, "Sales", 1, 72.1, 162.6},
                                      {1, "Total", 1, 72.1, 177.9},    {1, "Para.", 1, 72.1, 193.2},
                                      {1, "double.", 1, 111.7, 208.5}, {1, "After.", 1, 72.1, 223.8},
                                      {1, "B1", 1, 72.1, 597.9},       {1, "B4", 1, 72.1, 643.8},
                                      {1, "Tall", 1, 72.1, 659.1},     {1, "four", 1, 222.1, 700.5}}
        << 1.0;
    // The split row's rest opens 1.3 points higher than Writer's: its text starts at the body's top
    // with its top line drawn over it.
    QTest::newRow("double lines, the split row's rest") << QStringLiteral("double-borders.rtf") << 2
                                                        << QList<testing::WriterWord>{{2, "five", 1, 222.1, 73.3},
                                                                                      {2, "eight", 1, 222.1, 114.7},
                                                                                      {2, "C1", 1, 72.1, 130.0},
                                                                                      {2, "End.", 1, 72.1, 175.9}}
                                                        << 2.0;
    // Tables lined twice with lines of 0.5, 1, 0.25 and 2 points (\brdrw10, 20, 5, 40), once with
    // 1.5 points, once above and twice below, then a paragraph framed twice.
    QTest::newRow("line widths")
        << QStringLiteral("line-widths.rtf") << 1
        << QList<testing::WriterWord>{{1, "T0", 1, 72.1, 85.6},      {1, "R01", 1, 72.1, 116.2},
                                      {1, "T1", 1, 72.1, 146.8},     {1, "R11", 1, 72.1, 180.4},
                                      {1, "T2", 1, 72.1, 214.0},     {1, "R21", 1, 72.1, 243.1},
                                      {1, "T3", 1, 72.1, 272.2},     {1, "R31", 1, 72.1, 302.8},
                                      {1, "T4", 1, 72.1, 333.4},     {1, "R41", 1, 72.1, 363.0},
                                      {1, "T5", 1, 72.1, 393.6},     {1, "R51", 1, 72.1, 433.2},
                                      {1, "R51", 2, 222.1, 433.2},   {1, "Para", 1, 72.1, 472.8},
                                      {1, "Framed", 1, 72.1, 488.1}, {1, "After", 1, 72.1, 503.4}}
        << 1.0;
}

void TestRtfTables::linesWhereWriterPutsThem()
{
    QFETCH(QString, file);
    QFETCH(int, pages);
    QFETCH(QList<testing::WriterWord>, words);
    QFETCH(double, dy);
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QSKIP("poppler-utils is not installed");
    wp::TextDocument d;
    QVERIFY(d.loadRtf(testing::fixtureBytes(file)).ok());
    const QString off = testing::differsFromWriter(d, pages, words, 1, dy);
    QVERIFY2(off.isEmpty(), qPrintable(off));
}

void TestRtfTables::splitRowRestUnderItsTopLine_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("removed"); // paragraphs of text taken out at the top once laid out
    QTest::addColumn<int>("pages");
    // A row of two cells of a hundred one-line paragraphs after 40 lines of text, on Letter with
    // one-inch margins, the cells lined half a point wide at the sides and below and with the top
    // line given: Writer splits it after its sixth paragraph and again after the 52nd and the 98th,
    // and opens each rest under the cells' whole top line, as many lines on each page. Writer's
    // places in points, from its PDF of the file (its words stand 0.2 points above ours: a rest
    // half a point too high is off by 0.3).
    QTest::addColumn<QList<testing::WriterWord>>("words");
    const auto words = [](double first, double last, double end) {
        return QList<testing::WriterWord>{{1, "L6", 1, 72.1, last},           {2, "L7", 1, 72.1, first},
                                          {2, "R7", 1, 288.1, first},         {2, "L52", 1, 72.1, last},
                                          {3, "L53", 1, 72.1, first},         {3, "R98", 1, 288.1, last},
                                          {4, "L100", 1, 72.1, first + 13.8}, {4, "After.", 1, 72.1, end}};
    };
    QTest::newRow("half a point") << QStringLiteral("rows-split-top-half.rtf") << 0 << 4 << words(72.3, 693.3, 100.4);
    QTest::newRow("a point and a half") << QStringLiteral("rows-split-top-one-half.rtf") << 0 << 4
                                        << words(73.3, 694.3, 101.4);
    QTest::newRow("two points") << QStringLiteral("rows-split-top-two.rtf") << 0 << 4 << words(73.8, 694.8, 101.9);
    // Three lines of half a point wide (\brdrdb\brdrw10).
    QTest::newRow("double line") << QStringLiteral("rows-split-top-double.rtf") << 0 << 4 << words(73.3, 694.3, 101.4);
    // A row of a short cell and one of thirteen paragraphs below a paragraph with 510 points of
    // space after it, lined half a point wide at the sides and below and with the top line given:
    // Writer splits it after the eighth paragraph and opens its rest under the whole top line.
    // (The space above the table has the pages laid out apart from the body.)
    const auto spaced = [](double last, double first) {
        return QList<testing::WriterWord>{{1, "7", 1, 323.7, last},
                                          {2, "8", 1, 323.7, first},
                                          {2, "Final", 1, 272.1, first + 55.2},
                                          {2, "After.", 1, 72.1, first + 69.5}};
    };
    QTest::newRow("half a point, below large space")
        << QStringLiteral("rows-split-top-spaced-half.rtf") << 0 << 2 << spaced(692.7, 72.3);
    QTest::newRow("a point and a half, below large space")
        << QStringLiteral("rows-split-top-spaced-one-half.rtf") << 0 << 2 << spaced(693.7, 73.3);
    QTest::newRow("two points, below large space")
        << QStringLiteral("rows-split-top-spaced-two.rtf") << 0 << 2 << spaced(694.2, 73.8);
    // Ten lines of text fewer: the row goes on ten paragraphs later, as Writer lays out that file;
    // the paragraphs that began the pages before begin none now.
    QTest::newRow("half a point, ten lines taken out")
        << QStringLiteral("rows-split-top-half.rtf") << 10 << 3
        << QList<testing::WriterWord>{
               {1, "L16", 1, 72.1, 693.3}, {2, "L17", 1, 72.1, 72.3},   {2, "R17", 1, 288.1, 72.3},
               {1, "L7", 1, 72.1, 569.1},  {2, "L62", 1, 72.1, 693.3},  {2, "L53", 1, 72.1, 569.1},
               {3, "L63", 1, 72.1, 72.3},  {3, "L100", 1, 72.1, 582.9}, {3, "After.", 1, 72.1, 597.2}};
}

void TestRtfTables::splitRowRestUnderItsTopLine()
{
    QFETCH(QString, file);
    QFETCH(int, removed);
    QFETCH(int, pages);
    QFETCH(QList<testing::WriterWord>, words);
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QSKIP("poppler-utils is not installed");
    wp::TextDocument d;
    QVERIFY(d.loadRtf(testing::fixtureBytes(QStringLiteral("writer/") + file)).ok());
    if (removed > 0) {
        QCOMPARE(wp::PageRenderer(d).pageCount(), 4);
        QTextCursor c(d.body());
        c.movePosition(QTextCursor::NextBlock, QTextCursor::KeepAnchor, removed);
        c.removeSelectedText();
    }
    const QString off = testing::differsFromWriter(d, pages, words, 1, 0.25);
    QVERIFY2(off.isEmpty(), qPrintable(off));
    // The room is the layout's: the paragraphs are written without space above.
    QVERIFY(!QString::fromLatin1(d.toRtf()).contains(QRegularExpression(QStringLiteral("\\\\sb-?[0-9]"))));
}

void TestRtfTables::rowMovedToPageTopUnderItsTopLine_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("removed"); // paragraphs of text taken out at the top once laid out
    QTest::addColumn<int>("pages");
    // Rows of two cells after 40 lines of text, on Letter with one-inch margins, each cell lined
    // half a point wide at the sides and below and with the top line given, saved by Writer: the
    // row that does not fit at the first page's foot opens the next page whole, its text under
    // that whole line (the layout's own sets it under half the line). Writer's places in points,
    // from its PDF of the file (its words stand 0.2 points above ours).
    QTest::addColumn<QList<testing::WriterWord>>("words");
    QTest::newRow("three points, rows of one line")
        << QStringLiteral("rows-moved-top-three.rtf") << 0 << 2
        << QList<testing::WriterWord>{{1, "L4.0", 1, 72.1, 694.0}, {1, "R4", 1, 288.1, 694.0},
                                      {2, "L5.0", 1, 72.1, 74.8},  {2, "R5", 1, 288.1, 74.8},
                                      {2, "L7.0", 1, 72.1, 108.4}, {2, "After.", 1, 72.1, 122.7}};
    QTest::newRow("a point and a half, rows of one line") << QStringLiteral("rows-moved-top-one-half.rtf") << 0 << 2
                                                          << QList<testing::WriterWord>{{1, "L5.0", 1, 72.1, 701.8},
                                                                                        {2, "L6.0", 1, 72.1, 73.3},
                                                                                        {2, "R6", 1, 288.1, 73.3},
                                                                                        {2, "L7.0", 1, 72.1, 88.6},
                                                                                        {2, "After.", 1, 72.1, 102.9}};
    // Rows of three lines kept on one page (\trkeep), three points above.
    QTest::newRow("three points, kept rows")
        << QStringLiteral("rows-moved-top-kept.rtf") << 0 << 2
        << QList<testing::WriterWord>{{1, "L1.2", 1, 72.1, 698.8}, {2, "L2.0", 1, 72.1, 74.8},
                                      {2, "R2", 1, 288.1, 74.8},   {2, "L2.2", 1, 72.1, 102.4},
                                      {2, "L3.0", 1, 72.1, 119.2}, {2, "After.", 1, 72.1, 161.1}};
    // Two lines of text fewer: only the last row goes on, as Writer lays out that file; the row
    // that began the page before stands on the first, under the line between the rows.
    QTest::newRow("three points, two lines taken out") << QStringLiteral("rows-moved-top-three.rtf") << 2 << 2
                                                       << QList<testing::WriterWord>{{1, "L5.0", 1, 72.1, 683.2},
                                                                                     {1, "R6", 1, 288.1, 700.0},
                                                                                     {2, "L7.0", 1, 72.1, 74.8},
                                                                                     {2, "R7", 1, 288.1, 74.8},
                                                                                     {2, "After.", 1, 72.1, 89.1}};
}

void TestRtfTables::rowMovedToPageTopUnderItsTopLine()
{
    QFETCH(QString, file);
    QFETCH(int, removed);
    QFETCH(int, pages);
    QFETCH(QList<testing::WriterWord>, words);
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QSKIP("poppler-utils is not installed");
    const QByteArray rtf = testing::fixtureBytes(QStringLiteral("writer/") + file);
    wp::TextDocument d;
    QVERIFY(d.loadRtf(rtf).ok());
    if (removed > 0) {
        QCOMPARE(wp::PageRenderer(d).pageCount(), 2);
        QTextCursor c(d.body());
        c.movePosition(QTextCursor::NextBlock, QTextCursor::KeepAnchor, removed);
        c.removeSelectedText();
    }
    const QString off = testing::differsFromWriter(d, pages, words, 1, 0.25);
    QVERIFY2(off.isEmpty(), qPrintable(off));
    // The room is the layout's: the cells are written with their padding as read, as a copy
    // never paged writes them.
    wp::TextDocument unpaged;
    QVERIFY(unpaged.loadRtf(rtf).ok());
    if (removed > 0) {
        QTextCursor c(unpaged.body());
        c.movePosition(QTextCursor::NextBlock, QTextCursor::KeepAnchor, removed);
        c.removeSelectedText();
    }
    QCOMPARE(d.toRtf(), unpaged.toRtf());
}

void TestRtfTables::rowTextUnderWidestTopLine_data()
{
    QTest::addColumn<QString>("file");
    // Writer's places in points, from its PDF of the file (its words stand 0.2 points above ours).
    QTest::addColumn<QList<testing::WriterWord>>("words");
    // Three rows of three cells lined half a point wide at the sides and below, the first with no
    // line above, the second half a point, the third three points: Writer sets the text of each
    // row at one height, under its widest line (the one under the row above, where wider).
    QList<testing::WriterWord> words{{1, "Start.", 1, 72.1, 71.8}, {1, "After.", 1, 72.1, 136.5}};
    const double rows[] = {88.6, 105.4, 122.2};
    for (int r = 0; r < 3; ++r) {
        const QString n = QString::number(r + 1);
        words << testing::WriterWord{1, "N" + n, 1, 72.1, rows[r]} << testing::WriterWord{1, "H" + n, 1, 216.1, rows[r]}
              << testing::WriterWord{1, "T" + n, 1, 360.1, rows[r]};
    }
    QTest::newRow("none, half a point, three points") << QStringLiteral("rows-mixed-top-lines.rtf") << words;
}

void TestRtfTables::rowTextUnderWidestTopLine()
{
    QFETCH(QString, file);
    QFETCH(QList<testing::WriterWord>, words);
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QSKIP("poppler-utils is not installed");
    wp::TextDocument d;
    QVERIFY(d.loadRtf(testing::fixtureBytes(QStringLiteral("writer/") + file)).ok());
    QString off = testing::differsFromWriter(d, 1, words, 1, 0.25);
    QVERIFY2(off.isEmpty(), qPrintable(off));
    // The room is the layout's: our save is read again alike, and again after an edit in a row.
    wp::TextDocument again;
    QVERIFY(again.loadRtf(d.toRtf()).ok());
    off = testing::differsFromWriter(again, 1, words, 1, 0.25);
    QVERIFY2(off.isEmpty(), qPrintable("saved: " + off));
    QTextCursor c(again.body());
    c.setPosition(again.body()->find(QStringLiteral("N2")).selectionStart());
    c.insertText(QStringLiteral("x"));
    c.deletePreviousChar();
    wp::addSpaceBetweenParagraphs(again.body());
    off = testing::differsFromWriter(again, 1, words, 1, 0.25);
    QVERIFY2(off.isEmpty(), qPrintable("edited: " + off));
}

void TestRtfTables::doubleLinesDrawnAsWriter()
{
    wp::TextDocument d;
    QVERIFY(d.loadRtf(testing::fixtureBytes(QStringLiteral("double-borders.rtf"))).ok());
    // Across the right cell: two lines half a point wide, half a point apart, where Writer draws
    // them (the first under its first row's top at 86.05 and 87.05 points, centres), closing the
    // split row under its last line on page 1 and opening its rest on page 2.
    const struct {
        int page;
        qreal top, bottom, first, second;
    } doubles[] = {{1, 84, 89, 86.05, 87.05}, {1, 713, 718, 714.75, 715.75}, {2, 71, 74.5, 72.25, 73.25}};
    for (const auto &w : doubles) {
        const QList<QPair<qreal, qreal>> lines = linesAcross(d, w.page, 225, 360, w.top, w.bottom);
        QString where;
        for (const auto &l : lines)
            where += QStringLiteral(" %1-%2").arg(l.first).arg(l.second);
        const QString what = QStringLiteral("page %1 from %2:%3").arg(w.page).arg(w.top).arg(where);
        QVERIFY2(lines.size() == 2, qPrintable(what));
        for (int i = 0; i < 2; ++i) {
            const qreal centre = (lines[i].first + lines[i].second) / 2;
            QVERIFY2(qAbs(centre - (i ? w.second : w.first)) <= 0.75, qPrintable(what));
            QVERIFY2(lines[i].second - lines[i].first <= 0.75, qPrintable(what));
        }
    }
}

// The heights of a table's rows as laid out: from each row's text top to the next row's, the
// last to the paragraph below the table, in twips.
static QList<int> laidOutRowHeights(wp::TextDocument &d)
{
    d.pageCount(); // lays the document out
    QTextTable *t = firstTable(d);
    QAbstractTextDocumentLayout *layout = d.body()->documentLayout();
    QList<qreal> tops;
    for (int r = 0; r < t->rows(); ++r)
        tops.append(layout->blockBoundingRect(d.body()->findBlock(t->cellAt(r, 0).firstPosition())).top());
    tops.append(layout->blockBoundingRect(d.body()->findBlock(t->lastPosition() + 1)).top());
    QList<int> heights;
    for (qsizetype i = 1; i < tops.size(); ++i)
        heights.append(qRound(tops[i] - tops[i - 1]));
    return heights;
}

// The \trrh of each row of a file, 0 where a row has none.
static QList<int> writtenRowHeights(const QByteArray &rtf)
{
    QList<int> rows;
    static const QRegularExpression word(QStringLiteral("\\\\(trowd|trrh)(-?\\d*)"));
    for (auto it = word.globalMatch(QString::fromLatin1(rtf)); it.hasNext();) {
        const auto m = it.next();
        if (m.captured(1) == QLatin1String("trowd"))
            rows.append(0);
        else if (!rows.isEmpty())
            rows.last() = m.captured(2).toInt();
    }
    return rows;
}

// Whether the fixture `file`, as read and as read again from our own save, has Writer's pages and
// words where Writer put them (within a point), none of the words `cut` printed: empty where so,
// else what differs.
static QString placedAsWriter(const QString &file, int pages, const QList<testing::WriterWord> &words,
                              const QStringList &cut = {})
{
    wp::TextDocument d;
    if (!d.loadRtf(testing::fixtureBytes(file)).ok())
        return file + QStringLiteral(" is not read");
    wp::TextDocument again;
    if (!again.loadRtf(d.toRtf()).ok())
        return QStringLiteral("our save is not read");
    for (wp::TextDocument *doc : {&d, &again}) {
        const QString as = doc == &d ? QStringLiteral("read: ") : QStringLiteral("saved: ");
        if (const QString off = testing::differsFromWriter(*doc, pages, words, 1, 1); !off.isEmpty())
            return as + off;
        if (cut.isEmpty())
            continue;
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("out.pdf"));
        if (!wp::PageRenderer(*doc).writePdf(pdf))
            return as + QStringLiteral("no PDF");
        for (const testing::PdfWord &w : testing::pdfWords(pdf))
            if (cut.contains(w.text))
                return as + w.text + QStringLiteral(" is printed");
    }
    return {};
}

void TestRtfTables::rowHeightsWhereWriterPutsThem_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("pages");
    // Writer's places in points, from its PDF of the file.
    QTest::addColumn<QList<testing::WriterWord>>("words");
    // Words Writer cuts off whole: none of their glyphs shows.
    QTest::addColumn<QStringList>("cut");
    // Rows at least half an inch and an inch high, with less text; exactly a quarter of an inch,
    // with three lines (the third cut off, the second in part) and half an inch with one; one row
    // as high as its text between them.
    QTest::newRow("heights") << QStringLiteral("writer/rows-heights.rtf") << 1
                             << QList<testing::WriterWord>{{1, "Alpha", 1, 71.9, 86.1},  {1, "One", 1, 71.9, 122.1},
                                                           {1, "B2", 1, 221.9, 122.1},   {1, "Gamma", 1, 71.9, 140.1},
                                                           {1, "Delta", 1, 71.9, 154.4}, {1, "D3", 1, 221.9, 168.2},
                                                           {1, "Echo", 1, 71.9, 226.4},  {1, "After", 1, 72.1, 262.4}}
                             << QStringList{QStringLiteral("Three")};
    // Right-to-left rows whose text has its font and size after \\rtlch (11-point DejaVu Sans):
    // Writer lays out the digits and Arabic words in that, but the empty cells' paragraph marks
    // and the Latin word in the document's font at 12 points, so those rows are a point taller.
    QTest::newRow("right-to-left rows with empty cells") << QStringLiteral("writer/rows-right-to-left-marks.rtf") << 1
                                                         << QList<testing::WriterWord>{{1, "0", 1, 504.2, 86.6},
                                                                                       {1, "7", 1, 504.2, 114.2},
                                                                                       {1, "Latin", 1, 485.8, 128.5},
                                                                                       {1, "End.", 1, 72.1, 157.1}}
                                                         << QStringList();
    // Rows of empty right-to-left cells: a font and size given before \\rtlch are the marks' own
    // (11-point rows), those after it, \\afs too, are not (12-point rows).
    QTest::newRow("right-to-left rows, fonts before and after the direction")
        << QStringLiteral("writer/rows-right-to-left-fonts.rtf") << 1
        << QList<testing::WriterWord>{{1, "Middle.", 1, 72.1, 97.4}, {1, "End.", 1, 72.1, 138.8}} << QStringList();
    // Rows exactly an inch high below a half-inch one at the foot of a page: the first that does
    // not fit goes to the next page whole.
    QTest::newRow("exact rows at a page foot")
        << QStringLiteral("writer/rows-foot-exact.rtf") << 2
        << QList<testing::WriterWord>{{1, "Line25", 1, 72.1, 655.8}, {1, "Row1", 1, 71.9, 672.3},
                                      {2, "Row2", 1, 71.9, 72.3},    {2, "Row3", 1, 71.9, 144.3},
                                      {2, "Row4", 1, 71.9, 216.3},   {2, "After", 1, 72.1, 288.3}}
        << QStringList();
    // The same, the row that does not fit holding more lines than it has room for: it goes to the
    // next page whole all the same, its text cut off at its foot there.
    QTest::newRow("exact row with text below its foot, at a page foot")
        << QStringLiteral("writer/rows-foot-exact-over.rtf") << 2
        << QList<testing::WriterWord>{{1, "Row1", 1, 71.6, 672.3},
                                      {2, "Row2", 1, 71.6, 72.3},
                                      {2, "Over5", 1, 71.6, 141.3},
                                      {2, "Row3", 1, 71.6, 144.3},
                                      {2, "After", 1, 72.1, 288.3}}
        << QStringList{QStringLiteral("Over6"), QStringLiteral("Over7")};
    // Such a row that fits above the page's foot stays there, though its text would run below the
    // foot: cut off at the row's foot, the next row beginning the next page.
    QTest::newRow("exact row with text below the page foot")
        << QStringLiteral("writer/rows-foot-exact-over-fits.rtf") << 2
        << QList<testing::WriterWord>{{1, "Row2", 1, 71.6, 636.3},
                                      {1, "Over5", 1, 71.6, 705.3},
                                      {2, "Row3", 1, 71.6, 72.3},
                                      {2, "After", 1, 72.1, 216.3}}
        << QStringList{QStringLiteral("Over6"), QStringLiteral("Over7")};
    // Rows exactly 30 points high with two lines of text, which fit: the row the page's foot
    // parts goes to the next page whole, though its first line would fit above the foot.
    QTest::newRow("exact row with room for its text, at a page foot")
        << QStringLiteral("writer/rows-foot-exact-fits.rtf") << 2
        << QList<testing::WriterWord>{{1, "Exact1", 1, 57.0, 680.1}, {1, "X1", 1, 256.9, 680.1},
                                      {2, "Exact2", 1, 57.0, 56.7},  {2, "X2", 1, 256.9, 56.7},
                                      {2, "Exact3", 1, 57.0, 86.7},  {2, "End", 1, 57.0, 116.7}}
        << QStringList();
    // Rows exactly 16 points high with two or three lines each: whether a row goes is told by its
    // own height. The last that ends above the page's foot stays, its text running on below the
    // row's foot; the next goes whole, though the text of the rows above ran over the edge first.
    QTest::newRow("exact rows with text below their feet, at a page foot")
        << QStringLiteral("writer/rows-foot-exact-over-last.rtf") << 2
        << QList<testing::WriterWord>{{1, "Ex2", 1, 57.0, 696.7}, {1, "Ex3", 1, 57.0, 712.7},
                                      {1, "Y3", 1, 256.9, 712.7}, {2, "Ex4", 1, 57.0, 57.5},
                                      {2, "Y4", 1, 256.9, 57.5},  {2, "Ex5", 1, 57.0, 73.5},
                                      {2, "End", 1, 57.0, 89.5}}
        << QStringList();
    // A table whose first row, exactly so high, the page's foot parts: the table goes to the next
    // page whole.
    QTest::newRow("exact first row at a page foot") << QStringLiteral("writer/rows-foot-exact-first.rtf") << 2
                                                    << QList<testing::WriterWord>{{2, "Exact0", 1, 57.0, 56.7},
                                                                                  {2, "X0", 1, 256.9, 56.7},
                                                                                  {2, "Exact1", 1, 57.0, 86.7},
                                                                                  {2, "End", 1, 57.0, 116.7}}
                                                    << QStringList();
    // A table of one-line rows whose first row has no room below the paragraph before it goes to
    // the next page. Writer leaves that row alone there where the table has thirteen rows or more,
    // the rest going on from the page after; with fewer, the rows go on below it.
    QTest::newRow("first of thirteen rows moved to the next page")
        << QStringLiteral("writer/rows-moved-thirteen.rtf") << 3
        << QList<testing::WriterWord>{{2, "Row0", 1, 57.0, 56.7},
                                      {3, "Row1", 1, 57.0, 56.7},
                                      {3, "Row2", 1, 57.0, 70.5},
                                      {3, "After", 1, 57.0, 236.1}}
        << QStringList();
    QTest::newRow("first of twelve rows moved to the next page")
        << QStringLiteral("writer/rows-moved-twelve.rtf") << 2
        << QList<testing::WriterWord>{{2, "Row0", 1, 57.0, 56.7},
                                      {2, "Row1", 1, 57.0, 70.5},
                                      {2, "Row2", 1, 57.0, 84.3},
                                      {2, "After", 1, 57.0, 236.1}}
        << QStringList();
    // A paragraph kept with the next just above a table whose first row has no room left on the
    // page: Writer takes the paragraph to the next page along with the table; two such paragraphs
    // go together.
    QTest::newRow("kept paragraph above a table moved to the next page")
        << QStringLiteral("writer/rows-keep-moved.rtf") << 2
        << QList<testing::WriterWord>{{1, "Filler48", 1, 57.0, 705.3},
                                      {2, "Heading1", 1, 57.0, 56.7},
                                      {2, "Row1", 1, 51.6, 70.5},
                                      {2, "Row3", 1, 51.6, 98.1},
                                      {2, "After", 1, 57.0, 111.9}}
        << QStringList();
    QTest::newRow("two kept paragraphs above a table moved to the next page")
        << QStringLiteral("writer/rows-keep-moved-two.rtf") << 2
        << QList<testing::WriterWord>{{1, "Filler47", 1, 57.0, 691.5},
                                      {2, "Heading1", 1, 57.0, 56.7},
                                      {2, "Heading2", 1, 57.0, 70.5},
                                      {2, "Row1", 1, 51.6, 84.3},
                                      {2, "After", 1, 57.0, 125.7}}
        << QStringList();
    // The same above a table of thirteen rows: its first row is not left alone on the next page,
    // the rows going on below it there.
    QTest::newRow("kept paragraph above thirteen rows moved to the next page")
        << QStringLiteral("writer/rows-keep-thirteen.rtf") << 2
        << QList<testing::WriterWord>{{1, "Filler48", 1, 57.0, 705.3}, {2, "Heading1", 1, 57.0, 56.7},
                                      {2, "Row1", 1, 51.6, 70.5},      {2, "Row2", 1, 51.6, 84.3},
                                      {2, "Row13", 1, 51.6, 236.1},    {2, "After", 1, 57.0, 249.9}}
        << QStringList();
    // And above a table whose first row, exactly so high, the page's foot parts.
    QTest::newRow("kept paragraph above an exact row moved to the next page")
        << QStringLiteral("writer/rows-keep-exact.rtf") << 2
        << QList<testing::WriterWord>{{1, "Filler47", 1, 57.0, 691.5},
                                      {2, "Heading1", 1, 57.0, 56.7},
                                      {2, "Row1", 1, 51.6, 70.5},
                                      {2, "Row2", 1, 51.6, 100.5},
                                      {2, "After", 1, 57.0, 144.3}}
        << QStringList();
    // Where the table's first row fits below it, the paragraph stays, the page's foot parting the
    // table after that row.
    QTest::newRow("kept paragraph above a table parted after its first row")
        << QStringLiteral("writer/rows-keep-split.rtf") << 2
        << QList<testing::WriterWord>{{1, "Heading1", 1, 57.0, 705.3},
                                      {1, "Row1", 1, 51.6, 719.1},
                                      {2, "Row2", 1, 51.6, 56.7},
                                      {2, "Row6", 1, 51.6, 111.9},
                                      {2, "After", 1, 57.0, 125.7}}
        << QStringList();
    // Nor where the foot parts the first row's own lines.
    QTest::newRow("kept paragraph above a table whose first row is parted")
        << QStringLiteral("writer/rows-keep-row-parted.rtf") << 2
        << QList<testing::WriterWord>{{1, "Heading1", 1, 57.0, 691.5}, {1, "Row1", 1, 51.6, 705.3},
                                      {1, "L1_2", 1, 51.6, 719.1},     {2, "L1_3", 1, 51.6, 56.7},
                                      {2, "Row2", 1, 51.6, 84.3},      {2, "After", 1, 57.0, 111.9}}
        << QStringList();
    // A row at least three inches high with one line of text, where less room is left on the
    // page: Writer takes it to the next page whole rather than split its empty room.
    QTest::newRow("tall row at a page foot") << QStringLiteral("writer/rows-foot-least.rtf") << 2
                                             << QList<testing::WriterWord>{{1, "First", 1, 71.9, 552.3},
                                                                           {2, "Tall", 1, 71.9, 72.3},
                                                                           {2, "Last", 1, 71.9, 288.3},
                                                                           {2, "After", 1, 72.1, 302.6}}
                                             << QStringList();
    // Rows at least and exactly taller than a page: each is cut to a page of its own.
    QTest::newRow("rows taller than a page") << QStringLiteral("writer/rows-page-tall.rtf") << 4
                                             << QList<testing::WriterWord>{{1, "Before", 1, 72.1, 71.8},
                                                                           {2, "A", 1, 72.1, 71.8},
                                                                           {2, "B", 1, 222.1, 71.8},
                                                                           {3, "C", 1, 72.1, 71.8},
                                                                           {4, "After", 1, 72.1, 71.8}}
                                             << QStringList();
}

void TestRtfTables::rowHeightsWhereWriterPutsThem()
{
    QFETCH(QString, file);
    QFETCH(int, pages);
    QFETCH(QList<testing::WriterWord>, words);
    QFETCH(QStringList, cut);
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QSKIP("poppler-utils is not installed");
    const QString off = placedAsWriter(file, pages, words, cut);
    QVERIFY2(off.isEmpty(), qPrintable(off));
}

void TestRtfTables::tablesBelowLargeSpaceWhereWriterPutsThem_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("pages");
    // Writer's places in points, from its PDF of the file.
    QTest::addColumn<QList<testing::WriterWord>>("words");
    // A paragraph with six inches of space after it, then a lined table of one-line rows: the
    // table begins below the space on the same page, the rows that do not fit there going on at
    // the next page's top without it.
    const QList<testing::WriterWord> rows{{1, "Spaced", 1, 72.1, 71.8},  {1, "Row1", 1, 72.1, 518.1},
                                          {1, "Cell1", 1, 306.1, 518.1}, {1, "Row2", 1, 72.1, 532.4},
                                          {1, "Row14", 1, 72.1, 704.0},  {2, "Row15", 1, 72.1, 72.3},
                                          {2, "Cell15", 1, 306.1, 72.3}, {2, "Row16", 1, 72.1, 86.6},
                                          {2, "Row20", 1, 72.1, 143.8},  {2, "After.", 1, 72.1, 158.1}};
    QTest::newRow("twenty rows") << QStringLiteral("writer/big-space-rows.rtf") << 2 << rows;
    QTest::newRow("twenty rows, as Writer writes them")
        << QStringLiteral("writer/big-space-rows-by-writer.rtf") << 2 << rows;
    QTest::newRow("three rows") << QStringLiteral("writer/big-space-three-rows.rtf") << 1
                                << QList<testing::WriterWord>{{1, "Row1", 1, 72.1, 518.1},
                                                              {1, "Row2", 1, 72.1, 532.4},
                                                              {1, "Row3", 1, 72.1, 546.7},
                                                              {1, "After.", 1, 72.1, 561.0}};
    // Space of 200 points after a paragraph low on the page: the first row fits below it there.
    const QList<testing::WriterWord> foot{{1, "Spaced", 1, 72.1, 485.8}, {1, "Row1", 1, 72.1, 700.1},
                                          {1, "Cell1", 1, 306.1, 700.1}, {2, "Row2", 1, 72.1, 72.3},
                                          {2, "Row3", 1, 72.1, 86.6},    {2, "After.", 1, 72.1, 100.9}};
    QTest::newRow("space nearly to the foot") << QStringLiteral("writer/big-space-near-foot.rtf") << 2 << foot;
    QTest::newRow("space nearly to the foot, as Writer writes it")
        << QStringLiteral("writer/big-space-near-foot-by-writer.rtf") << 2 << foot;
    // The same space a line lower: the first row has no room below it, and the table begins the
    // next page, at its top.
    QTest::newRow("space with no room for a row below it") << QStringLiteral("writer/big-space-row-past-foot.rtf") << 2
                                                           << QList<testing::WriterWord>{{1, "Spaced", 1, 72.1, 499.6},
                                                                                         {2, "Row1", 1, 72.1, 72.3},
                                                                                         {2, "Row3", 1, 72.1, 100.9},
                                                                                         {2, "After.", 1, 72.1, 115.2}};
    // More space than a page holds: the table begins the next page, at its top.
    QTest::newRow("space over a page") << QStringLiteral("writer/big-space-over-page.rtf") << 2
                                       << QList<testing::WriterWord>{{1, "Spaced", 1, 72.1, 71.8},
                                                                     {2, "Row1", 1, 72.1, 72.3},
                                                                     {2, "Row3", 1, 72.1, 100.9},
                                                                     {2, "After.", 1, 72.1, 115.2}};
    // The twenty rows with four lines in the thirteenth: the page's foot parts that row after its
    // second line, the rest of it opening the next page.
    const QList<testing::WriterWord> parted{
        {1, "Spaced", 1, 72.1, 71.8},   {1, "Row12", 1, 72.1, 675.4}, {1, "Row13", 1, 72.1, 689.7},
        {1, "Cell13", 1, 306.1, 689.7}, {1, "L13b", 1, 72.1, 703.5},  {2, "L13c", 1, 72.1, 72.3},
        {2, "L13d", 1, 72.1, 86.1},     {2, "Row14", 1, 72.1, 100.4}, {2, "Cell14", 1, 306.1, 100.4},
        {2, "Row15", 1, 72.1, 114.7},   {2, "After.", 1, 72.1, 200.5}};
    QTest::newRow("row parted at the foot") << QStringLiteral("writer/big-space-row-split.rtf") << 2 << parted;
    QTest::newRow("row parted at the foot, as Writer writes it")
        << QStringLiteral("writer/big-space-row-split-by-writer.rtf") << 2 << parted;
    // Space after a paragraph halfway down the page, then a table whose first row has five lines:
    // its first three lines fit below the space, the rest open the next page.
    QTest::newRow("first row parted at the foot")
        << QStringLiteral("writer/big-space-first-row-split.rtf") << 2
        << QList<testing::WriterWord>{
               {1, "Spaced", 1, 72.1, 347.8}, {1, "Row1", 1, 72.1, 672.1},  {1, "Cell1", 1, 306.1, 672.1},
               {1, "L1b", 1, 72.1, 685.9},    {1, "L1c", 1, 72.1, 699.7},   {2, "L1d", 1, 72.1, 72.3},
               {2, "L1e", 1, 72.1, 86.1},     {2, "Row2", 1, 72.1, 100.4},  {2, "Cell2", 1, 306.1, 100.4},
               {2, "Row4", 1, 72.1, 129.0},   {2, "After.", 1, 72.1, 143.3}};
    // A paragraph low on the page with six points after it: the first row's first line fits below
    // it, the rest of the row going on at the next page's top.
    QTest::newRow("small space, first row parted at the foot")
        << QStringLiteral("writer/space-first-row-split.rtf") << 2
        << QList<testing::WriterWord>{{1, "Spaced", 1, 72.1, 679.0}, {1, "Row1", 1, 72.1, 699.3},
                                      {1, "Cell1", 1, 306.1, 699.3}, {2, "L1b", 1, 72.1, 72.3},
                                      {2, "L1e", 1, 72.1, 113.7},    {2, "Row2", 1, 72.1, 128.0},
                                      {2, "Cell2", 1, 306.1, 128.0}, {2, "After.", 1, 72.1, 156.6}};
    // The same with that row kept on one page: the table begins the next page.
    QTest::newRow("small space, first row kept")
        << QStringLiteral("writer/space-first-row-kept.rtf") << 2
        << QList<testing::WriterWord>{{1, "Spaced", 1, 72.1, 679.0}, {2, "Row1", 1, 72.1, 72.3},
                                      {2, "Cell1", 1, 306.1, 72.3},  {2, "L1e", 1, 72.1, 127.5},
                                      {2, "Row2", 1, 72.1, 141.8},   {2, "After.", 1, 72.1, 170.4}};
    // Three paragraphs with a centimetre after each, then a table whose long row the page's foot
    // crosses: the space above the table leaves no room free at the foot, the row parted there
    // after its fifth line.
    QTest::newRow("spaced table, row parted at the foot")
        << QStringLiteral("writer/spaced-row-across-page.rtf") << 2
        << QList<testing::WriterWord>{{1, "Lead3", 1, 65.3, 140.8},   {1, "RowLong", 1, 65.3, 666.0},
                                      {1, "Long5", 1, 306.1, 721.2},  {2, "Long6", 1, 306.1, 56.5},
                                      {2, "Long12", 1, 306.1, 139.3}, {2, "Row37", 1, 65.3, 153.1},
                                      {2, "After.", 1, 65.3, 194.5}};
}

void TestRtfTables::tablesBelowLargeSpaceWhereWriterPutsThem()
{
    QFETCH(QString, file);
    QFETCH(int, pages);
    QFETCH(QList<testing::WriterWord>, words);
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QSKIP("poppler-utils is not installed");
    const QString off = placedAsWriter(file, pages, words);
    QVERIFY2(off.isEmpty(), qPrintable(off));
}

void TestRtfTables::caretAndClickAroundTablesBelowLargeSpace_data()
{
    QTest::addColumn<QString>("file");
    QTest::newRow("paragraph at the page's top") << QStringLiteral("writer/big-space-row-split.rtf");
    QTest::newRow("paragraph halfway down") << QStringLiteral("writer/big-space-first-row-split.rtf");
    QTest::newRow("no room for the first row") << QStringLiteral("writer/big-space-row-past-foot.rtf");
}

// The text above the space and the rows below it share a page: each word's caret place, clicked,
// gives its position back, on the page that shows it.
void TestRtfTables::caretAndClickAroundTablesBelowLargeSpace()
{
    QFETCH(QString, file);
    wp::TextDocument d;
    QVERIFY(d.loadRtf(testing::fixtureBytes(file)).ok());
    wp::PageRenderer r(d);
    const QString text = d.plainText();
    for (int pos = 0; pos < text.size(); ++pos) {
        if ((pos > 0 && !text.at(pos - 1).isSpace()) || text.at(pos).isSpace())
            continue;
        int page = 0;
        QRectF line;
        QVERIFY(r.caretPlace(pos, &page, &line));
        QCOMPARE(r.pageOfPosition(pos), page);
        QVERIFY(line.top() >= 0 && line.bottom() <= r.pageSetupOf(page).height);
        const int hit = r.bodyHitTest(page, QPointF(line.left() + 1, line.center().y()));
        QVERIFY2(hit == pos, qPrintable(QStringLiteral("%1 hit as %2 on page %3").arg(pos).arg(hit).arg(page)));
    }
}

void TestRtfTables::rowHeightsOfOurSaveInWriter_data()
{
    rowHeightsWhereWriterPutsThem_data();
}

// Writer shows our save of each file with the rows where it shows the file itself.
void TestRtfTables::rowHeightsOfOurSaveInWriter()
{
    QFETCH(QString, file);
    QFETCH(QList<testing::WriterWord>, words);
    if (testing::officeProgram().isEmpty() || QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QSKIP("LibreOffice or poppler-utils is not installed");
    wp::TextDocument d;
    QVERIFY(d.loadRtf(testing::fixtureBytes(file)).ok());
    QTemporaryDir dir;
    QFile saved(dir.filePath(QStringLiteral("saved.rtf")));
    QVERIFY(saved.open(QIODevice::WriteOnly) && saved.write(d.toRtf()) > 0);
    saved.close();
    testing::convertWithOffice(dir, QStringLiteral("pdf"), dir.path(), {saved.fileName()});
    const QList<testing::PdfWord> shown = testing::pdfWords(dir.filePath(QStringLiteral("saved.pdf")));
    QVERIFY(!shown.isEmpty());
    for (const testing::WriterWord &want : words) {
        const testing::PdfWord *got = testing::printedWord(shown, want);
        QVERIFY2(got, qPrintable(want.text));
        QVERIFY2(qAbs(got->x - want.x) <= 0.2 && qAbs(got->y - want.y) <= 0.2,
                 qPrintable(QStringLiteral("%1 at %2,%3").arg(want.text).arg(got->x).arg(got->y)));
    }
}

void TestRtfTables::rowHeightsThroughEditing_data()
{
    QTest::addColumn<QString>("edit");
    QTest::addColumn<int>("row");
    QTest::addColumn<QList<int>>("written");
    QTest::addColumn<QList<int>>("laidOut");
    // The rows as read: at least 720, exactly 360 (three lines), as high as its text (a line and
    // its lines, 286), at least 1440, exactly 720.
    const QList<int> read{720, 360, 286, 1440, 720};
    QTest::newRow("as read") << QString() << 0 << QList<int>{720, -360, 0, 1440, -720} << read;
    // Text taller than an at-least row makes it taller; an exact row stays as it is.
    QTest::newRow("lines typed in an at-least row")
        << QStringLiteral("type") << 0 << QList<int>{720, -360, 0, 1440, -720} << QList<int>{1390, 360, 286, 1440, 720};
    QTest::newRow("lines typed in an exact row")
        << QStringLiteral("type") << 4 << QList<int>{720, -360, 0, 1440, -720} << read;
    // A row added below or above takes the height of the caret's row, or none where it has none.
    QTest::newRow("row below an exact row")
        << QStringLiteral("below") << 1 << QList<int>{720, -360, -360, 0, 1440, -720}
        << QList<int>{720, 360, 360, 286, 1440, 720};
    QTest::newRow("row above an at-least row")
        << QStringLiteral("above") << 3 << QList<int>{720, -360, 0, 1440, 1440, -720}
        << QList<int>{720, 360, 286, 1440, 1440, 720};
    QTest::newRow("row below a row without a height")
        << QStringLiteral("below") << 2 << QList<int>{720, -360, 0, 0, 1440, -720}
        << QList<int>{720, 360, 286, 286, 1440, 720};
}

void TestRtfTables::rowHeightsThroughEditing()
{
    QFETCH(QString, edit);
    QFETCH(int, row);
    QFETCH(QList<int>, written);
    QFETCH(QList<int>, laidOut);
    wp::TextDocument d;
    QVERIFY(d.loadRtf(testing::fixtureBytes(QStringLiteral("writer/rows-heights.rtf"))).ok());
    QTextTable *t = firstTable(d);
    QTextCursor c = t->cellAt(row, 0).lastCursorPosition();
    if (edit == QLatin1String("type")) {
        for (const char *line : {"more", "and more", "and still more", "the last"}) {
            c.insertBlock();
            c.insertText(QString::fromLatin1(line));
        }
    } else if (!edit.isEmpty()) {
        wp::insertRows(t, c, edit == QLatin1String("below") ? wp::InsertAfter : wp::InsertBefore, 1);
    }
    wp::addSpaceBetweenParagraphs(d.body()); // as the editor does after each edit
    QCOMPARE(laidOutRowHeights(d).mid(0, laidOut.size()), laidOut);
    QCOMPARE(writtenRowHeights(d.toRtf()), written);
}

// Tables made with our own command have rows as high as their text, and are written so.
void TestRtfTables::ownTablesHaveNoRowHeights()
{
    wp::TextDocument d;
    QTextCursor c(d.body());
    c.insertText(QStringLiteral("Above"));
    QTextTable *t = d.insertTable(c, 2, 2);
    t->cellAt(0, 0).firstCursorPosition().insertText(QStringLiteral("a"));
    const int line = laidOutRowHeights(d).first();
    QVERIFY(line > 0);
    QTextCursor in = t->cellAt(0, 0).firstCursorPosition();
    wp::insertRows(t, in, wp::InsertAfter, 1);
    wp::addSpaceBetweenParagraphs(d.body());
    // Each row a line high (the last stands above no paragraph of the table's own story).
    QCOMPARE(laidOutRowHeights(d).mid(0, 2), QList<int>({line, line}));
    QCOMPARE(writtenRowHeights(d.toRtf()), QList<int>({0, 0, 0}));
}

void TestRtfTables::rightToLeftRowsWhereWriterPutsThem_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("saved"); // laid out from our save of the file, read again
    QTest::addColumn<int>("pages");
    // Writer's places in points, from its PDF of the file.
    QTest::addColumn<QList<testing::WriterWord>>("words");
    // Right-to-left rows (\rtlrow): the first cell at the right, each cell as wide as its own
    // edges say, in the room from the row's start to its last edge; cells merged across and down;
    // a table of a left-to-right row then a right-to-left one (Writer mirrors both: a table goes
    // as its last row), and the other way round (neither); a row that starts an inch in; cells
    // of right-to-left paragraphs.
    const QList<testing::WriterWord> rows{
        {1, "Aa", 1, 472.0, 86.1},     {1, "Bb", 1, 322.0, 86.1},  {1, "Cc", 1, 71.9, 86.1},
        {1, "Dd", 1, 472.0, 100.4},    {1, "Gg", 1, 271.9, 129.0}, {1, "Hh", 1, 71.9, 129.0},
        {1, "Ii", 1, 422.0, 143.3},    {1, "Jj", 1, 271.9, 143.3}, {1, "Ll", 1, 271.9, 157.6},
        {1, "Mm", 1, 71.9, 157.6},     {1, "Nn", 1, 422.0, 186.2}, {1, "Pp", 1, 71.9, 186.2},
        {1, "Qq", 1, 422.0, 200.5},    {1, "Ss", 1, 71.9, 200.5},  {1, "Tt", 1, 72.1, 229.1},
        {1, "Vv", 1, 322.1, 229.1},    {1, "Ww", 1, 72.1, 243.4},  {1, "Yy", 1, 322.1, 243.4},
        {1, "Zz", 1, 308.0, 272.0},    {1, "Ab", 1, 107.9, 272.0}, {1, "Far", 1, 245.2, 300.6},
        {1, "Right", 1, 339.2, 300.6}, {1, "End.", 1, 72.1, 314.9}};
    QTest::newRow("cells mirrored") << QStringLiteral("writer/rows-right-to-left.rtf") << false << 1 << rows;
    QTest::newRow("cells mirrored, our save") << QStringLiteral("writer/rows-right-to-left.rtf") << true << 1 << rows;
    // A right-to-left row Writer splits over three pages: its first cell's text at the right on each.
    const QList<testing::WriterWord> split{{1, "Short", 1, 71.9, 86.1},    {1, "Left", 1, 372.0, 86.1},
                                           {2, "Word137", 1, 372.0, 72.3}, {2, "Word138", 1, 419.1, 72.3},
                                           {3, "Word275", 1, 372.0, 72.3}, {3, "End.", 1, 72.1, 652.4}};
    QTest::newRow("a row over pages") << QStringLiteral("writer/rows-right-to-left-split.rtf") << false << 3 << split;
    QTest::newRow("a row over pages, our save")
        << QStringLiteral("writer/rows-right-to-left-split.rtf") << true << 3 << split;
    // A row of two cells under one of three: its first cell at the table's right, its last
    // reaching the table's left edge.
    const QList<testing::WriterWord> shorter{{1, "Aa", 1, 422.0, 86.1},
                                             {1, "Cc", 1, 71.9, 86.1},
                                             {1, "Dd", 1, 422.0, 100.4},
                                             {1, "Ee", 1, 71.9, 100.4},
                                             {1, "End.", 1, 72.1, 114.7}};
    QTest::newRow("a row shorter than the table")
        << QStringLiteral("writer/rows-right-to-left-short.rtf") << false << 1 << shorter;
    QTest::newRow("a row shorter than the table, our save")
        << QStringLiteral("writer/rows-right-to-left-short.rtf") << true << 1 << shorter;
    // Cells whose right padding (3 points) is not their left (the gap, 5.4 points) and whose right
    // lines are 1.5 points wide: each keeps its right padding at its right, text set right and
    // left; then rows with no gap and 2-point lines all round, left to right and right to left,
    // their text as far in as the lines' halves.
    const QList<testing::WriterWord> padded{
        {1, "Aa", 1, 399.6, 96.1},  {1, "Bb", 1, 299.6, 96.1},  {1, "Cc", 1, 150.2, 96.1},  {1, "Dd", 1, 322.0, 120.4},
        {1, "Ee", 1, 171.9, 120.4}, {1, "Ff", 1, 71.9, 120.4},  {1, "Ka", 1, 221.9, 150.5}, {1, "Lb", 1, 206.6, 150.5},
        {1, "Ma", 1, 221.9, 166.3}, {1, "Nb", 1, 205.3, 166.3}, {1, "End.", 1, 72.1, 182.1}};
    QTest::newRow("padding on its own side")
        << QStringLiteral("writer/rows-right-to-left-padded.rtf") << false << 1 << padded;
    QTest::newRow("padding on its own side, our save")
        << QStringLiteral("writer/rows-right-to-left-padded.rtf") << true << 1 << padded;
}

void TestRtfTables::rightToLeftRowsWhereWriterPutsThem()
{
    QFETCH(QString, file);
    QFETCH(bool, saved);
    QFETCH(int, pages);
    QFETCH(QList<testing::WriterWord>, words);
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QSKIP("poppler-utils is not installed");
    wp::TextDocument d;
    QVERIFY(d.loadRtf(testing::fixtureBytes(file)).ok());
    if (saved)
        QVERIFY(d.loadRtf(d.toRtf()).ok());
    const QString off = testing::differsFromWriter(d, pages, words, 1, 1);
    QVERIFY2(off.isEmpty(), qPrintable(off));
}

namespace {
// Lines down a page: the middle and width of each, in points, left first.
using LinesDown = QList<QPair<qreal, qreal>>;

// The lines down the page that cross every pixel row from `top` to `bottom` (points) of page
// `page` (from 1).
LinesDown linesDown(wp::TextDocument &d, int page, qreal top, qreal bottom)
{
    constexpr qreal kPixels = 4;
    const wp::PageSetup setup = d.pageSetup();
    QImage image(int(setup.width / 20.0 * kPixels), int(setup.height / 20.0 * kPixels), QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        wp::PageRenderer(d).renderPage(&painter, page, kPixels / 20.0);
    }
    const auto inked = [](QRgb c) { return std::min({qRed(c), qGreen(c), qBlue(c)}) < 160; };
    LinesDown lines;
    int start = -1;
    for (int x = 0; x <= image.width(); ++x) {
        bool down = x < image.width();
        for (int y = int(top * kPixels); down && y <= int(bottom * kPixels); ++y)
            down = inked(image.pixel(x, y));
        if (down && start < 0)
            start = x;
        if (!down && start >= 0) {
            lines.append({(start + x) / 2.0 / kPixels, (x - start) / kPixels});
            start = -1;
        }
    }
    return lines;
}
} // namespace

void TestRtfTables::rightToLeftLinesWhereWriterDrawsThem_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<qreal>("top"); // a band of a row below its text, in points
    QTest::addColumn<qreal>("bottom");
    // The middle and width of each line Writer draws down that band, from its PDF.
    QTest::addColumn<LinesDown>("lines");
    // A first cell lined at its own left and top only, 2 points wide on the left: drawn at the
    // row's right edge. The next cell's own left line, between it and the first, is not drawn.
    QTest::newRow("first cell's left line at the right") << QStringLiteral("writer/rows-right-to-left.rtf") << 97.5
                                                         << 99.5 << LinesDown{{66.6, 0.5}, {316.7, 0.5}, {516.6, 2.0}};
    // Rows of three cells, one line 2 points wide each: a first cell's right line, left to right
    // then right to left; the second cell's left line, each way; the second cell's right line and
    // the last cell's left line, right to left. Writer draws a right-to-left cell's left line only
    // at the row's edge.
    const QString lines = QStringLiteral("writer/rows-right-to-left-lines.rtf");
    QTest::newRow("right line, left to right") << lines << 97.5 << 99.2 << LinesDown{{216.6, 2.0}};
    QTest::newRow("right line, right to left") << lines << 125.1 << 126.8 << LinesDown{{366.6, 2.0}};
    QTest::newRow("left line, left to right") << lines << 152.7 << 154.4 << LinesDown{{216.6, 2.0}};
    QTest::newRow("left line, right to left") << lines << 180.3 << 182.0 << LinesDown{};
    QTest::newRow("second cell's right line") << lines << 207.9 << 209.6 << LinesDown{{216.6, 2.0}};
    QTest::newRow("last cell's left line") << lines << 235.5 << 237.2 << LinesDown{};
    QTest::newRow("a row shorter than the table") << QStringLiteral("writer/rows-right-to-left-short.rtf") << 112.2
                                                  << 113.8 << LinesDown{{66.6, 0.5}, {416.7, 0.5}, {516.6, 0.5}};
    // Each line is centred on its edge: 1.5-point right lines at the cells' left as laid out, and
    // 2-point lines in a row with no gap, whose left line ends where the row starts.
    const QString padded = QStringLiteral("writer/rows-right-to-left-padded.rtf");
    QTest::newRow("wide right lines, right to left")
        << padded << 112.0 << 116.0 << LinesDown{{66.6, 1.5}, {166.6, 1.5}, {316.7, 1.5}, {416.6, 0.5}};
    QTest::newRow("wide lines, no gap") << padded << 161.0 << 163.5
                                        << LinesDown{{71.0, 2.0}, {221.0, 2.0}, {371.0, 2.0}};
    QTest::newRow("wide lines, no gap, right to left")
        << padded << 178.0 << 180.0 << LinesDown{{71.0, 2.0}, {221.0, 2.0}, {371.0, 2.0}};
}

void TestRtfTables::rightToLeftLinesWhereWriterDrawsThem()
{
    QFETCH(QString, file);
    QFETCH(qreal, top);
    QFETCH(qreal, bottom);
    QFETCH(LinesDown, lines);
    wp::TextDocument d;
    QVERIFY(d.loadRtf(testing::fixtureBytes(file)).ok());
    for (const bool saved : {false, true}) {
        if (saved)
            QVERIFY(d.loadRtf(d.toRtf()).ok());
        const LinesDown drawn = linesDown(d, 1, top, bottom);
        QString got;
        for (const auto &[middle, width] : drawn)
            got += QStringLiteral(" %1/%2").arg(middle).arg(width);
        QVERIFY2(drawn.size() == lines.size(), qPrintable(QStringLiteral("drawn:") + got));
        for (qsizetype i = 0; i < lines.size(); ++i) {
            QVERIFY2(qAbs(drawn[i].first - lines[i].first) <= 1.0, qPrintable(QStringLiteral("drawn:") + got));
            QVERIFY2(qAbs(drawn[i].second - lines[i].second) <= 0.5, qPrintable(QStringLiteral("drawn:") + got));
        }
    }
}

void TestRtfTables::rightToLeftRowsWrittenInTheirOwnOrder_data()
{
    QTest::addColumn<QByteArray>("rows");
    QTest::addColumn<QList<bool>>("rightToLeft");       // each row written with \rtlrow
    QTest::addColumn<QList<QList<int>>>("edges");       // each row's \cellx, written
    QTest::addColumn<QList<QList<QString>>>("laidOut"); // each row's cell texts, left first
    const QByteArray box =
        "\\clbrdrt\\brdrs\\brdrw10\\clbrdrl\\brdrs\\brdrw10\\clbrdrb\\brdrs\\brdrw10\\clbrdrr\\brdrs\\brdrw10";
    QTest::newRow("cells of their own widths")
        << row({1000, 4000, 9000}, {"A", "B", "C"}, {box, box, box}).replace("\\trowd", "\\trowd\\rtlrow")
        << QList<bool>{true} << QList<QList<int>>{{1000, 4000, 9000}} << QList<QList<QString>>{{"C", "B", "A"}};
    // Writer lays out and writes a table as its last row says.
    QTest::newRow("left to right, then right to left")
        << row({2000, 5000}, {"A", "B"}).replace("\\trowd", "\\trowd\\ltrrow") +
               row({2000, 5000}, {"C", "D"}).replace("\\trowd", "\\trowd\\rtlrow")
        << QList<bool>{true, true} << QList<QList<int>>{{2000, 5000}, {2000, 5000}}
        << QList<QList<QString>>{{"B", "A"}, {"D", "C"}};
    QTest::newRow("right to left, then left to right")
        << row({2000, 5000}, {"A", "B"}).replace("\\trowd", "\\trowd\\rtlrow") +
               row({2000, 5000}, {"C", "D"}).replace("\\trowd", "\\trowd\\ltrrow")
        << QList<bool>{false, false} << QList<QList<int>>{{2000, 5000}, {2000, 5000}}
        << QList<QList<QString>>{{"A", "B"}, {"C", "D"}};
    // \trowd sets the direction back.
    QTest::newRow("a row after a right-to-left table")
        << row({2000, 5000}, {"A", "B"}).replace("\\trowd", "\\trowd\\rtlrow") + "\\pard Between\\par\n" +
               row({2000, 5000}, {"C", "D"})
        << QList<bool>{true, false} << QList<QList<int>>{{2000, 5000}, {2000, 5000}}
        << QList<QList<QString>>{{"B", "A"}, {"C", "D"}};
    QTest::newRow("cells merged across")
        << row({2000, 5000, 9000}, {"A", "", "B"}, {"\\clmgf", "\\clmrg", ""}).replace("\\trowd", "\\trowd\\rtlrow")
        << QList<bool>{true} << QList<QList<int>>{{5000, 9000}} << QList<QList<QString>>{{"B", "A"}};
    // Its last cell reaches the table's far edge, as Writer lays it out and writes it.
    QTest::newRow("a row shorter than the table")
        << row({2000, 5000, 9000}, {"A", "B", "C"}).replace("\\trowd", "\\trowd\\rtlrow") +
               row({2000, 5000}, {"D", "E"}).replace("\\trowd", "\\trowd\\rtlrow")
        << QList<bool>{true, true} << QList<QList<int>>{{2000, 5000, 9000}, {2000, 9000}}
        << QList<QList<QString>>{{"C", "B", "A"}, {"E", "D"}};
    QTest::newRow("more edges than cells")
        << row({2000, 5000, 9000}, {"A", "B"}).replace("\\trowd", "\\trowd\\rtlrow") << QList<bool>{true}
        << QList<QList<int>>{{2000, 5000}} << QList<QList<QString>>{{"B", "A"}};
}

// A right-to-left row keeps its own order through our save: \rtlrow, its edges counted from the
// row's start as read, its cells first to last; laid out mirrored, and again once read back.
void TestRtfTables::rightToLeftRowsWrittenInTheirOwnOrder()
{
    QFETCH(QByteArray, rows);
    QFETCH(QList<bool>, rightToLeft);
    QFETCH(QList<QList<int>>, edges);
    QFETCH(QList<QList<QString>>, laidOut);
    wp::TextDocument d;
    QVERIFY(d.loadRtf("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\froman Times New Roman;}}\n"
                      "\\paperw12240\\paperh15840\\margl1440\\margr1440\\margt1440\\margb1440\n\\pard Above\\par\n" +
                      rows + "\\pard Below\\par}")
                .ok());
    for (const bool saved : {false, true}) {
        const QByteArray rtf = d.toRtf();
        if (saved)
            QVERIFY(d.loadRtf(rtf).ok());
        QCOMPARE(cellTexts(d), laidOut);
        QCOMPARE(rowEdges(rtf), edges);
        QList<bool> written;
        for (const QByteArray &each : rtf.split('\n'))
            if (each.startsWith("\\trowd"))
                written.append(each.contains("\\rtlrow"));
        QCOMPARE(written, rightToLeft);
        // The first cell's text is written first.
        const qsizetype a = rtf.indexOf(" A}"), b = rtf.indexOf(" B}");
        QVERIFY(a > 0 && b > a);
    }
}

// The caret stands at each word of a mirrored row where Writer shows the word, and a click there
// puts it in that word.
void TestRtfTables::rightToLeftCellsTakeClicksWhereWriterShowsThem()
{
    wp::TextDocument d;
    QVERIFY(d.loadRtf(testing::fixtureBytes(QStringLiteral("writer/rows-right-to-left.rtf"))).ok());
    wp::PageRenderer r(d);
    const QString text = d.plainText();
    // Writer's places in points, from its PDF of the file.
    const QList<testing::WriterWord> words{
        {1, "Aa", 1, 472.0, 86.1},  {1, "Bb", 1, 322.0, 86.1},  {1, "Cc", 1, 71.9, 86.1},  {1, "Gg", 1, 271.9, 129.0},
        {1, "Ii", 1, 422.0, 143.3}, {1, "Nn", 1, 422.0, 186.2}, {1, "Zz", 1, 308.0, 272.0}};
    for (const testing::WriterWord &want : words) {
        const int pos = int(text.indexOf(want.text));
        QVERIFY(pos >= 0);
        int page = 0;
        QRectF line;
        QVERIFY(r.caretPlace(pos, &page, &line));
        QCOMPARE(page, want.page);
        QVERIFY2(qAbs(line.left() - want.x * 20) <= 20,
                 qPrintable(QStringLiteral("%1: caret at %2 pt").arg(want.text).arg(line.left() / 20)));
        const int hit = r.bodyHitTest(page, QPointF(want.x * 20 + 40, line.center().y()));
        QVERIFY2(hit >= pos && hit <= pos + want.text.size(),
                 qPrintable(QStringLiteral("%1 at %2, hit as %3").arg(want.text).arg(pos).arg(hit)));
    }
}

// A page break before a right-to-left table's first cell (laid out at its first row's right) starts
// the table on a new page, as before any table.
void TestRtfTables::rightToLeftTableKeepsItsPageBreak()
{
    wp::TextDocument d;
    QVERIFY(d.loadRtf("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\froman Times New Roman;}}\n\\pard Above\\par\n" +
                      row({2000, 5000}, {"\\pagebb First", "Second"}).replace("\\trowd", "\\trowd\\rtlrow") +
                      "\\pard Below\\par}")
                .ok());
    wp::PageRenderer r(d);
    QCOMPARE(r.pageCount(), 2);
    const QString text = d.plainText();
    QCOMPARE(r.pageOfPosition(int(text.indexOf(QLatin1String("First")))), 2);
    QCOMPARE(r.pageOfPosition(int(text.indexOf(QLatin1String("Second")))), 2);
}

#include "tst_rtftables.moc"

void TestRtfTables::alignedTablesWhereWriterPutsThem_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("saved"); // laid out from our save of the file, read again
    // How many rows our save writes centred (\trqc) and at the right (\trqr).
    QTest::addColumn<int>("centred");
    QTest::addColumn<int>("right");
    // Writer's places in points, from its PDF of the file.
    QTest::addColumn<QList<testing::WriterWord>>("words");
    // Tables of their own widths: centred, at the right, at the left, from a left indent, and a
    // right-to-left one centred.
    const QList<testing::WriterWord> aligned{
        {1, "Cen00", 1, 187.2, 73.7},  {1, "Cen11", 1, 300.6, 93.7},  {1, "Rig00", 1, 371.5, 128.0},
        {1, "Rig11", 1, 456.5, 148.0}, {1, "Lef00", 1, 59.7, 182.3},  {1, "Lef11", 1, 158.9, 202.3},
        {1, "Ind00", 1, 116.4, 236.6}, {1, "Ind11", 1, 328.9, 256.6}, {1, "Mir01", 1, 172.9, 290.9},
        {1, "Mir00", 1, 300.4, 290.9}, {1, "End.", 1, 56.8, 328.0}};
    QTest::newRow("aligned") << QStringLiteral("writer/tables-aligned.rtf") << false << 4 << 2 << aligned;
    QTest::newRow("aligned, our save") << QStringLiteral("writer/tables-aligned.rtf") << true << 4 << 2 << aligned;
    // The same file with \trleft in the centred rows and the ones at the right: Writer takes
    // only the width from it, the columns from the row's start to its last edge, and centres them
    // or sets them at the right all the same.
    const QList<testing::WriterWord> narrowed{{1, "Cen00", 1, 215.6, 73.7},  {1, "Cen01", 1, 272.2, 73.7},
                                              {1, "Rig01", 1, 456.5, 128.0}, {1, "Rig", 2, 428.2, 161.8},
                                              {1, "Lef00", 1, 59.4, 209.9},  {1, "End.", 1, 56.8, 355.6}};
    QTest::newRow("narrowed by the row start")
        << QStringLiteral("writer/tables-aligned-narrowed.rtf") << false << 4 << 2 << narrowed;
    QTest::newRow("narrowed by the row start, our save")
        << QStringLiteral("writer/tables-aligned-narrowed.rtf") << true << 4 << 2 << narrowed;
}

void TestRtfTables::alignedTablesWhereWriterPutsThem()
{
    QFETCH(QString, file);
    QFETCH(bool, saved);
    QFETCH(int, centred);
    QFETCH(int, right);
    QFETCH(QList<testing::WriterWord>, words);
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QSKIP("poppler-utils is not installed");
    wp::TextDocument d;
    QVERIFY(d.loadRtf(testing::fixtureBytes(file)).ok());
    const QByteArray rtf = d.toRtf();
    QCOMPARE(rtf.count("\\trqc"), centred);
    QCOMPARE(rtf.count("\\trqr"), right);
    if (saved)
        QVERIFY(d.loadRtf(rtf).ok());
    const QString off = testing::differsFromWriter(d, 1, words, 1, 1);
    QVERIFY2(off.isEmpty(), qPrintable(off));
}
