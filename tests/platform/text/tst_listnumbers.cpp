// List numbers as the other word processor counts them, after edits as well as when read: the
// numbers the document gives, those our renderer prints (read back from its PDF by pdftotext), and
// those the other word processor shows for our saved file (when it is installed) must agree.
// fixtures/writer/list-numbers.rtf was written by that word processor; the expected numbers follow
// its PDFs of the fixture and of files edited there the same way.
#include "platform/text/listnumbers.h"
#include "platform/text/pagerenderer.h"
#include "platform/text/paragraphformats.h"
#include "platform/text/textdocument.h"
#include "platform/text/textformats.h"
#include "testdocs.h"

#include <QFile>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextList>
#include <QtTest>
#include <algorithm>
#include <memory>

using namespace testing;

namespace {

QByteArray fixture(const QString &name)
{
    return testing::fixtureBytes(QStringLiteral("writer/") + name);
}

// Each paragraph with text: its list number as the document gives it, a space, its text.
QStringList listNumbers(const wp::TextDocument &doc)
{
    QStringList out;
    for (QTextBlock b = doc.body()->begin(); b.isValid(); b = b.next())
        if (!b.text().isEmpty())
            out.append((b.textList() ? wp::listItemText(b) + QLatin1Char(' ') : QString()) + b.text());
    return out;
}

// The lines of a PDF as pdftotext reads them, blanks simplified, empty lines left out.
QStringList pdfLines(const QString &pdf)
{
    const QString text = QString::fromUtf8(
        runProgram(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")}));
    QStringList lines;
    for (const QString &line : text.split(QLatin1Char('\n')))
        if (!line.trimmed().isEmpty())
            lines.append(line.simplified());
    return lines;
}

bool hasPdfTools()
{
    return !QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty();
}

// The lines our renderer prints for a document, through an independent PDF reader.
QStringList printed(wp::TextDocument &doc)
{
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("ours.pdf"));
    QString error;
    if (!wp::PageRenderer(doc).writePdf(pdf, &error))
        return {error};
    return pdfLines(pdf);
}

const QStringList kFixtureNumbers = {"Plan outline",        "1. Market",     "1.1. Size", "1.1.1. Region north",
                                     "1.1.2. Region south", "1.2. Growth",   "2. Sales",  "2.1. Channels",
                                     "Steps from three",    "3) Third step", "d. Part d", "e. Part e",
                                     "4) Fourth step",      "After"};

// An edit made through the document's own editing calls, as the editor makes it.
enum Edit {
    EnterAfter, // Enter at the end of the paragraph, then the new text typed
    Delete,     // the paragraph deleted with its mark
    Unlist,     // the paragraph taken out of its list (Bullets and Numbering: None)
    JoinAbove,  // Backspace at the paragraph's start: joined to the one above
    Renumber,   // the paragraph put in a list of its own numbered a. b. c.
};

QTextBlock blockWith(wp::TextDocument &doc, const QString &text)
{
    for (QTextBlock b = doc.body()->begin(); b.isValid(); b = b.next())
        if (b.text() == text)
            return b;
    return QTextBlock();
}

bool applyEdit(wp::TextDocument &doc, int edit, const QString &target, const QString &typed)
{
    const QTextBlock b = blockWith(doc, target);
    if (!b.isValid())
        return false;
    QTextCursor c(b);
    switch (edit) {
    case EnterAfter:
        // One step to undo, as the editor's Enter and typing with it.
        c.beginEditBlock();
        c.movePosition(QTextCursor::EndOfBlock);
        wp::TextDocument::insertPlainText(c, QLatin1Char('\n') + typed);
        c.endEditBlock();
        break;
    case Delete:
        c.movePosition(QTextCursor::NextBlock, QTextCursor::KeepAnchor);
        c.removeSelectedText();
        break;
    case Unlist:
        wp::applyListStyle(c, 0);
        break;
    case JoinAbove:
        c.deletePreviousChar();
        break;
    case Renumber:
        wp::applyListStyle(c, QTextListFormat::ListLowerAlpha);
        break;
    }
    return true;
}

// The edits and the numbers after each, as the other word processor numbers the same edit.
struct EditCase {
    const char *name;
    int edit;
    QString target, typed;
    QStringList numbers;
};

QList<EditCase> editCases()
{
    // The fixture's numbers with lines replaced from `at` on.
    const auto changed = [](qsizetype at, qsizetype count, const QStringList &lines) {
        QStringList out = kFixtureNumbers;
        out.remove(at, count);
        for (qsizetype i = 0; i < lines.size(); ++i)
            out.insert(at + i, lines[i]);
        return out;
    };
    return {
        // A new item under a parent takes the children after it: 1.2 becomes 1.3.
        {"new item before children", EnterAfter, "Size", "Scope",
         changed(3, 3, {"1.2. Scope", "1.2.1. Region north", "1.2.2. Region south", "1.3. Growth"})},
        {"new item among siblings", EnterAfter, "Region north", "Region east",
         changed(4, 2, {"1.1.2. Region east", "1.1.3. Region south", "1.2. Growth"})},
        {"new top item", EnterAfter, "Market", "Intro",
         changed(2, 6,
                 {"2. Intro", "2.1. Size", "2.1.1. Region north", "2.1.2. Region south", "2.2. Growth", "3. Sales",
                  "3.1. Channels"})},
        {"new top item of a list from three", EnterAfter, "Third step", "Inserted",
         changed(10, 3, {"4) Inserted", "d. Part d", "e. Part e", "5) Fourth step"})},
        // Levels with no item above them yet count it from its start, as if it were there.
        {"parent deleted", Delete, "Market", "", changed(1, 1, {})},
        {"item with children deleted", Delete, "Size", "", changed(2, 1, {})},
        {"sub-item deleted", Delete, "Part d", "", changed(10, 2, {"d. Part e"})},
        {"parent taken out of the list", Unlist, "Sales", "", changed(6, 2, {"Sales", "1.3. Channels"})},
        {"joined to the item above", JoinAbove, "Growth", "", changed(4, 2, {"1.1.2. Region southGrowth"})},
        {"item put in a list of its own", Renumber, "Region south", "", changed(4, 1, {"a. Region south"})},
    };
}

// A list to change levels in: the other word processor's outline, or one made with Bullets and
// Numbering in a list style.
wp::TextDocument *startList(const QString &start)
{
    auto *doc = new wp::TextDocument;
    if (start == QLatin1String("writer")) {
        doc->loadRtf(fixture(QStringLiteral("lists.rtf")));
        return doc;
    }
    doc->setPlainText(QStringLiteral("Before\nAlpha\nBeta\nGamma\nDelta"));
    QTextCursor items(doc->body()->findBlockByNumber(1));
    items.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    const int style = start == QLatin1String("bullets") ? QTextListFormat::ListDisc
                      : start == QLatin1String("roman") ? QTextListFormat::ListUpperRoman
                                                        : QTextListFormat::ListDecimal;
    wp::applyListStyle(items, style);
    return doc;
}

// A cursor for a step "Text" (the caret at the start of that paragraph) or "From..To" (both
// paragraphs selected, from the middle of the first into the second).
QTextCursor stepCursor(wp::TextDocument &doc, const QString &where)
{
    const QStringList ends = where.split(QStringLiteral(".."));
    QTextCursor c(blockWith(doc, ends.first()));
    if (ends.size() == 2) {
        c.movePosition(QTextCursor::Right);
        const QTextBlock to = blockWith(doc, ends.last());
        c.setPosition(to.position() + 1, QTextCursor::KeepAnchor);
    }
    return c;
}

} // namespace

class TestListNumbers : public QObject {
    Q_OBJECT
private slots:
    void fixtureNumbersPrinted_data();
    void fixtureNumbersPrinted();
    void editsRenumber_data();
    void editsRenumber();
    void editedListsReadByWriter();
    void listAcrossSectionsOfTheirOwnPages();
    void startsPrintedAsRead_data();
    void startsPrintedAsRead();
    void listsMadeInTheEditorPrinted_data();
    void listsMadeInTheEditorPrinted();
    void tabChangesLevels_data();
    void tabChangesLevels();
    void tabTypesOutsideItemStarts_data();
    void tabTypesOutsideItemStarts();
    void levelIndentsWrittenAsRead();
    void labelsPlacedAsWriter_data();
    void labelsPlacedAsWriter();
    void labelSizesAsWriter_data();
    void labelSizesAsWriter();
    void rightToLeftLabelsPlacedAsWriter_data();
    void rightToLeftLabelsPlacedAsWriter();
    void rightToLeftWrappedLinesAsWriter_data();
    void rightToLeftWrappedLinesAsWriter();
    void bulletsKeptAsWriter_data();
    void bulletsKeptAsWriter();
    void bulletTextsDrawnAndSaved_data();
    void bulletTextsDrawnAndSaved();
};

// The numbers of the other word processor's document are printed as it prints them: lists that
// start past one, levels that start anew under each parent and show the numbers above them.
void TestListNumbers::fixtureNumbersPrinted_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("numbers");
    QTest::newRow("levels showing the numbers above, starts past one") << "list-numbers.rtf" << kFixtureNumbers;
    QTest::newRow("each level its own format and text")
        << "lists.rtf"
        << QStringList{"Outline",       "1. Market",    "a) Size",    "b) Growth",  "(i) Region one", "(ii) Region two",
                       "A. Town alpha", "B. Town beta", "A) Street",  "2. Sales",   "a) Channels",    "(i) Online",
                       "A. Shop",       "b) Prices",    "(i) Retail", "(ii) Trade", "3. Costs",       "After"};
}

void TestListNumbers::fixtureNumbersPrinted()
{
    QFETCH(QString, name);
    QFETCH(QStringList, numbers);
    if (!hasPdfTools())
        QSKIP("poppler-utils is not installed");
    wp::TextDocument doc;
    QVERIFY(doc.loadRtf(fixture(name)).ok());
    QCOMPARE(listNumbers(doc), numbers);
    QCOMPARE(printed(doc), numbers);
}

void TestListNumbers::editsRenumber_data()
{
    QTest::addColumn<int>("edit");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("numbers");
    for (const EditCase &c : editCases())
        QTest::newRow(c.name) << c.edit << c.target << c.typed << c.numbers;
}

// Every edit renumbers the items after it at once, their children too; undone, the numbers are
// those before it; saved and read again, the same.
void TestListNumbers::editsRenumber()
{
    QFETCH(int, edit);
    QFETCH(QString, target);
    QFETCH(QString, typed);
    QFETCH(QStringList, numbers);
    wp::TextDocument doc;
    QVERIFY(doc.loadRtf(fixture(QStringLiteral("list-numbers.rtf"))).ok());
    QCOMPARE(listNumbers(doc), kFixtureNumbers); // counted once before the edit
    QVERIFY(applyEdit(doc, edit, target, typed));
    // Asked for from the last paragraph up, the numbers are the same as counted from the top.
    QStringList backwards;
    for (QTextBlock b = doc.body()->lastBlock(); b.isValid(); b = b.previous())
        if (!b.text().isEmpty())
            backwards.prepend((b.textList() ? wp::listItemText(b) + QLatin1Char(' ') : QString()) + b.text());
    QCOMPARE(backwards, numbers);
    QCOMPARE(listNumbers(doc), numbers);
    if (hasPdfTools())
        QCOMPARE(printed(doc), numbers);
    wp::TextDocument again;
    QVERIFY(again.loadRtf(doc.toRtf()).ok());
    QCOMPARE(listNumbers(again), numbers);
    QCOMPARE(again.toRtf(), doc.toRtf());
    doc.body()->undo();
    QCOMPARE(listNumbers(doc), kFixtureNumbers);
}

// The other word processor shows each edited document, saved by us, with our numbers.
void TestListNumbers::editedListsReadByWriter()
{
    if (officeProgram().isEmpty() || !hasPdfTools())
        QSKIP("LibreOffice or poppler-utils is not installed");
    // One conversion for all the edited files.
    QTemporaryDir dir;
    const QList<EditCase> cases = editCases();
    QStringList files;
    for (qsizetype i = 0; i < cases.size(); ++i) {
        wp::TextDocument doc;
        QVERIFY(doc.loadRtf(fixture(QStringLiteral("list-numbers.rtf"))).ok());
        QVERIFY(applyEdit(doc, cases[i].edit, cases[i].target, cases[i].typed));
        QFile f(dir.filePath(QStringLiteral("edit%1.rtf").arg(i)));
        QVERIFY(f.open(QIODevice::WriteOnly) && f.write(doc.toRtf()) > 0);
        files << f.fileName();
    }
    convertWithOffice(dir, QStringLiteral("pdf"), dir.path(), files);
    for (qsizetype i = 0; i < cases.size(); ++i) {
        // A number far from its text may be read as a line of its own: the words in order are
        // compared.
        const QStringList lines = pdfLines(dir.filePath(QStringLiteral("edit%1.pdf").arg(i)));
        QVERIFY2(
            lines.join(QLatin1Char(' ')) == cases[i].numbers.join(QLatin1Char(' ')),
            qPrintable(QString::fromUtf8(cases[i].name) + QStringLiteral(": ") + lines.join(QStringLiteral(" | "))));
    }
}

// A list that goes on into a section laid out on pages of its own counts on there, in print too.
void TestListNumbers::listAcrossSectionsOfTheirOwnPages()
{
    if (!hasPdfTools())
        QSKIP("poppler-utils is not installed");
    const QByteArray rtf =
        "{\\rtf1{\\*\\listtable{\\list{\\listlevel\\levelnfc0\\levelstartat5{\\leveltext\\'02\\'00.;}}"
        "{\\listlevel\\levelnfc4{\\leveltext\\'02\\'01);}}\\listid1}}"
        "{\\*\\listoverridetable{\\listoverride\\listid1\\ls1}}"
        "\\pard\\ls1\\ilvl0\\li720 One\\par\\pard\\ls1\\ilvl1\\li1080 Under one\\par"
        "\\sect\\sectd\\lndscpsxn\\pgwsxn15840\\pghsxn12240"
        "\\pard\\ls1\\ilvl1\\li1080 Under one again\\par\\pard\\ls1\\ilvl0\\li720 Two\\par"
        "\\pard\\ls1\\ilvl1\\li1080 Under two\\par}";
    wp::TextDocument doc;
    QVERIFY(doc.loadRtf(rtf).ok());
    const QStringList numbers = {"5. One", "a) Under one", "b) Under one again", "6. Two", "a) Under two"};
    QCOMPARE(listNumbers(doc), numbers);
    QVERIFY(wp::PageRenderer(doc).sectionPages());
    QCOMPARE(printed(doc), numbers);
}

// Lists of one level the file starts past one (a list of its own, continued after a paragraph
// between) print the numbers read, not Qt's own from one.
void TestListNumbers::startsPrintedAsRead_data()
{
    QTest::addColumn<QByteArray>("level");
    QTest::addColumn<QStringList>("numbers");
    QTest::newRow("from five") << QByteArray("\\levelnfc0\\levelstartat5{\\leveltext\\'02\\'00.;}")
                               << QStringList{"5. One", "6. Two", "Between", "7. Three"};
    QTest::newRow("letters from three") << QByteArray("\\levelnfc4\\levelstartat3{\\leveltext\\'02\\'00);}")
                                        << QStringList{"c) One", "d) Two", "Between", "e) Three"};
    QTest::newRow("roman from four") << QByteArray("\\levelnfc2\\levelstartat4{\\leveltext\\'03(\\'00);}")
                                     << QStringList{"(iv) One", "(v) Two", "Between", "(vi) Three"};
}

void TestListNumbers::startsPrintedAsRead()
{
    QFETCH(QByteArray, level);
    QFETCH(QStringList, numbers);
    if (!hasPdfTools())
        QSKIP("poppler-utils is not installed");
    const QByteArray rtf = "{\\rtf1{\\*\\listtable{\\list\\listsimple{\\listlevel" + level +
                           "}\\listid1}}{\\*\\listoverridetable{\\listoverride\\listid1\\ls1}}"
                           "\\pard\\ls1\\li720 One\\par\\pard\\ls1\\li720 Two\\par\\pard Between\\par"
                           "\\pard\\ls1\\li720 Three\\par}";
    wp::TextDocument doc;
    QVERIFY(doc.loadRtf(rtf).ok());
    QCOMPARE(listNumbers(doc), numbers);
    QCOMPARE(printed(doc), numbers);
}

// A list made with Bullets and Numbering is printed with its numbers once each, the layout's own
// left out; taken out of the list again, the paragraphs print none.
void TestListNumbers::listsMadeInTheEditorPrinted_data()
{
    QTest::addColumn<int>("style");
    QTest::addColumn<QStringList>("numbers");
    QTest::newRow("numbers") << int(QTextListFormat::ListDecimal) << QStringList{"1. Alpha", "2. Beta", "3. Gamma"};
    QTest::newRow("letters") << int(QTextListFormat::ListUpperAlpha) << QStringList{"A. Alpha", "B. Beta", "C. Gamma"};
    QTest::newRow("roman") << int(QTextListFormat::ListLowerRoman) << QStringList{"i. Alpha", "ii. Beta", "iii. Gamma"};
}

void TestListNumbers::listsMadeInTheEditorPrinted()
{
    QFETCH(int, style);
    QFETCH(QStringList, numbers);
    if (!hasPdfTools())
        QSKIP("poppler-utils is not installed");
    wp::TextDocument doc;
    doc.setPlainText(QStringLiteral("Alpha\nBeta\nGamma"));
    QTextCursor all(doc.body());
    all.select(QTextCursor::Document);
    wp::applyListStyle(all, style);
    QCOMPARE(listNumbers(doc), numbers);
    QCOMPARE(printed(doc), numbers);
    wp::applyListStyle(all, 0);
    const QStringList plain = {"Alpha", "Beta", "Gamma"};
    QCOMPARE(listNumbers(doc), plain);
    QCOMPARE(printed(doc), plain);
}

// Tab at a list item's start (or over several list paragraphs) moves the items a level down,
// Shift+Tab a level up: the numbers follow at once, levels count anew under each parent and take
// their format and indents from the list; each key is one undo step, and the file we save gives
// the same numbers and indents when read again. Steps: a paragraph's text (or "From..To") and
// ">" for Tab, "<" for Shift+Tab, once per key.
void TestListNumbers::tabChangesLevels_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("numbers");
    QTest::addColumn<int>("moves"); // keys that moved items: one undo step each
    QTest::addColumn<QString>("item");
    QTest::addColumn<int>("left"); // that item's left indent afterwards, twips
    QTest::addColumn<int>("style");

    const QStringList writer = {"Outline",         "1. Market",     "a) Size",      "b) Growth", "(i) Region one",
                                "(ii) Region two", "A. Town alpha", "B. Town beta", "A) Street", "2. Sales",
                                "a) Channels",     "(i) Online",    "A. Shop",      "b) Prices", "(i) Retail",
                                "(ii) Trade",      "3. Costs",      "After"};
    const auto changed = [&](qsizetype at, const QStringList &lines) {
        QStringList out = writer;
        for (qsizetype i = 0; i < lines.size(); ++i)
            out[at + i] = lines[i];
        return out;
    };
    QTest::newRow("writer: item below its sibling, the level's own format")
        << "writer" << QStringList{"Growth>"} << changed(3, {"(i) Growth", "(ii) Region one", "(iii) Region two"}) << 1
        << "Growth" << 1440 << int(QTextListFormat::ListLowerRoman);
    QTest::newRow("writer: item up a level, its children and the next parent renumbered")
        << "writer" << QStringList{"Size<"}
        << changed(2, {"2. Size", "a) Growth"})
               .replaceInStrings(QStringLiteral("3. Costs"), QStringLiteral("4. Costs"))
               .replaceInStrings(QStringLiteral("2. Sales"), QStringLiteral("3. Sales"))
        << 1 << "Size" << 720 << int(QTextListFormat::ListDecimal);
    QTest::newRow("writer: first level stays put")
        << "writer" << QStringList{"Market<"} << writer << 0 << "Market" << 720 << int(QTextListFormat::ListDecimal);
    QTest::newRow("writer: a selection moves each item from its own level")
        << "writer" << QStringList{"Channels..Shop>"} << changed(10, {"(i) Channels", "A. Online", "A) Shop"}) << 1
        << "Shop" << 2160 << int(QTextListFormat::ListUpperAlpha);
    QTest::newRow("writer: down and back up as read")
        << "writer" << QStringList{"Channels>", "Channels<"} << writer << 2 << "Channels" << 1080
        << int(QTextListFormat::ListLowerAlpha);

    const QStringList numbers = {"Before", "1. Alpha", "2. Beta", "3. Gamma", "4. Delta"};
    QTest::newRow("numbers: 1. to a.") << "numbers" << QStringList{"Beta>"}
                                       << QStringList{"Before", "1. Alpha", "a. Beta", "2. Gamma", "3. Delta"} << 1
                                       << "Beta" << 720 << int(QTextListFormat::ListLowerAlpha);
    QTest::newRow("numbers: two levels down, i. with no a. above")
        << "numbers" << QStringList{"Beta>", "Beta>"}
        << QStringList{"Before", "1. Alpha", "i. Beta", "2. Gamma", "3. Delta"} << 2 << "Beta" << 1080
        << int(QTextListFormat::ListLowerRoman);
    QTest::newRow("numbers: a selection over two items")
        << "numbers" << QStringList{"Beta..Gamma>"}
        << QStringList{"Before", "1. Alpha", "a. Beta", "b. Gamma", "2. Delta"} << 1 << "Gamma" << 720
        << int(QTextListFormat::ListLowerAlpha);
    QTest::newRow("numbers: a selection from a plain paragraph")
        << "numbers" << QStringList{"Before..Alpha>"}
        << QStringList{"Before", "a. Alpha", "2. Beta", "3. Gamma", "4. Delta"} << 1 << "Before" << 0 << 0;
    QTest::newRow("numbers: levels restart under each parent")
        << "numbers" << QStringList{"Beta>", "Delta>", "Gamma>", "Gamma<", "Delta>"}
        << QStringList{"Before", "1. Alpha", "a. Beta", "2. Gamma", "i. Delta"} << 5 << "Delta" << 1080
        << int(QTextListFormat::ListLowerRoman);
    QTest::newRow("numbers: first level stays put") << "numbers" << QStringList{"Alpha<", "Gamma<"} << numbers << 0
                                                    << "Alpha" << 360 << int(QTextListFormat::ListDecimal);
    QTest::newRow("numbers: no deeper than nine levels")
        << "numbers" << QStringList(9, QStringLiteral("Beta>"))
        << QStringList{"Before", "1. Alpha", "i. Beta", "2. Gamma", "3. Delta"} << 8 << "Beta" << 360 + 8 * 360
        << int(QTextListFormat::ListLowerRoman);
    QTest::newRow("roman: I. to A.") << "roman" << QStringList{"Gamma>"}
                                     << QStringList{"Before", "I. Alpha", "II. Beta", "A. Gamma", "III. Delta"} << 1
                                     << "Gamma" << 720 << int(QTextListFormat::ListUpperAlpha);
    const QString bullet(QChar(0x2022));
    QTest::newRow("bullets: a disc becomes a circle")
        << "bullets" << QStringList{"Beta>"}
        << QStringList{"Before", bullet + " Alpha", bullet + " Beta", bullet + " Gamma", bullet + " Delta"} << 1
        << "Beta" << 720 << int(QTextListFormat::ListCircle);
}

void TestListNumbers::tabChangesLevels()
{
    QFETCH(QString, start);
    QFETCH(QStringList, steps);
    QFETCH(QStringList, numbers);
    QFETCH(int, moves);
    QFETCH(QString, item);
    QFETCH(int, left);
    QFETCH(int, style);
    std::unique_ptr<wp::TextDocument> doc(startList(start));
    const QStringList before = listNumbers(*doc);
    const QByteArray savedBefore = doc->toRtf();
    const int undoBefore = doc->body()->availableUndoSteps();
    for (const QString &step : steps) {
        const int delta = step.endsWith(QLatin1Char('>')) ? 1 : -1;
        const QTextCursor c = stepCursor(*doc, step.chopped(1));
        QVERIFY2(wp::tabChangesListLevel(c), qPrintable(step));
        wp::changeListLevel(c, delta);
    }
    QCOMPARE(listNumbers(*doc), numbers);
    if (hasPdfTools() && start != QLatin1String("bullets")) // the bullets' shapes are Qt's own
        QCOMPARE(printed(*doc), numbers);
    const QTextBlock moved = blockWith(*doc, item);
    QCOMPARE(qRound(moved.blockFormat().leftMargin()), left);
    QCOMPARE(moved.textList() ? int(moved.textList()->format().style()) : 0, style);

    // Saved and read again: the same numbers, levels and indents.
    wp::TextDocument again;
    QVERIFY(again.loadRtf(doc->toRtf()).ok());
    QCOMPARE(listNumbers(again), numbers);
    QCOMPARE(qRound(blockWith(again, item).blockFormat().leftMargin()), left);
    QCOMPARE(again.toRtf(), doc->toRtf());

    int undone = 0;
    for (; doc->body()->availableUndoSteps() > undoBefore; ++undone)
        doc->body()->undo();
    QCOMPARE(undone, moves);
    QCOMPARE(listNumbers(*doc), before);
    QCOMPARE(doc->toRtf(), savedBefore);
}

// Elsewhere Tab types: in an item's text, in a paragraph outside lists, over a selection in one
// paragraph or over paragraphs none of which is a list item.
void TestListNumbers::tabTypesOutsideItemStarts_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::newRow("inside an item's text") << "numbers" << 9 << 9;
    QTest::newRow("at an item's end") << "numbers" << 12 << 12;
    QTest::newRow("at a plain paragraph's start") << "numbers" << 0 << 0;
    QTest::newRow("a selection within one item") << "numbers" << 7 << 10;
    QTest::newRow("a selection over plain paragraphs") << "writer" << 0 << 3;
}

void TestListNumbers::tabTypesOutsideItemStarts()
{
    QFETCH(QString, start);
    QFETCH(int, from);
    QFETCH(int, to);
    std::unique_ptr<wp::TextDocument> doc(startList(start));
    QTextCursor c(doc->body());
    c.setPosition(from);
    c.setPosition(to, QTextCursor::KeepAnchor);
    QVERIFY(!wp::tabChangesListLevel(c));
}

// Each level's indents in the list table come back in our file as the other word processor wrote
// them, so that it indents items moved to a level as we do.
void TestListNumbers::levelIndentsWrittenAsRead()
{
    wp::TextDocument doc;
    QVERIFY(doc.loadRtf(fixture(QStringLiteral("lists.rtf"))).ok());
    const QByteArray rtf = doc.toRtf();
    const QByteArray table = rtf.mid(rtf.indexOf("{\\*\\listtable"),
                                     rtf.indexOf("{\\*\\listoverridetable") - rtf.indexOf("{\\*\\listtable"));
    QStringList indents;
    static const QRegularExpression level(QStringLiteral("\\\\levelnumbers[^}]*\\}(\\\\fi-?\\d+\\\\li\\d+)?\\}"));
    for (auto m = level.globalMatch(QString::fromLatin1(table)); m.hasNext();)
        indents.append(m.next().captured(1));
    QCOMPARE(indents.mid(0, 9), (QStringList{"\\fi-360\\li720", "\\fi-360\\li1080", "\\fi-360\\li1440",
                                             "\\fi-360\\li1800", "\\fi-360\\li2160", "\\fi-360\\li2520",
                                             "\\fi-360\\li2880", "\\fi-360\\li3240", "\\fi-360\\li3600"}));
}

// A list item's number stands at its first-line indent, starting, centred or ending there as its
// level says, and its text follows as the other word processor places it: after a tab at the left
// indent, or where the number reaches it at the paragraph's next tab stop or the next default one;
// after a space or nothing right behind the number. A right-aligned or centred paragraph aligns
// the number and its text together. fixtures/writer/list-labels.rtf and list-aligned.rtf were
// written by that word processor; the figures are the left edges of the number and of the first
// word in its PDF (points from the page's left edge). Printed, at the editor's caret, and after
// our save.
void TestListNumbers::labelsPlacedAsWriter_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("word"); // the item's first word
    QTest::addColumn<qreal>("number");
    QTest::addColumn<qreal>("text");
    const char *labels = "list-labels.rtf";
    QTest::newRow("tab, the number ends before the indent") << labels << "L1w1" << 90.1 << 108.1;
    QTest::newRow("tab, a number past the indent goes to the default stop") << labels << "L1w2" << 90.1 << 143.0;
    QTest::newRow("tab, a number ending at the indent goes on too") << labels << "O1" << 97.3 << 143.0;
    QTest::newRow("tab, a number past the indent and the first default stop") << labels << "O2" << 118.9 << 178.5;
    QTest::newRow("tab, (iii) ends at the indent") << labels << "R2" << 108.1 << 143.0;
    QTest::newRow("tab, (iv) just fits") << labels << "R3" << 108.1 << 126.1;
    QTest::newRow("tab, the paragraph's own stop before the default ones") << labels << "L7w2" << 90.1 << 187.1;
    QTest::newRow("right-aligned, ending at the first-line indent") << labels << "L2w2" << 95.1 << 144.1;
    QTest::newRow("right-aligned, in the page margin") << labels << "L9w0" << 63.1 << 90.1;
    QTest::newRow("centred on the first-line indent") << labels << "L3w2" << 101.6 << 144.1;
    QTest::newRow("space") << labels << "L4w2" << 108.1 << 129.1;
    QTest::newRow("nothing") << labels << "L5w2" << 108.1 << 126.1;
    QTest::newRow("right-aligned with its space") << labels << "L6w2" << 66.1 << 90.1;
    QTest::newRow("centred, nothing") << labels << "L8w2" << 97.6 << 118.6;
    // Numbers that do not hang, and paragraphs not aligned left.
    const char *aligned = "list-aligned.rtf";
    QTest::newRow("tab, no indents") << aligned << "N3w" << 72.1 << 108.1;
    QTest::newRow("tab, left indent only") << aligned << "N1w" << 108.1 << 144.1;
    QTest::newRow("tab, first line indented") << aligned << "N2w" << 108.1 << 144.1;
    QTest::newRow("tab, indents off the default stops") << aligned << "N4w" << 107.1 << 144.1;
    QTest::newRow("tab, the paragraph's own stop") << aligned << "N5w" << 108.1 << 162.1;
    QTest::newRow("space, left indent only") << aligned << "S1w" << 108.1 << 120.1;
    QTest::newRow("nothing, left indent only") << aligned << "Z1w" << 108.1 << 117.1;
    QTest::newRow("right-aligned number ending at the left indent") << aligned << "J1w" << 99.1 << 144.1;
    QTest::newRow("justified, hanging") << aligned << "J2w" << 90.1 << 108.1;
    QTest::newRow("right-aligned paragraph, hanging") << aligned << "R1w" << 481.2 << 499.2;
    QTest::newRow("right-aligned paragraph, left indent only") << aligned << "R2w" << 463.2 << 499.2;
    QTest::newRow("right-aligned paragraph, space") << aligned << "R3w" << 487.2 << 499.2;
    QTest::newRow("centred paragraph, hanging") << aligned << "C1w" << 285.6 << 303.6;
    QTest::newRow("centred paragraph, left indent only") << aligned << "C2w" << 285.6 << 321.6;
    QTest::newRow("centred paragraph, nothing") << aligned << "C3w" << 290.1 << 299.1;
    // Items that name no first-line indent (a hand-written file; its level hangs its numbers,
    // which Writer does not take): the number stands at the left indent, not left of the margin.
    const char *plain = "../list-no-first-indent.rtf";
    QTest::newRow("no first-line indent") << plain << "K1w" << 72.1 << 108.1;
    QTest::newRow("no first-line indent, right-aligned") << plain << "K2w" << 462.5 << 498.5;
    QTest::newRow("no first-line indent, centred") << plain << "K3w" << 267.3 << 303.3;
    QTest::newRow("no first-line indent, a small left indent") << plain << "K4w" << 82.1 << 108.1;
}

void TestListNumbers::labelsPlacedAsWriter()
{
    QFETCH(QString, file);
    QFETCH(QString, word);
    QFETCH(qreal, number);
    QFETCH(qreal, text);
    if (!hasPdfTools())
        QSKIP("poppler-utils is not installed");
    constexpr qreal kNear = 0.5; // points; the other word processor's PDF starts words 0.1 right
    wp::TextDocument read;
    QVERIFY(read.loadRtf(fixture(file)).ok());
    const QByteArray rtf = read.toRtf();
    wp::TextDocument saved;
    QVERIFY(saved.loadRtf(rtf).ok());
    // Its indents are written even where they are 0: another reader would take its level's.
    const qsizetype item = rtf.indexOf((word + QStringLiteral(" tail")).toLatin1());
    QVERIFY(item > 0);
    const QByteArray props = rtf.mid(rtf.lastIndexOf("\\pard", item), item - rtf.lastIndexOf("\\pard", item));
    QVERIFY2(props.contains("\\li") && props.contains("\\fi"), props.constData());
    for (wp::TextDocument *doc : {&read, &saved}) {
        const char *which = doc == &read ? "read" : "saved and read again";
        const QList<PdfWord> words = pdfWordsOf(*doc);
        const auto at = std::find_if(words.begin(), words.end(), [&](const PdfWord &w) { return w.text == word; });
        QVERIFY2(at != words.end(), which);
        // The number: the nearest word left of the text on its line (the reading order of the
        // PDF's words can put it elsewhere).
        const PdfWord *labelAt = nullptr;
        for (const PdfWord &w : words)
            if (qAbs(w.y - at->y) < 1 && w.x < at->x && (!labelAt || w.x > labelAt->x))
                labelAt = &w;
        QVERIFY2(labelAt, which);
        const PdfWord &label = *labelAt;
        QVERIFY2(
            qAbs(label.x - number) < kNear,
            qPrintable(QStringLiteral("%1: number at %2, not %3").arg(QLatin1String(which)).arg(label.x).arg(number)));
        QVERIFY2(qAbs(at->x - text) < kNear,
                 qPrintable(QStringLiteral("%1: text at %2, not %3").arg(QLatin1String(which)).arg(at->x).arg(text)));
        // The editor's caret at the item's start stands where its text is drawn.
        const QTextBlock b = blockWith(*doc, word + QStringLiteral(" tail"));
        QVERIFY(b.isValid());
        wp::PageRenderer r(*doc);
        int page = 0;
        QRectF line;
        QVERIFY(r.caretPlace(b.position(), &page, &line));
        QVERIFY2(
            qAbs(line.left() / 20 - text) < kNear,
            qPrintable(
                QStringLiteral("%1: caret at %2, not %3").arg(QLatin1String(which)).arg(line.left() / 20).arg(text)));
    }
}

// A level's number of its own size is drawn at that size on its line's baseline: a bigger one
// makes the item's first line taller, a smaller one stands lower than the line's top; the size
// the paragraph's list text gives is not the number's. fixtures/writer/list-number-sizes.rtf was
// written by hand (a level of 20 points, one of 7 points, one of none with a 20-point list text,
// all in 12-point items); the figures are the left, top and right edges of the number and the
// left and top edges of the item's first word (and of plain lines after the lists) in that word
// processor's PDF of it, in points. Printed, and after our save.
void TestListNumbers::labelSizesAsWriter_data()
{
    QTest::addColumn<QString>("word");
    QTest::addColumn<QList<qreal>>("number"); // left, top, right; none for a line without one
    QTest::addColumn<QList<qreal>>("text");   // left, top
    QTest::newRow("bigger number, first item") << "Big1" << QList<qreal>{56.8, 70.2, 71.8} << QList<qreal>{85.2, 77.8};
    QTest::newRow("bigger number, its second line") << "taller" << QList<qreal>{} << QList<qreal>{373.7, 77.8};
    QTest::newRow("bigger number, second item")
        << "Big2" << QList<qreal>{56.8, 107.0, 71.8} << QList<qreal>{85.2, 114.6};
    QTest::newRow("after the bigger numbers") << "Middle1" << QList<qreal>{} << QList<qreal>{56.8, 130.1};
    QTest::newRow("smaller number") << "Small1" << QList<qreal>{56.8, 148.7, 62.1} << QList<qreal>{85.2, 143.9};
    QTest::newRow("smaller number, second item")
        << "Small2" << QList<qreal>{56.8, 162.5, 62.1} << QList<qreal>{85.2, 157.7};
    QTest::newRow("list text's size") << "Text1" << QList<qreal>{56.8, 185.3, 65.8} << QList<qreal>{85.2, 185.3};
    QTest::newRow("after the lists") << "After" << QList<qreal>{} << QList<qreal>{56.8, 199.1};
}

void TestListNumbers::labelSizesAsWriter()
{
    QFETCH(QString, word);
    QFETCH(QList<qreal>, number);
    QFETCH(QList<qreal>, text);
    if (!hasPdfTools())
        QSKIP("poppler-utils is not installed");
    constexpr qreal kNear = 0.5; // points
    wp::TextDocument read;
    QVERIFY(read.loadRtf(fixture(QStringLiteral("list-number-sizes.rtf"))).ok());
    wp::TextDocument saved;
    QVERIFY(saved.loadRtf(read.toRtf()).ok());
    for (wp::TextDocument *doc : {&read, &saved}) {
        const QString which = doc == &read ? QStringLiteral("read") : QStringLiteral("saved and read again");
        const QList<PdfWord> words = pdfWordsOf(*doc);
        const auto at = std::find_if(words.begin(), words.end(), [&](const PdfWord &w) { return w.text == word; });
        QVERIFY2(at != words.end(), qPrintable(which));
        QVERIFY2(qAbs(at->x - text[0]) < kNear && qAbs(at->y - text[1]) < kNear,
                 qPrintable(QStringLiteral("%1: text at %2, %3").arg(which).arg(at->x).arg(at->y)));
        if (number.isEmpty())
            continue;
        // The number: the nearest word left of the text that starts near where Writer's does.
        const PdfWord *label = nullptr;
        for (const PdfWord &w : words)
            if (w.page == at->page && w.x < at->x && qAbs(w.y - number[1]) < 3 && (!label || w.x > label->x))
                label = &w;
        QVERIFY2(label, qPrintable(which));
        QVERIFY2(
            qAbs(label->x - number[0]) < kNear && qAbs(label->y - number[1]) < kNear &&
                qAbs(label->right - number[2]) < kNear,
            qPrintable(
                QStringLiteral("%1: number at %2, %3 to %4").arg(which).arg(label->x).arg(label->y).arg(label->right)));
    }
}

// A right-to-left item's number starts at its first-line indent and runs on towards the margin,
// in the font and size the paragraph gives right-to-left text; its text starts where the tab
// after the number goes: to the indent where the number hangs, else to the next stop counted
// from the right margin, as though the number stood left of its indent. Its text ends at the
// indent. fixtures/writer/list-right-to-left.rtf was written by that word processor from Hebrew
// and Arabic items, list-right-to-left-web.rtf from a right-to-left web page's lists, whose items'
// first-line indents are positive, list-right-to-left-follow.rtf from items that a tab, a space or
// nothing follows, list-right-to-left-aligned.rtf from levels whose numbers are centred or aligned
// right; the figures are the left edges of the number and of the item's
// first (Latin) word in its PDF, in points. Printed, and after our save. Lines aligned left are
// as wide as their text, which that word processor measures up to a point wider: there the
// number is measured from the text.
void TestListNumbers::rightToLeftLabelsPlacedAsWriter_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("word");
    QTest::addColumn<qreal>("number");
    QTest::addColumn<qreal>("numberEnd");
    QTest::addColumn<qreal>("text");
    QTest::addColumn<bool>("fromText"); // the number's place measured from the text's, not the page's
    const QString hanging = QStringLiteral("list-right-to-left.rtf"),
                  web = QStringLiteral("list-right-to-left-web.rtf");
    const QString follow = QStringLiteral("list-right-to-left-follow.rtf");
    QTest::newRow("hanging 18 pt, Hebrew") << hanging << "H1" << 520.7 << 532.1 << 487.9 << false;
    QTest::newRow("hanging 18 pt, Arabic") << hanging << "H2" << 520.7 << 532.1 << 487.9 << false;
    QTest::newRow("hanging 36 pt, a larger right-to-left size") << hanging << "W1" << 502.6 << 516.0 << 446.4 << false;
    QTest::newRow("web page, right-aligned, Hebrew") << web << "Q1" << 482.0 << 493.4 << 445.9 << false;
    QTest::newRow("web page, right-aligned, Arabic") << web << "Q2" << 482.0 << 493.4 << 445.9 << false;
    QTest::newRow("web page, aligned left") << web << "H1" << 156.2 << 167.7 << 120.2 << true;
    QTest::newRow("web page, no alignment") << web << "R1" << 126.2 << 137.7 << 90.8 << true;
    // The tab goes on from the first-line indent, though the number reaches past the next stop.
    QTest::newRow("tab from the indent") << follow << "T1" << 439.1 << 450.5 << 418.9 << false;
    // Its start indent alike its level's, its end indent 0: both kept through our save.
    QTest::newRow("start indent as the level's") << follow << "T2" << 453.6 << 465.1 << 418.9 << false;
    QTest::newRow("a space after the number") << follow << "P1" << 442.9 << 454.4 << 426.3 << false;
    QTest::newRow("nothing after the number") << follow << "N1" << 439.1 << 450.5 << 424.3 << false;
    // Numbers aligned other than at their start: centred on the first-line indent or ending at it,
    // a space after them on their left.
    const QString aligned = QStringLiteral("list-right-to-left-aligned.rtf");
    QTest::newRow("number centred, a tab after it") << aligned << "C1" << 493.1 << 512.2 << 452.6 << false;
    QTest::newRow("number aligned right, a tab after it") << aligned << "R1" << 483.6 << 502.7 << 452.6 << false;
    QTest::newRow("number centred, a space after it") << aligned << "CS1" << 495.1 << 514.1 << 470.4 << false;
    QTest::newRow("number aligned right, a space after it") << aligned << "RS1" << 483.6 << 502.7 << 459.0 << false;
    QTest::newRow("number aligned right, nothing after it") << aligned << "RN1" << 483.6 << 502.7 << 460.9 << false;
}

void TestListNumbers::rightToLeftLabelsPlacedAsWriter()
{
    QFETCH(QString, file);
    QFETCH(QString, word);
    QFETCH(qreal, number);
    QFETCH(qreal, numberEnd);
    QFETCH(qreal, text);
    QFETCH(bool, fromText);
    if (!hasPdfTools())
        QSKIP("poppler-utils is not installed");
    constexpr qreal kNear = 0.5; // points
    wp::TextDocument read;
    QVERIFY(read.loadRtf(fixture(file)).ok());
    const QByteArray written = read.toRtf();
    // Writer keeps a right-to-left item's start indent alike its level's only where the item
    // names its end indent.
    static const QRegularExpression item(QStringLiteral(R"(\\pard[^\n]*\\rtlpar[^\n]*\\ls\d)"));
    int items = 0;
    for (auto it = item.globalMatch(QString::fromLatin1(written)); it.hasNext(); ++items) {
        const QString words = it.next().captured();
        QVERIFY2(words.contains(QRegularExpression(QStringLiteral(R"(\\ri\d)"))), qPrintable(words));
    }
    QVERIFY(items > 0);
    wp::TextDocument saved;
    QVERIFY(saved.loadRtf(written).ok());
    for (wp::TextDocument *doc : {&read, &saved}) {
        const char *which = doc == &read ? "read" : "saved and read again";
        const QList<PdfWord> words = pdfWordsOf(*doc);
        const auto at = std::find_if(words.begin(), words.end(), [&](const PdfWord &w) { return w.text == word; });
        QVERIFY2(at != words.end(), which);
        // The number: the nearest word right of the text on its line.
        const PdfWord *label = nullptr;
        for (const PdfWord &w : words)
            if (qAbs(w.y - at->y) < 1 && w.x > at->x && (!label || w.x < label->x))
                label = &w;
        QVERIFY2(label, which);
        const qreal shift = fromText ? at->x - text : 0;
        QVERIFY2(qAbs(label->x - number - shift) < kNear, qPrintable(QStringLiteral("%1: number at %2, not %3")
                                                                         .arg(QLatin1String(which))
                                                                         .arg(label->x)
                                                                         .arg(number + shift)));
        QVERIFY2(qAbs(at->x - text) < (fromText ? 1.0 : kNear),
                 qPrintable(QStringLiteral("%1: text at %2, not %3").arg(QLatin1String(which)).arg(at->x).arg(text)));
        // Its end: the number is drawn in the font and size the paragraph gives right-to-left text.
        QVERIFY2(qAbs(label->right - numberEnd - shift) < kNear,
                 qPrintable(QStringLiteral("%1: number ends at %2, not %3")
                                .arg(QLatin1String(which))
                                .arg(label->right)
                                .arg(numberEnd + shift)));
    }
}

// A right-to-left paragraph aligned left keeps the space its line breaks after at the line's left
// end where it fits, as Writer lays it out; before left-to-right text on the next line, or where
// the line is full, the space stands past the edge. A list item's number follows its first line.
// fixtures/writer/list-right-to-left-wrapped.rtf was written by Writer from a right-to-left web
// page's list of long Hebrew and Arabic items, a paragraph and one of Latin words;
// list-right-to-left-wrapped-hand.rtf from a hand-written item. The figures are from Writer's
// PDFs, in points: the left edge of a line, some lines after the one with the word on it, and
// of the word itself (its first line). Printed, after an edit, and after our save.
void TestListNumbers::rightToLeftWrappedLinesAsWriter_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("word");
    QTest::addColumn<int>("line"); // after the word's line
    QTest::addColumn<qreal>("left");
    QTest::addColumn<qreal>("wordX"); // negative: not measured
    const QString web = QStringLiteral("list-right-to-left-wrapped.rtf");
    const QString hand = QStringLiteral("list-right-to-left-wrapped-hand.rtf");
    QTest::newRow("Hebrew item, first line") << web << "W1" << 0 << 60.5 << 418.9;
    QTest::newRow("Hebrew item, a full line") << web << "W1" << 1 << 56.7 << -1.0;
    QTest::newRow("Hebrew item, last line") << web << "W1" << 2 << 60.5 << -1.0;
    QTest::newRow("Arabic item, first line") << web << "W2" << 0 << 60.5 << 427.7;
    QTest::newRow("Arabic item, a line before Latin text") << web << "W2" << 1 << 56.8 << -1.0;
    QTest::newRow("Hebrew paragraph, first line") << web << "P1" << 0 << 60.6 << 535.7;
    QTest::newRow("Hebrew paragraph, second line") << web << "P1" << 1 << 60.5 << -1.0;
    QTest::newRow("Latin words, first line") << web << "alpha" << 0 << 56.6 << -1.0;
    QTest::newRow("Latin words, second line") << web << "alpha" << 1 << 56.6 << -1.0;
    QTest::newRow("hand-written item, first line") << hand << "V1" << 0 << 60.5 << 478.6;
    QTest::newRow("hand-written item, a full line") << hand << "V1" << 1 << 56.7 << -1.0;
}

void TestListNumbers::rightToLeftWrappedLinesAsWriter()
{
    QFETCH(QString, file);
    QFETCH(QString, word);
    QFETCH(int, line);
    QFETCH(qreal, left);
    QFETCH(qreal, wordX);
    if (!hasPdfTools())
        QSKIP("poppler-utils is not installed");
    wp::TextDocument read;
    QVERIFY(read.loadRtf(fixture(file)).ok());
    wp::TextDocument saved;
    QVERIFY(saved.loadRtf(read.toRtf()).ok());
    for (wp::TextDocument *doc : {&read, &saved}) {
        const char *which = doc == &read ? "read" : "saved and read again";
        // Printed once, then a character typed into the paragraph and taken out again: its lines
        // are laid out anew.
        QVERIFY(!pdfWordsOf(*doc).isEmpty());
        QTextCursor edit(doc->body()->find(word));
        QVERIFY2(!edit.isNull(), which);
        edit.setPosition(edit.selectionStart());
        edit.insertText(QStringLiteral("x"));
        edit.deletePreviousChar();
        const QList<PdfWord> words = pdfWordsOf(*doc);
        const auto at = std::find_if(words.begin(), words.end(), [&](const PdfWord &w) { return w.text == word; });
        QVERIFY2(at != words.end(), which);
        // The lines: words whose tops lie within a few points of each other.
        QList<qreal> tops;
        for (const PdfWord &w : words)
            tops.append(w.y);
        std::sort(tops.begin(), tops.end());
        QList<qreal> lines;
        for (qreal y : tops)
            if (lines.isEmpty() || y - lines.last() > 4)
                lines.append(y);
        const auto own = std::find_if(lines.begin(), lines.end(), [&](qreal y) { return qAbs(y - at->y) <= 4; });
        QVERIFY2(own != lines.end() && own - lines.begin() + line < lines.size(), which);
        const qreal top = *(own + line);
        qreal got = std::numeric_limits<qreal>::max();
        for (const PdfWord &w : words)
            if (w.y >= top - 4 && w.y <= top + 4)
                got = std::min(got, w.x);
        QVERIFY2(qAbs(got - left) < 0.5,
                 qPrintable(QStringLiteral("%1: line at %2, not %3").arg(QLatin1String(which)).arg(got).arg(left)));
        // Glyphs measure up to a point apart over a line.
        if (wordX >= 0)
            QVERIFY2(qAbs(at->x - wordX) < 1.0,
                     qPrintable(
                         QStringLiteral("%1: %2 at %3, not %4").arg(QLatin1String(which), word).arg(at->x).arg(wordX)));
    }
}

// The other word processor's bullets, each level its own character in its own font: printed as it
// prints them and saved so that it shows them again. Positions from its PDF of the fixture.
void TestListNumbers::bulletsKeptAsWriter_data()
{
    QTest::addColumn<QString>("word"); // the item's first word
    QTest::addColumn<QString>("bullet");
    QTest::addColumn<QString>("font"); // the bullet's font family, none where the file names a font its table lacks
    QTest::addColumn<qreal>("x");      // where the bullet stands, points
    QTest::addColumn<qreal>("text");   // where the item's text starts
    QTest::newRow("dash in a text font") << "Dash" << QStringLiteral("\u2013") << "Liberation Sans" << 90.1 << 108.1;
    QTest::newRow("square, its font missing from the font table")
        << "Square" << QStringLiteral("\u25AA") << "" << 108.1 << 126.1;
    QTest::newRow("check mark, third level") << "Check" << QStringLiteral("\u2713") << "" << 126.1 << 144.1;
    QTest::newRow("the disc, given as text") << "Disc" << QStringLiteral("\u2022") << "" << 144.1 << 162.1;
    QTest::newRow("first level again") << "Dash2" << QStringLiteral("\u2013") << "Liberation Sans" << 90.1 << 108.1;
    QTest::newRow("a list of one level") << "Arrow" << QStringLiteral("\u25BA") << "" << 90.1 << 108.1;
}

void TestListNumbers::bulletsKeptAsWriter()
{
    QFETCH(QString, word);
    QFETCH(QString, bullet);
    QFETCH(QString, font);
    QFETCH(qreal, x);
    QFETCH(qreal, text);
    if (!hasPdfTools())
        QSKIP("poppler-utils is not installed");
    constexpr qreal kNear = 0.5; // points
    wp::TextDocument read;
    QVERIFY(read.loadRtf(fixture(QStringLiteral("list-bullets.rtf"))).ok());
    const QByteArray written = read.toRtf();
    wp::TextDocument saved;
    QVERIFY(saved.loadRtf(written).ok());
    for (wp::TextDocument *doc : {&read, &saved}) {
        const char *which = doc == &read ? "read" : "saved and read again";
        const QTextBlock b = blockWith(*doc, word + QStringLiteral(" tail"));
        QVERIFY2(b.isValid() && b.textList(), which);
        QCOMPARE(wp::listItemText(b), bullet);
        QCOMPARE(b.textList()->format().stringProperty(wp::ListBulletFontProperty), font);
        const QList<PdfWord> words = pdfWordsOf(*doc);
        const auto at = std::find_if(words.begin(), words.end(), [&](const PdfWord &w) { return w.text == word; });
        QVERIFY2(at != words.end() && at != words.begin(), which);
        const PdfWord &label = *(at - 1);
        QCOMPARE(label.text, bullet);
        QVERIFY2(qAbs(label.x - x) < kNear,
                 qPrintable(QStringLiteral("%1: bullet at %2, not %3").arg(QLatin1String(which)).arg(label.x).arg(x)));
        QVERIFY2(qAbs(at->x - text) < kNear,
                 qPrintable(QStringLiteral("%1: text at %2, not %3").arg(QLatin1String(which)).arg(at->x).arg(text)));
    }
}

// A level's bullet as the list table gives it: what is drawn, and what the saved list table says.
void TestListNumbers::bulletTextsDrawnAndSaved_data()
{
    QTest::addColumn<QByteArray>("levelText"); // the level's \leveltext group and font word
    QTest::addColumn<QString>("drawn");
    QTest::addColumn<QByteArray>("saved"); // the saved level's text and font, font 2 the bullet's
    QTest::newRow("a character of its own")
        << QByteArray("{\\leveltext\\'01\\u9642 ?;}\\f1") << QStringLiteral("\u25AA")
        << QByteArray("{\\leveltext\\'01\\u9642?;}{\\levelnumbers;}\\f2");
    // Word writes its bullets in Symbol's and Wingdings' own code points; those fonts are rarely
    // at hand, and other word processors draw such bullets as discs.
    QTest::newRow("symbol font bullet drawn as a disc, kept")
        << QByteArray("{\\leveltext\\'01\\u-3913 ?;}\\f1") << QStringLiteral("\u2022")
        << QByteArray("{\\leveltext\\'01\\u-3913?;}{\\levelnumbers;}\\f2");
    QTest::newRow("several characters") << QByteArray("{\\leveltext\\'02->;}\\f1") << QStringLiteral("->")
                                        << QByteArray("{\\leveltext\\'02->;}{\\levelnumbers;}\\f2");
    QTest::newRow("no bullet text: the disc") << QByteArray("{\\leveltext\\'00;}") << QStringLiteral("\u2022")
                                              << QByteArray("{\\leveltext\\'01\\'95;}{\\levelnumbers;}}");
}

void TestListNumbers::bulletTextsDrawnAndSaved()
{
    QFETCH(QByteArray, levelText);
    QFETCH(QString, drawn);
    QFETCH(QByteArray, saved);
    const QByteArray rtf =
        "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Liberation Serif;}{\\f1\\fcharset2 Symbol;}}"
        "{\\*\\listtable{\\list\\listtemplateid1\\listsimple{\\listlevel\\levelnfc23\\levelstartat1" +
        levelText +
        "\\fi-360\\li720}\\listid1}}"
        "{\\*\\listoverridetable{\\listoverride\\listid1\\listoverridecount0\\ls1}}"
        "\\pard\\ls1\\li720\\fi-360 Item\\par}";
    wp::TextDocument doc;
    QVERIFY(doc.loadRtf(rtf).ok());
    const QTextBlock item = doc.body()->begin();
    QVERIFY(item.textList());
    QCOMPARE(wp::listItemText(item), drawn);
    const QByteArray written = doc.toRtf();
    QVERIFY2(written.contains(saved), written.constData());
    wp::TextDocument back;
    QVERIFY(back.loadRtf(written).ok());
    QCOMPARE(wp::listItemText(back.body()->begin()), drawn);
    QCOMPARE(back.toRtf(), written);
}

QTEST_MAIN(TestListNumbers)
#include "tst_listnumbers.moc"
