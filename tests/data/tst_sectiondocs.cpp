// The section documents of the library: the templates a new plan starts from, and each section's
// instructions and example. Each must load in the text control without error, say something, sit on
// a US Letter page with one-inch margins, and carry the title the file table and the menus give it;
// each template must hold its section's headings, laid out as the finished section is. Every
// document written from data/docsrc is also read by two independent RTF readers.
#include "platform/text/testdocs.h"
#include "platform/text/textdocument.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QtTest>

namespace {

// The macro and the literal join at compile time, so every lookup reads the source tree's
// data/DOC, not an installed copy.
QString docPath(const QString &name)
{
    return QStringLiteral(QUORVIN_SOURCE_DIR "/data/DOC/") + name;
}

// The `file` table's reference rows: file name -> title.
const QHash<QString, QString> &fileTitles()
{
    // Built once per process on first use; if file.tsv cannot be opened the map stays empty and
    // every lookup gives an empty title, so the title checks fail rather than crash.
    static const QHash<QString, QString> titles = [] {
        QHash<QString, QString> t;
        QFile f(QStringLiteral(QUORVIN_SOURCE_DIR "/data/db/file.tsv"));
        if (f.open(QIODevice::ReadOnly))
            for (const QByteArray &line : f.readAll().split('\n')) {
                const QList<QByteArray> cols = line.split('\t');
                // Comment lines starting with '#' and rows with fewer than two columns are
                // skipped; columns past the second are ignored.
                if (!line.startsWith('#') && cols.size() >= 2)
                    t.insert(QString::fromUtf8(cols[0]), QString::fromUtf8(cols[1]));
            }
        return t;
    }();
    return titles;
}

// The document's paragraphs and table cells, trimmed, empty ones left out.
QStringList linesOf(const wp::TextDocument &doc)
{
    QStringList out;
    // Newlines, tabs and form feeds all end a line, so cells of a table row come out apart:
    // "Factor\tRating" gives "Factor" and "Rating".
    for (const QString &l : doc.plainText().split(QRegularExpression(QStringLiteral("[\n\t\f]")))) {
        const QString t = l.trimmed();
        if (!t.isEmpty())
            out << t;
    }
    return out;
}

// Loads a library document as the document window does: .RTF as rich text, the rest by content.
bool load(const QString &name, wp::TextDocument *doc)
{
    QFile f(docPath(name));
    if (!f.open(QIODevice::ReadOnly)) {
        qWarning("%s is missing", qPrintable(name));
        return false;
    }
    const QByteArray bytes = f.readAll();
    // The extension test ignores case, so "cover.rtf" is also read as rich text; any other name
    // goes to loadAny, which picks the format from the bytes.
    const wp::LoadResult r =
        name.endsWith(QLatin1String(".RTF"), Qt::CaseInsensitive) ? doc->loadRtf(bytes) : doc->loadAny(bytes);
    // The test only sees false, so the error code and message are logged here to show why.
    if (!r.ok())
        qWarning("%s: error %d (%s)", qPrintable(name), r.error, qPrintable(r.message));
    return r.ok();
}

} // namespace

class tst_sectiondocs : public QObject {
    Q_OBJECT
private slots:
    void templates_data();
    void templates();
    void libraryDocuments_data();
    void libraryDocuments();
    void generatedDocuments_data();
    void generatedDocuments();
};

void tst_sectiondocs::templates_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("title");
    // headings lists lines that must each appear, whole and trimmed, as a line of the template.
    QTest::addColumn<QStringList>("headings");
    // A cover page is titled as the plan it covers, not as a section.
    QTest::newRow("COVER") << "COVER.RTF"
                           << "Business Plan"
                           << QStringList{"[Your Business Name]", "Presented to", "Prepared by", "Owners",
                                          "Legal form",           "Date"};
    QTest::newRow("TOC") << "TOC.RTF"
                         << "Table of Contents"
                         << QStringList{"Section",
                                        "Page",
                                        "Executive Summary",
                                        "I. Organizational Plan",
                                        "II. Marketing Plan",
                                        "III. Financial Documents",
                                        "IV. Supporting Documents"};
    QTest::newRow("PURPOSE") << "PURPOSE.RTF"
                             << "Executive Summary"
                             << QStringList{"The business",          "Mission",    "The opportunity",
                                            "Products and services", "Management", "Financial highlights",
                                            "Financing requested",   "Goals"};
    QTest::newRow("ORGN") << "ORGN.RTF"
                          << "Organizational Plan"
                          << QStringList{"Description of the Business",
                                         "Legal structure",
                                         "Management and Personnel",
                                         "Staffing",
                                         "Location",
                                         "Operations",
                                         "Insurance",
                                         "Licenses and permits"};
    QTest::newRow("MARKET") << "MARKET.RTF"
                            << "Marketing Plan, Basic"
                            << QStringList{"Market Analysis", "Target market", "Competition",   "Marketing Strategy",
                                           "Pricing",         "Promotion",     "Sales forecast"};
    QTest::newRow("MARKET2") << "MARKET2.RTF"
                             << "Marketing Plan, Advanced"
                             << QStringList{"Situation Analysis", "Customer segments",      "Marketing Objectives",
                                            "Marketing Strategy", "Action Plan and Budget", "Sales Forecast",
                                            "Measuring Results"};
    QTest::newRow("FINNEED") << "FINNEED.RTF"
                             << "Summary of Financial Needs"
                             << QStringList{"Purpose of the Request", "Amount and Terms Requested", "Use of the Funds",
                                            "Total Project Cost and Sources", "Repayment"};
    QTest::newRow("LOANFUN") << "LOANFUN.RTF"
                             << "Loan Fund Dispersal Statement" << QStringList{"Dispersal of Loan Funds",
                                                                               "Use of funds",
                                                                               "Amount",
                                                                               "Total loan funds",
                                                                               "Dispersal of Owners' Investment",
                                                                               "Total owners' investment"};
    QTest::newRow("LOCAN") << "LOCAN.RTF"
                           << "Location Analysis" << QStringList{"The Site", "Location Checklist", "Factor",
                                                                 "Rating",   "Total score",        "Trade Area"};
    QTest::newRow("TARGET") << "TARGET.RTF"
                            << "Target Market"
                            << QStringList{"Customer Profile", "Size of the Market", "What They Need",
                                           "How You Reach Them"};
    QTest::newRow("CMPEVAL") << "CMPEVAL.RTF"
                             << "Competition Evaluation"
                             << QStringList{"Competitors", "Evaluation Grid", "Your business",
                                            "Strengths and Weaknesses", "Our Competitive Advantage"};
    QTest::newRow("MARKMUST") << "MARKMUST.RTF"
                              << "Marketing Musts"
                              << QStringList{"Identity", "Online Presence", "Customer Contact", "Launch",
                                             "Our Unique Selling Proposition"};
    QTest::newRow("STRATEGY") << "STRATEGY.RTF"
                              << "Multi-media Strategy"
                              << QStringList{"Objectives", "Media Plan", "Calendar", "Measuring Results"};
}

void tst_sectiondocs::templates()
{
    QFETCH(QString, name);
    QFETCH(QString, title);
    QFETCH(QStringList, headings);
    wp::TextDocument doc;
    QVERIFY(load(name, &doc));
    const QStringList lines = linesOf(doc);
    // At least one more line than the listed headings, so a template holding only its headings
    // does not pass; its first line must be the title.
    QVERIFY(lines.size() > headings.size());
    QCOMPARE(lines.first(), title);
    // COVER.RTF is titled as the plan, so its title is not checked against the file table.
    if (name != QLatin1String("COVER.RTF"))
        QCOMPARE(title, fileTitles().value(name));
    for (const QString &h : headings)
        QVERIFY2(lines.contains(h), qPrintable(h + QStringLiteral(" is not a heading of ") + name));
    // What a user replaces stands out as a bracketed prompt.
    QVERIFY(doc.plainText().contains(QRegularExpression(QStringLiteral("\\[[^\\]\n]+\\]"))));
    // Page size and margins are checked by comparing with a default-constructed PageSetup.
    QCOMPARE(doc.pageSetup(), wp::PageSetup());
}

void tst_sectiondocs::libraryDocuments_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("subtitle");
    // Figures of the example business that the document must cite, as the example worksheets hold them.
    QTest::addColumn<QStringList>("cites");
    const QString instructions = QStringLiteral("Instructions");
    const QString example = QStringLiteral("Example");
    // These rows cite no figures, so only the title, subtitle, length and page checks apply to
    // them.
    for (const char *name : {"COVERI.RTF", "PURPOSEI.RTF", "ORGNI.RTF", "MARKETI.RTF", "MARKET2I.RTF", "LOANFUNI.RTF",
                             "FIVEYRI.RTF", "ACTBALI.RTF", "PL-12I.RTF"})
        QTest::newRow(name) << name << instructions << QStringList();
    QTest::newRow("CASHOUTI") << "CASHOUTI.RTF" << instructions
                              << QStringList{"$68,000", "$31,000", "$22,500", "$14,400", "$4,600",  "$3,500",
                                             "$4,800",  "$2,700",  "$4,500",  "$9,000",  "$165,000"};
    QTest::newRow("CASHINI") << "CASHINI.RTF" << instructions
                             << QStringList{"$36,000", "$24,000", "$105,000", "$165,000", "$1,344.34", "$15,000"};
    QTest::newRow("PROFORMI") << "PROFORMI.RTF" << instructions
                              << QStringList{"$412,000", "$16,480", "$49,440", "$28,840", "$3,200", "$1,344.34"};
    QTest::newRow("QUABUDI") << "QUABUDI.RTF" << instructions
                             << QStringList{"$57,680", "$131,840", "$90,640", "$412,000"};
    QTest::newRow("THREEYRI") << "THREEYRI.RTF" << instructions
                              << QStringList{"$412,000", "$180,580", "$231,420", "$206,760", "$24,660",
                                             "$9,433",   "$15,227",  "$468,000", "$521,000"};
    QTest::newRow("PROJBALI") << "PROJBALI.RTF" << instructions << QStringList{"$76,000", "$9,800", "$98,301"};
    QTest::newRow("BRKEVENI") << "BRKEVENI.RTF" << instructions
                              << QStringList{"$216,193", "56.17%", "$384,900", "$9,433", "$206,760"};
    QTest::newRow("PL-1I") << "PL-1I.RTF" << instructions << QStringList{"$412,000", "$15,227"};
    // The one document that holds both, under the menu item "Instructions & Example".
    QTest::newRow("FINNEEDI") << "FINNEEDI.RTF"
                              << "Instructions & Example"
                              << QStringList{"$105,000", "$60,000", "$165,000", "9.25%", "$1,344.34"};
    QTest::newRow("COVERE") << "COVERE.RTF" << example
                            << QStringList{"418 Front Street", "Dana Whitcomb", "Luis Ortega"};
    QTest::newRow("PURPOSEE") << "PURPOSEE.RTF" << example
                              << QStringList{"$412,000", "$180,580", "$231,420", "$15,227", "$105,000", "$60,000"};
    QTest::newRow("ORGNE") << "ORGNE.RTF" << example << QStringList{"60%", "40%", "$98,000", "$11,760", "$3,200"};
    QTest::newRow("MARKETE") << "MARKETE.RTF" << example
                             << QStringList{"$286,000", "$84,000", "$42,000", "$412,000", "$12,000"};
    QTest::newRow("MARKET2E") << "MARKET2E.RTF" << example
                              << QStringList{"$286,000", "$84,000", "$42,000", "$468,000", "$521,000"};
    QTest::newRow("LOANFUNE") << "LOANFUNE.RTF" << example
                              << QStringList{"$45,000", "$31,000", "$22,500",  "$4,600",  "$1,900",  "$23,000",
                                             "$14,400", "$7,100",  "$105,000", "$60,000", "$165,000"};
}

void tst_sectiondocs::libraryDocuments()
{
    QFETCH(QString, name);
    QFETCH(QString, subtitle);
    QFETCH(QStringList, cites);
    wp::TextDocument doc;
    QVERIFY(load(name, &doc));
    const QStringList lines = linesOf(doc);
    // The file table titles these "<section> (instructions)" or "<section> (example)".
    const QString tableTitle = fileTitles().value(name);
    QVERIFY2(!tableTitle.isEmpty(), qPrintable(name + QStringLiteral(" has no row in the file table")));
    QVERIFY(lines.size() > 10);
    // The expected table title is the first line plus the first word of the second line in lower
    // case: with a second line "Instructions & Example" the suffix is " (instructions)".
    QCOMPARE(lines.at(0) + QStringLiteral(" (") + lines.at(1).section(QLatin1Char(' '), 0, 0).toLower() +
                 QLatin1Char(')'),
             tableTitle);
    QCOMPARE(lines.at(1), subtitle);
    // More than 800 characters of plain text are required.
    QVERIFY(doc.plainText().size() > 800); // a written page, not a stub
    QCOMPARE(doc.pageSetup(), wp::PageSetup());
    // Every row whose subtitle is not "Instructions", the examples and FINNEEDI, must name the
    // example business.
    if (subtitle != QLatin1String("Instructions"))
        QVERIFY(doc.plainText().contains(QLatin1String("Tamsel Bike Works")));
    for (const QString &figure : cites)
        QVERIFY2(doc.plainText().contains(figure), qPrintable(figure + QStringLiteral(" is not in ") + name));
}

void tst_sectiondocs::generatedDocuments_data()
{
    QTest::addColumn<QString>("name");
    // Sorted by name, so the rows come in a stable order from run to run.
    const QStringList sources = QDir(QStringLiteral(QUORVIN_SOURCE_DIR "/data/docsrc"))
                                    .entryList({QStringLiteral("*.txt")}, QDir::Files, QDir::Name);
    QVERIFY(!sources.isEmpty());
    for (const QString &source : sources) {
        // Dropping the last four characters takes off ".txt", so "ALLTEXT.RTF.txt" names the
        // document ALLTEXT.RTF in data/DOC.
        const QString name = source.chopped(4);
        QTest::newRow(qPrintable(name)) << name;
    }
}

void tst_sectiondocs::generatedDocuments()
{
    QFETCH(QString, name);
    wp::TextDocument doc;
    QVERIFY(load(name, &doc));
    const QStringList lines = linesOf(doc);
    // Only the compile template has no text of its own: the plan's sections are added to it.
    QVERIFY(!lines.isEmpty() || name == QLatin1String("ALLTEXT.RTF"));
    const QString title = lines.isEmpty() ? QString() : lines.first();
    // The title as plain text readers give it: words joined by single blanks.
    const auto words = [](const QByteArray &text) { return QString::fromUtf8(text).simplified(); };
    const QString pandoc = QStandardPaths::findExecutable(QStringLiteral("pandoc"));
    const QString unrtf = QStandardPaths::findExecutable(QStringLiteral("unrtf"));
    // The load and title checks above have already run by the time the skip is reached.
    if (pandoc.isEmpty() || unrtf.isEmpty())
        QSKIP("pandoc or unrtf is not installed");
    // Starts at -1, so unless runProgram stores the reader's exit status the comparison with 0
    // fails.
    int code = -1;
    const QByteArray byPandoc = testing::runProgram(
        pandoc,
        {QStringLiteral("-f"), QStringLiteral("rtf"), QStringLiteral("-t"), QStringLiteral("plain"), docPath(name)},
        &code);
    QCOMPARE(code, 0);
    // On a miss the first 400 bytes of the reader's output are shown, enough to see what it made
    // of the title.
    QVERIFY2(words(byPandoc).contains(title), byPandoc.left(400).constData());
    const QByteArray byUnrtf = testing::runProgram(unrtf, {QStringLiteral("--text"), docPath(name)}, &code);
    QCOMPARE(code, 0);
    QVERIFY2(words(byUnrtf).contains(title), byUnrtf.left(400).constData());
}

QTEST_MAIN(tst_sectiondocs)
#include "tst_sectiondocs.moc"
