// Our RTF read by independent programs (pandoc, unrtf), and pandoc's RTF read by ours.
#include "platform/text/textdocument.h"
#include "testdocs.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using namespace testing;

namespace {

// A paragraph as pandoc sees it: its text, where it stands and its bold and italic runs.
struct Seen {
    QStringList paragraphs;   // "T:" prefix for table cells
    QStringList bold, italic; // texts of the runs
};

// Declared ahead because inlineOne and inlines call each other to walk nested pandoc inline
// elements.
void inlines(const QJsonArray &a, QString &text, Seen &seen, int marks);

// Appends the text of one pandoc inline element to text. Spaces and soft breaks become one space
// and line breaks become a newline; Strong and Emph runs are also recorded in seen.
void inlineOne(const QJsonObject &o, QString &text, Seen &seen, int marks)
{
    const QString t = o.value(QStringLiteral("t")).toString();
    if (t == QLatin1String("Str")) {
        text += o.value(QStringLiteral("c")).toString();
    } else if (t == QLatin1String("Space") || t == QLatin1String("SoftBreak")) {
        text += QLatin1Char(' ');
    } else if (t == QLatin1String("LineBreak")) {
        text += QLatin1Char('\n');
    } else if (t == QLatin1String("Strong") || t == QLatin1String("Emph")) {
        // The run's text is gathered into inner first, so that it can be recorded trimmed in
        // seen.bold or seen.italic and still be appended untrimmed to the paragraph. A Strong
        // inside an Emph lands in both lists: the outer Emph records the whole inner text. For
        // example, Strong of "sound" gives the bold entry "sound".
        const int mark = t == QLatin1String("Strong") ? 1 : 2;
        QString inner;
        inlines(o.value(QStringLiteral("c")).toArray(), inner, seen, marks | mark);
        (mark == 1 ? seen.bold : seen.italic).append(inner.trimmed());
        text += inner;
    } else if (o.value(QStringLiteral("c")).isArray()) {
        // Underline, Span and the like: only their text matters here.
        const QJsonArray c = o.value(QStringLiteral("c")).toArray();
        // When the content ends in an array, as a Span's attributes followed by its inlines do,
        // only that last array is walked. Otherwise the content array itself is walked as inlines.
        inlines(c.last().isArray() ? c.last().toArray() : c, text, seen, marks);
    }
}

void inlines(const QJsonArray &a, QString &text, Seen &seen, int marks)
{
    for (const QJsonValue &v : a)
        if (v.isObject())
            inlineOne(v.toObject(), text, seen, marks);
}

// Walks pandoc's block tree recursively, so paragraphs nested in lists or table cells are found in
// document order. Arrays are walked element by element, and each Para or Plain becomes one entry
// of seen.paragraphs. Any other block that has content is descended into, and once inTable is set
// it holds for everything below.
void blocks(const QJsonValue &v, Seen &seen, bool inTable)
{
    if (v.isArray()) {
        for (const QJsonValue &x : v.toArray())
            blocks(x, seen, inTable);
        return;
    }
    if (!v.isObject())
        return;
    const QJsonObject o = v.toObject();
    const QString t = o.value(QStringLiteral("t")).toString();
    if (t == QLatin1String("Para") || t == QLatin1String("Plain")) {
        QString text;
        inlines(o.value(QStringLiteral("c")).toArray(), text, seen, 0);
        // Marks cell paragraphs, so "Year" in a cell is stored as "T:Year" and can be told apart
        // from a body paragraph "Year".
        seen.paragraphs << (inTable ? QStringLiteral("T:") : QString()) + text.trimmed();
    } else if (t == QLatin1String("Table")) {
        // Everything under a Table counts as in a table, its caption blocks included.
        blocks(o.value(QStringLiteral("c")), seen, true);
    } else if (o.contains(QStringLiteral("c"))) {
        blocks(o.value(QStringLiteral("c")), seen, inTable);
    }
}

// Runs program with args, writes input to its stdin and returns what it wrote to stdout, or an
// empty array if it cannot start. Closing the write channel ends the input, so a program that
// reads stdin to its end can finish. The wait lasts at most 60 s, after which the output may be
// partial; stderr is not returned.
QByteArray run(const QString &program, const QStringList &args, const QByteArray &input = QByteArray())
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForStarted())
        return QByteArray();
    p.write(input);
    p.closeWriteChannel();
    p.waitForFinished(60000);
    return p.readAllStandardOutput();
}

// The document every independent reader gets.
void buildSample(wp::TextDocument &d)
{
    // Heading, a paragraph with one bold and one italic run, a 2x2 table whose first row is bold,
    // a closing paragraph, and a last paragraph that starts on a new page. The tests below expect
    // exactly these texts and runs.
    QTextCursor c(d.body());
    c.insertText(QStringLiteral("Executive summary"), charFmt(true, false, false, 16));
    const QTextCharFormat plain = charFmt(false, false);
    c.insertBlock(QTextBlockFormat(), plain);
    c.insertText(QStringLiteral("The plan is "), plain);
    c.insertText(QStringLiteral("sound"), charFmt(true, false));
    c.insertText(QStringLiteral(" and "), plain);
    c.insertText(QStringLiteral("modest"), charFmt(false, true));
    c.insertText(QStringLiteral("."), plain);
    c.insertBlock(QTextBlockFormat(), plain);
    c.insertText(QStringLiteral("Figures follow."), plain);
    QTextTable *t = d.insertTable(c, 2, 2);
    const char *cells[] = {"Year", "Sales", "2024", "1200"};
    // Maps the index to row and column: i = 2 gives cell (1, 0), "2024". Only i < 2, the first
    // row, is bold.
    for (int i = 0; i < 4; ++i)
        t->cellAt(i / 2, i % 2).firstCursorPosition().insertText(QLatin1String(cells[i]), charFmt(i < 2, false));
    // Moves past the table's last cell to the block after it, so "Closing words" is written
    // outside the table.
    c = t->lastCursorPosition();
    c.movePosition(QTextCursor::NextBlock);
    c.insertText(QStringLiteral("Closing words"), plain);
    QTextBlockFormat pb;
    pb.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    c.insertBlock(pb, plain);
    c.insertText(QStringLiteral("Appendix on a new page"), plain);
}

} // namespace

class TestRtfIndependent : public QObject {
    Q_OBJECT
private slots:
    void pandocReadsOurs();
    void unrtfReadsOurs();
    void oursReadsPandoc();
};

// Our RTF goes to pandoc on stdin as JSON. The test then compares the paragraph order, the cell
// markers and the bold and italic runs pandoc found.
void TestRtfIndependent::pandocReadsOurs()
{
    const QString pandoc = QStandardPaths::findExecutable(QStringLiteral("pandoc"));
    if (pandoc.isEmpty())
        QSKIP("pandoc is not installed");
    wp::TextDocument d;
    buildSample(d);
    const QByteArray json = run(
        pandoc, {QStringLiteral("-f"), QStringLiteral("rtf"), QStringLiteral("-t"), QStringLiteral("json")}, d.toRtf());
    const QJsonDocument doc = QJsonDocument::fromJson(json);
    // Shows pandoc's raw output when it is not a JSON object, for example when it is empty.
    QVERIFY2(doc.isObject(), json.constData());
    Seen seen;
    blocks(doc.object().value(QStringLiteral("blocks")), seen, false);
    const QStringList want = {QStringLiteral("Executive summary"),
                              QStringLiteral("The plan is sound and modest."),
                              QStringLiteral("Figures follow."),
                              QStringLiteral("T:Year"),
                              QStringLiteral("T:Sales"),
                              QStringLiteral("T:2024"),
                              QStringLiteral("T:1200"),
                              QStringLiteral("Closing words"),
                              QStringLiteral("Appendix on a new page")};
    QCOMPARE(seen.paragraphs, want);
    // The order follows the document: the heading, "sound", then the two first-row cells.
    QCOMPARE(seen.bold, QStringList({QStringLiteral("Executive summary"), QStringLiteral("sound"),
                                     QStringLiteral("Year"), QStringLiteral("Sales")}));
    QCOMPARE(seen.italic, QStringList({QStringLiteral("modest")}));
}

// unrtf is given a file path rather than stdin. The temporary directory and the file in it go away
// when dir leaves scope.
void TestRtfIndependent::unrtfReadsOurs()
{
    const QString unrtf = QStandardPaths::findExecutable(QStringLiteral("unrtf"));
    if (unrtf.isEmpty())
        QSKIP("unrtf is not installed");
    wp::TextDocument d;
    buildSample(d);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("sample.rtf"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(d.toRtf());
    f.close();
    const QString html = QString::fromUtf8(run(unrtf, {QStringLiteral("--html"), path}));
    QVERIFY2(html.contains(QStringLiteral("<b>sound</b>")), qPrintable(html));
    QVERIFY(html.contains(QStringLiteral("<i>modest</i>")));
    // Paragraphs and cells in their order.
    qsizetype at = 0;
    // Each text must start at or after the previous one's start, which checks the order of the
    // paragraphs and cells.
    for (const char *word : {"Executive summary", "Figures follow.", "Year", "Sales", "2024", "1200", "Closing words",
                             "Appendix on a new page"}) {
        const qsizetype next = html.indexOf(QLatin1String(word), at);
        QVERIFY2(next >= 0, word);
        at = next;
    }
    QVERIFY(html.contains(QStringLiteral("<table")));
}

// The reverse direction: with -s, pandoc writes a whole RTF document from the markdown paragraph,
// its emphasis and its pipe table, and our loader reads it.
void TestRtfIndependent::oursReadsPandoc()
{
    const QString pandoc = QStandardPaths::findExecutable(QStringLiteral("pandoc"));
    if (pandoc.isEmpty())
        QSKIP("pandoc is not installed");
    const QByteArray markdown = "Heading line\n\nSome **bold** and *italic* words.\n\n"
                                "| Item | Cost |\n|------|------|\n| Rent | 900 |\n| Power | 120 |\n\nLast line.\n";
    const QByteArray rtf = run(pandoc,
                               {QStringLiteral("-s"), QStringLiteral("-f"), QStringLiteral("markdown"),
                                QStringLiteral("-t"), QStringLiteral("rtf")},
                               markdown);
    QVERIFY(rtf.startsWith("{\\rtf"));
    wp::TextDocument d;
    const wp::LoadResult r = d.loadRtf(rtf);
    QVERIFY2(r.ok(), qPrintable(r.message));
    // Pandoc ends every cell's text with \par before \cell: each cell holds its text and an empty
    // paragraph, as other word processors show it.
    QStringList paragraphs = d.plainText().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // A row's second cell comes after a tab in the plain text, so each row shows as "Item" then
    // "\tCost". SkipEmptyParts drops the cells' empty paragraphs.
    QCOMPARE(paragraphs, QStringList({QStringLiteral("Heading line"), QStringLiteral("Some bold and italic words."),
                                      QStringLiteral("Item"), QStringLiteral("\tCost"), QStringLiteral("Rent"),
                                      QStringLiteral("\t900"), QStringLiteral("Power"), QStringLiteral("\t120"),
                                      QStringLiteral("Last line.")}));
    QTextTable *table = nullptr;
    // Keeps the first table among the root frame's children; later frames do not replace it.
    for (QTextFrame *f : d.body()->rootFrame()->childFrames())
        table = table ? table : qobject_cast<QTextTable *>(f);
    QVERIFY(table);
    QCOMPARE(table->rows(), 3);
    QCOMPARE(table->columns(), 2);
    // The selection from the cell's first to its last position takes in "Power" and the separator
    // before its empty second paragraph.
    QTextCursor c = table->cellAt(2, 0).firstCursorPosition();
    c.setPosition(table->cellAt(2, 0).lastPosition(), QTextCursor::KeepAnchor);
    QCOMPARE(c.selectedText(), QStringLiteral("Power") + QChar(QChar::ParagraphSeparator));
    // Bold and italic runs arrive as such.
    QStringList bold, italic;
    // Block iteration passes through table cell blocks as well, so every fragment of the document
    // is checked.
    for (QTextBlock b = d.body()->begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            if (it.fragment().charFormat().fontWeight() >= QFont::Bold)
                bold << it.fragment().text();
            if (it.fragment().charFormat().fontItalic())
                italic << it.fragment().text();
        }
    // Only requires that "bold" be among the bold fragments, while the italic list must match
    // exactly.
    QVERIFY(bold.contains(QStringLiteral("bold")));
    QCOMPARE(italic, QStringList({QStringLiteral("italic")}));
}

QTEST_MAIN(TestRtfIndependent)
#include "tst_rtfindependent.moc"
