// The installation's library as the program reaches it: every document a command of the main
// window opens (found by triggering the commands, so the menu tables and handlers are the source),
// and every library file the program opens by name elsewhere. Each must exist under its exact name
// in data/DOC, load in the text control and say something; its title must agree with the `file`
// table and with the menu caption that opens it. The wizard's help page must carry an anchor per
// screen, the workbook instructions every sheet's help code, and the help pages their links. An
// existing data directory that lacks a document gets it from the install step.

#include "app/wiring.h"
#include "common/core_fixture.h"
#include "common/scripted_prompter.h"
#include "common/seam_guards.h"
#include "common/services_guard.h"
#include "common/test_env.h"
#include "core/globals.h"
#include "core/install.h"
#include "core/mainshell.h"
#include "mainwindow/frmmain.h"
#include "mainwindow/menutable.h"
#include "platform/text/textdocument.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QtTest>

using namespace mainwindow;

namespace {

const QString source = QStringLiteral(QUORVIN_SOURCE_DIR);

// The `file` table's reference rows: file name -> title.
QHash<QString, QString> fileTitles()
{
    QHash<QString, QString> t;
    for (const QByteArray &line : readAll(source + QStringLiteral("/data/db/file.tsv")).split('\n')) {
        const QList<QByteArray> cols = line.split('\t');
        if (!line.startsWith('#') && cols.size() >= 2)
            t.insert(QString::fromUtf8(cols[0]), QString::fromUtf8(cols[1]));
    }
    return t;
}

// A menu caption as the user reads it.
QString plainCaption(QString caption)
{
    caption.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    caption.remove(QLatin1Char('&'));
    caption.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return caption;
}

// What a caption names, once the words that only say "instructions" or "introduction" are gone and
// the menu's abbreviation is spelled out; empty for a caption that names nothing of its own.
QString subjectOf(QString caption)
{
    caption.replace(QStringLiteral("FSA"), QStringLiteral("Financial Statement Analysis"));
    static const QRegularExpression generic(
        QStringLiteral("^(Intro: |Introduction to |Instructions \\()|( Instructions)$|\\)$|^(Introduction|"
                       "Instructions|Instructions & Example|Example)$"));
    return caption.replace(generic, QString()).trimmed();
}

struct Opened {
    char opener;     // D document, W worksheet, Z workbook window, X wizard
    QString path;    // "L/<name>" library, "P/<name>" plan
    QString caption; // the item's caption
    QString subject; // what the item's caption, or its nearest ancestor's, names
};

// Triggers every item below the menus that open files and records what each opens.
QList<Opened> openedByMenus(bool newBiz)
{
    frmMain main;
    core::dirs.docDir = QStringLiteral("L/");
    core::session.planDir = QStringLiteral("P/");
    core::session.planNewBiz = newBiz;
    QList<Opened> out;
    Opened current;
    guards::Services services;
    services->openDocument = [&](const QString &path, core::ReadOnly, bool, bool) {
        out << Opened{'D', path, current.caption, current.subject};
        return 0;
    };
    services->openWorksheet = [&](const QString &path, core::ReadOnly) {
        out << Opened{'W', path, current.caption, current.subject};
    };
    services->openWizardWorksheet = [&](const QString &path, core::ReadOnly) {
        out << Opened{'Z', path, current.caption, current.subject};
        return 0;
    };
    services->showWizard = [&](QWidget *) { out << Opened{'X', QString(), current.caption, current.subject}; };
    // The amortization program is started, not opened: record it like the rest.
    guards::Launcher launcher([&](const rt::LaunchRequest &) {
        out << Opened{'R', QString(), current.caption, current.subject};
        return qint64(1);
    });

    const QVector<MenuEntry> &table = menuTable();
    const QStringList roots{QStringLiteral("mnuMain"),     QStringLiteral("mnuTax"),
                            QStringLiteral("mnuResearch"), QStringLiteral("mnuGlossary"),
                            QStringLiteral("mnuUtilFin"),  QStringLiteral("mnuUtilAmort")};
    QStringList subjects; // by depth
    bool inside = false;
    int rootDepth = 0;
    for (int i = 0; i < table.size(); ++i) {
        const MenuEntry &e = table[i];
        const QString name = QString::fromLatin1(e.name);
        if (roots.contains(name)) {
            inside = true;
            rootDepth = e.depth;
        } else if (e.depth <= rootDepth) {
            inside = false;
        }
        if (!inside)
            continue;
        const QString caption = plainCaption(QString::fromUtf8(e.caption));
        subjects.resize(e.depth + 1);
        const QString own = subjectOf(caption);
        subjects[e.depth] = own.isEmpty() && e.depth > 0 ? subjects[e.depth - 1] : own;
        const bool leaf = i + 1 == table.size() || table[i + 1].depth <= e.depth;
        if (!leaf || caption == QLatin1String("-"))
            continue;
        current = Opened{0, QString(), caption, subjects[e.depth]};
        QAction *a = core::mainShell().item(name, e.index);
        a->setEnabled(true);
        a->trigger();
    }
    core::dirs = {};
    core::session = {};
    return out;
}

// Library files the program opens by name outside the menus.
const char *const otherLibraryFiles[] = {
    "Whats new interface.rtf", // the start screen's what's new
    "ALLTEXT.RTF",             // Compile Text Portion's template
    "CAW-intro.rtf",           // the wizard's introduction, fresh workbook
    "CAW-intro-edit.rtf",      // the wizard's introduction, workbook already built
};

// Loads a document the way the document window does: .RTF as rich text, anything else by content.
bool loadDocument(const QString &name, wp::TextDocument *doc, QString *problem)
{
    const QString path = source + QStringLiteral("/data/DOC/") + name;
    if (!QFileInfo(path).isFile()) {
        *problem = name + QStringLiteral(" is not in data/DOC");
        return false;
    }
    const QByteArray bytes = readAll(path);
    const wp::LoadResult r =
        name.endsWith(QLatin1String(".rtf"), Qt::CaseInsensitive) ? doc->loadRtf(bytes) : doc->loadAny(bytes);
    if (!r.ok())
        *problem = QStringLiteral("%1: error %2 (%3)").arg(name).arg(r.error).arg(r.message);
    return r.ok();
}

QString firstLine(const wp::TextDocument &doc)
{
    for (const QString &l : doc.plainText().split(QRegularExpression(QStringLiteral("[\n\t\f]"))))
        if (!l.trimmed().isEmpty())
            return l.trimmed();
    return QString();
}

QString libraryName(const QString &path)
{
    return path.mid(2);
}

bool isWorksheetFile(const QString &name)
{
    return name.endsWith(QLatin1String(".XLS"), Qt::CaseInsensitive) ||
           name.endsWith(QLatin1String(".VTS"), Qt::CaseInsensitive);
}

} // namespace

class TstLibrary : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void menuDocuments_data();
    void menuDocuments();
    void otherDocuments_data();
    void otherDocuments();
    void worksheetsComeWithTheTemplates();
    void wizardHelpAnchors();
    void workbookHelpCodes_data();
    void workbookHelpCodes();
    void helpPages();
    void installAddsMissingDocuments();

private:
    QList<Opened> m_opened; // new and existing business together
};

void TstLibrary::initTestCase()
{
    installRefusingPrompter();
    app::installAll();
    m_opened = openedByMenus(true) + openedByMenus(false);
    QVERIFY(m_opened.size() > 80);
}

void TstLibrary::menuDocuments_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("library");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("subject");
    QSet<QString> seen;
    for (const Opened &o : m_opened) {
        if (o.opener != 'D' || o.path.trimmed().isEmpty() || seen.contains(o.path))
            continue;
        seen.insert(o.path);
        const QString name = libraryName(o.path);
        QTest::newRow(qPrintable(o.path)) << name << o.path.startsWith(QLatin1String("L/")) << o.caption << o.subject;
    }
}

void TstLibrary::menuDocuments()
{
    QFETCH(QString, name);
    QFETCH(bool, library);
    QFETCH(QString, caption);
    QFETCH(QString, subject);
    // A plan file starts from the library's document of the same name (its template).
    wp::TextDocument doc;
    QString problem;
    QVERIFY2(loadDocument(name, &doc, &problem), qPrintable(problem));
    QVERIFY2(doc.plainText().trimmed().size() > 200, qPrintable(name + QStringLiteral(" says next to nothing")));
    if (!library)
        return;
    // The file table titles the window; the document's own title and the menu caption agree with it.
    const QHash<QString, QString> titles = fileTitles();
    QVERIFY2(titles.contains(name), qPrintable(name + QStringLiteral(" has no row in the file table")));
    QString title = titles.value(name);
    title.remove(QRegularExpression(QStringLiteral(" \\((instructions|example)\\)$")));
    QCOMPARE(firstLine(doc), title);
    QVERIFY2(!subject.isEmpty() && title.contains(subject, Qt::CaseInsensitive),
             qPrintable(QStringLiteral("the item \"%1\" (%2) opens \"%3\"").arg(caption, subject, title)));
}

void TstLibrary::otherDocuments_data()
{
    QTest::addColumn<QString>("name");
    for (const char *n : otherLibraryFiles)
        QTest::newRow(n) << QString::fromLatin1(n);
}

void TstLibrary::otherDocuments()
{
    QFETCH(QString, name);
    wp::TextDocument doc;
    QString problem;
    QVERIFY2(loadDocument(name, &doc, &problem), qPrintable(problem));
    if (name == QLatin1String("ALLTEXT.RTF")) {
        // The compile template carries the page layout; the sections' text is added after it.
        QCOMPARE(doc.plainText().trimmed(), QString());
        return;
    }
    QVERIFY(doc.plainText().trimmed().size() > 200);
    const QHash<QString, QString> titles = fileTitles();
    if (titles.contains(name))
        QCOMPARE(firstLine(doc), titles.value(name).remove(QStringLiteral(" (instructions)")));
}

void TstLibrary::worksheetsComeWithTheTemplates()
{
    // Worksheet templates and examples come with the workbook templates; list what the menus expect.
    QStringList expected;
    for (const Opened &o : m_opened)
        if ((o.opener == 'W' || o.opener == 'Z') && !expected.contains(libraryName(o.path)))
            expected << libraryName(o.path);
    for (const QString &name : expected)
        QVERIFY2(isWorksheetFile(name), qPrintable(name));
    QVERIFY(expected.contains(QStringLiteral("Tamsel New Example.VTS")));
    QVERIFY(expected.contains(QStringLiteral("CASHOUTE.VTS")));
    const QStringList missing = [&] {
        QStringList m;
        for (const QString &name : expected)
            if (!QFileInfo::exists(source + QStringLiteral("/data/DOC/") + name))
                m << name;
        return m;
    }();
    if (!missing.isEmpty())
        qInfo("worksheets not yet in data/DOC (they come with the workbook templates): %s",
              qPrintable(missing.join(QStringLiteral(", "))));
}

void TstLibrary::wizardHelpAnchors()
{
    const QString page = QString::fromUtf8(readAll(source + QStringLiteral("/data/COAInstructions.htm")));
    QVERIFY(!page.isEmpty());
    // One anchor per wizard screen, as the wizard asks for them.
    for (const char *anchor : {"salescats", "cog", "varexpenses", "fixedexpenses", "curassets", "fixedassets",
                               "liabilities", "networth", "names"}) {
        const QString a = QString::fromLatin1(anchor);
        QCOMPARE(page.count(QStringLiteral("name=\"") + a + QLatin1Char('"')), 1);
    }
}

void TstLibrary::workbookHelpCodes_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("codes");
    const QStringList common{"ASS", "PFC", "QBA", "TYIP", "PBS", "BEA", "APLS", "ABS", "FSA", "FSAS", "VFSA", "CG"};
    QTest::newRow("new business") << "Linked SS Instructions NBus.doc" << common;
    QTest::newRow("existing business") << "Linked SS Instructions EBus.doc" << (QStringList{"APL", "HBS"} + common);
}

void TstLibrary::workbookHelpCodes()
{
    QFETCH(QString, name);
    QFETCH(QStringList, codes);
    const QByteArray rtf = readAll(source + QStringLiteral("/data/DOC/") + name);
    wp::TextDocument doc;
    QString problem;
    QVERIFY2(loadDocument(name, &doc, &problem), qPrintable(problem));
    const QString text = doc.plainText();
    int last = -1;
    for (const QString &code : codes) {
        // A bookmark named after the code, and the code in the text where the part begins, in
        // sheet order, so that a search for "Help code <code>" lands on the sheet's part.
        QCOMPARE(rtf.count(("{\\*\\bkmkstart " + code + "}").toLatin1()), qsizetype(1));
        const QRegularExpression mark(QStringLiteral("Help code ") + code + QStringLiteral("\\b"));
        const QRegularExpressionMatch m = mark.match(text);
        QVERIFY2(m.hasMatch(), qPrintable(code));
        QVERIFY2(m.capturedStart() > last, qPrintable(code + QStringLiteral(" is out of sheet order")));
        last = m.capturedStart();
    }
    // No other code: the workbook of a new business has no prior-year sheets.
    if (!codes.contains(QStringLiteral("APL")))
        QVERIFY(!text.contains(QRegularExpression(QStringLiteral("Help code (APL|HBS)\\b"))));
}

void TstLibrary::helpPages()
{
    const QString dir = source + QStringLiteral("/data/help/");
    const QString qrc = QString::fromUtf8(readAll(source + QStringLiteral("/src/mainwindow/mainwindow_data.qrc")));
    const QStringList pages = QDir(dir).entryList({QStringLiteral("*.html")}, QDir::Files);
    for (const char *task : {"index", "plans", "sections", "editor", "worksheets", "wizard", "printing", "exchange"})
        QVERIFY2(pages.contains(QString::fromLatin1(task) + QStringLiteral(".html")), task);
    const QString index = QString::fromUtf8(readAll(dir + QStringLiteral("index.html")));
    static const QRegularExpression link(QStringLiteral("href=\"([^\"#]+)(#[^\"]*)?\""));
    for (const QString &page : pages) {
        // Built into the program, where the help viewer opens it; listed in the contents.
        QVERIFY2(qrc.contains(QStringLiteral("alias=\"") + page + QLatin1Char('"')), qPrintable(page));
        if (page != QLatin1String("index.html"))
            QVERIFY2(index.contains(QStringLiteral("href=\"") + page + QLatin1Char('"')), qPrintable(page));
        const QString html = QString::fromUtf8(readAll(dir + page));
        QVERIFY2(html.contains(QStringLiteral("<title>")), qPrintable(page));
        for (auto it = link.globalMatch(html); it.hasNext();) {
            const QString target = it.next().captured(1);
            QVERIFY2(pages.contains(target), qPrintable(page + QStringLiteral(" links to ") + target));
        }
    }
}

void TstLibrary::installAddsMissingDocuments()
{
    TestEnv env;
    const QString data = env.root() + QStringLiteral("/data/quorvin");
    const QString image = source + QStringLiteral("/data");
    const QStringList programs{QStringLiteral(QUORVIN_BINARY_DIR "/amort")};
    QString message;
    QVERIFY2(core::installDataDirectory(image, data, &message, programs), qPrintable(message));
    QVERIFY(QFileInfo(data + QStringLiteral("/amort")).isExecutable());
    QVERIFY(QFileInfo::exists(data + QStringLiteral("/COAInstructions.htm")));
    for (const Opened &o : m_opened)
        if (o.path.startsWith(QLatin1String("L/")) && !isWorksheetFile(o.path))
            QVERIFY2(QFileInfo::exists(data + QStringLiteral("/DOC/") + libraryName(o.path)), qPrintable(o.path));
    // A data directory from an earlier installation, without some of today's documents.
    const QStringList lost{QStringLiteral("DOC/Linked SS Instructions NBus.doc"),
                           QStringLiteral("DOC/Wizard Instructions N&E.rtf"), QStringLiteral("DOC/TAXCALSC.RTF"),
                           QStringLiteral("COAInstructions.htm"), QStringLiteral("amort")};
    for (const QString &f : lost)
        QVERIFY(QFile::remove(data + QLatin1Char('/') + f));
    env.writeFile(QStringLiteral("data/quorvin/DOC/GLOSSARY.RTF"), "{\\rtf1 my own notes}");
    QVERIFY2(core::installDataDirectory(image, data, &message, programs), qPrintable(message));
    for (const QString &f : lost) {
        QVERIFY2(message.contains(QStringLiteral("\n  ") + f), qPrintable(message));
        QVERIFY(QFileInfo::exists(data + QLatin1Char('/') + f));
    }
    QCOMPARE(readAll(data + QStringLiteral("/DOC/Linked SS Instructions NBus.doc")),
             readAll(image + QStringLiteral("/DOC/Linked SS Instructions NBus.doc")));
    // The library document changed by hand is the installation's again; the changed one is kept.
    QCOMPARE(readAll(data + QStringLiteral("/DOC/GLOSSARY.RTF")), readAll(image + QStringLiteral("/DOC/GLOSSARY.RTF")));
    QCOMPARE(readAll(data + QStringLiteral("/DOC/GLOSSARY (changed copy).RTF")), QByteArray("{\\rtf1 my own notes}"));
    QVERIFY2(message.contains(QStringLiteral("\n  DOC/GLOSSARY.RTF, kept as DOC/GLOSSARY (changed copy).RTF")),
             qPrintable(message));
}

QTEST_MAIN(TstLibrary)
#include "tst_library.moc"
