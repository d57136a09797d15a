// Tables as other word processors write them: rows with cell edges of their own (merged cells),
// rows wider than the page, more cells than edges. Each row keeps its edges on the page and in the
// file written back, and what is read is written so that it reads again the same.
#include "platform/text/rtfreader.h"
#include "platform/text/textdocument.h"
#include "testdocs.h"

#include <QAbstractTextDocumentLayout>
#include <QRegularExpression>
#include <QtTest>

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

QByteArray row(const QList<int> &edges, const QList<QByteArray> &cells)
{
    QByteArray s = "\\trowd\\trgaph108";
    for (int e : edges)
        s += "\\cellx" + QByteArray::number(e);
    for (const QByteArray &c : cells)
        s += "\\pard\\intbl " + c + "\\cell";
    return s + "\\row\n";
}

} // namespace

class TestRtfTables : public QObject {
    Q_OBJECT
private slots:
    void rowsKeepTheirEdges_data();
    void rowsKeepTheirEdges();
    void writtenFileReadsAgain_data();
    void writtenFileReadsAgain();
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
    QTest::newRow("an HTML table of full width, fitted to the text")
        << head + row({31680, 63360}, {"a", "b"}) + "}" << QList<QList<int>>{{4680, 9360}};
    QTest::newRow("more cells than edges")
        << head + row({2000}, {"a", "b", "c"}) + "}" << QList<QList<int>>{{2000, 3440, 4880}};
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

QTEST_MAIN(TestRtfTables)
#include "tst_rtftables.moc"
