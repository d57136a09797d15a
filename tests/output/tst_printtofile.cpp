// Print Plan with "Print to file": one document of the chosen sections in the chosen order, text
// sections as text, worksheets and workbook sheets as tables of their figures (their charts as
// pictures), page breaks between sections; the
// save dialog and its remembered folder; no scratch file left in the plan folder. The document is
// read back by an independent RTF reader.
#include "common/killed_child.h"
#include "common/scripted_prompter.h"
#include "common/seam_guards.h"
#include "core/settingskeys.h"
#include "output/frmprintplan.h"
#include "output/sheettable.h"
#include "output_fixture.h"
#include "platform/runtime/settings.h"
#include "platform/sheet/workbook.h"
#include "platform/sheetview/sheetprint.h"
#include "platform/textview/textcontrol.h"

#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QtTest>

namespace {

void choose(output::frmPrintPlan &d, const QStringList &labels)
{
    for (const QString &l : labels) {
        d.picker().selectNoPrint(int(d.picker().lstNoPrint().indexOf(l)));
        d.cmdMoveIn_Click();
    }
}

int count(const QByteArray &rtf, const char *word)
{
    return int(rtf.count(QByteArray(word)));
}

// The plain text an outside reader finds in the document.
QString outsideText(const QString &path)
{
    if (outtest::have(QStringLiteral("pandoc")))
        return outtest::run(QStringLiteral("pandoc"), {QStringLiteral("-f"), QStringLiteral("rtf"),
                                                       QStringLiteral("-t"), QStringLiteral("plain"), path});
    return outtest::run(QStringLiteral("unrtf"), {QStringLiteral("--text"), path});
}

} // namespace

class TstPrintToFile : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        m_dir = outtest::startWithExamplePlan(m_fx);
        QVERIFY(!m_dir.isEmpty());
        m_out = outtest::outFolder(*m_fx);
        m_requests.clear();
    }
    void cleanup() { m_fx.reset(); }

    // The save dialog belongs to Print Plan, so the window manager keeps it in front of it.
    void saveDialogOpensOverPrintPlan()
    {
        guards::CommonDialogs dialogs(rt::CommonDialogHandlers{});
        output::frmPrintPlan d;
        QWidget *owner = nullptr;
        guards::ModalHook modal([&](QDialog *shown) {
            if (qobject_cast<QFileDialog *>(shown))
                owner = shown->parentWidget();
            return int(QDialog::Rejected);
        });
        d.chkPrintToFile->setChecked(true);
        choose(d, {"Cover Sheet"});
        d.cmdPrint->click();
        QCOMPARE(owner, static_cast<QWidget *>(&d));
    }

    void writesOneDocumentInOrder()
    {
        const QStringList before = QDir(m_dir).entryList(QDir::Files);
        guards::CommonDialogs dialogs(answer(m_out + QStringLiteral("/whole")));
        ScriptedPrompter prompts;
        output::frmPrintPlan d;
        d.chkPrintToFile->setChecked(true);
        choose(d, {"Executive Summary", "Cash Flow", "Cover Sheet", "Cash to be Paid Out"});
        d.cmdPrint->click();
        QVERIFY2(prompts.problems().isEmpty(), qPrintable(prompts.problems().join(u'\n')));
        QCOMPARE(d.result(), int(QDialog::Rejected)); // written, the dialog stays

        QCOMPARE(m_requests.size(), 1);
        QCOMPARE(m_requests[0].kind, rt::FileDialogRequest::Save);
        QCOMPARE(m_requests[0].directory, QDir::homePath()); // first use
        QCOMPARE(m_requests[0].fileName, QStringLiteral("Bakery"));
        QCOMPARE(m_requests[0].defaultSuffix, QStringLiteral("doc"));
        QCOMPARE(m_requests[0].filter, QStringLiteral("MS Word Docs|*.doc"));

        const QString doc = m_out + QStringLiteral("/whole.doc");
        const QByteArray rtf = readAll(doc);
        QVERIFY(rtf.startsWith("{\\rtf"));
        // A break before every section but the first, plus the two the summary holds.
        QCOMPARE(count(rtf, "\\pagebb"), 3 + 2);
        // The sheets' figures are text, not pictures.
        QCOMPARE(count(rtf, "\\pict"), 0);
        // Letter page, one inch at the sides, half an inch at top and bottom.
        QVERIFY(rtf.contains("\\paperw12240"));
        QVERIFY(rtf.contains("\\paperh15840"));
        QVERIFY(rtf.contains("\\margl1440"));
        QVERIFY(rtf.contains("\\margt720"));
        // The order: summary, sheet table, cover, worksheet table.
        const qsizetype summary = rtf.indexOf("Purposeword");
        const qsizetype sheetTable = rtf.indexOf("\\trowd");
        const qsizetype cover = rtf.indexOf("Coverword");
        const qsizetype worksheetTable = rtf.indexOf("\\trowd", cover);
        QVERIFY(summary >= 0 && summary < sheetTable);
        QVERIFY(sheetTable < cover && cover < worksheetTable);

        const QString text = outsideText(doc);
        QVERIFY2(text.indexOf(QLatin1String("Purposeword")) >= 0 &&
                     text.indexOf(QLatin1String("Purposeword")) < text.indexOf(QLatin1String("Coverword")),
                 qPrintable(text));
        QVERIFY(text.contains(QLatin1String("more text 3")));

        // No scratch workbook in the plan folder, and the next dialog opens in this folder.
        QCOMPARE(QDir(m_dir).entryList(QDir::Files), before);
        using namespace core::userSettings;
        QCOMPARE(QDir::cleanPath(get(printFileSavePath, QString())), QDir::cleanPath(m_out));
        // The dialog keeps the choice: the same sections, in the same order, go into the next file.
        const QStringList chosen{"Executive Summary", "Cash Flow", "Cover Sheet", "Cash to be Paid Out"};
        QCOMPARE(d.picker().lstPrint(), chosen);
        QCOMPARE(d.lstPrint->count(), int(chosen.size()));
        QVERIFY(d.chkPrintToFile->isChecked());
        d.cmdPrint->click();
        QCOMPARE(QDir::cleanPath(m_requests[1].directory), QDir::cleanPath(m_out));
        QCOMPARE(d.picker().lstPrint(), chosen);
    }

    void sheetWithBreakGivesTwoTables_data()
    {
        QTest::addColumn<bool>("byColumn");
        QTest::newRow("column break") << true;
        QTest::newRow("row break") << false;
    }
    void sheetWithBreakGivesTwoTables()
    {
        QFETCH(bool, byColumn);
        {
            sheet::Workbook book;
            book.read(m_dir + QStringLiteral("LINKED.VTS"));
            book.setSheet(3); // Cash Flow
            book.setEnableProtection(false);
            for (int r = 1; r <= 6; ++r)
                for (int c = 1; c <= 6; ++c)
                    book.setNumberRC(r, c, 1000 + r * 10 + c);
            if (byColumn)
                book.addColPageBreak(4);
            else
                book.addRowPageBreak(4);
            book.setEnableProtection(true);
            book.write(m_dir + QStringLiteral("LINKED.VTS"), sheet::FileVts);
        }
        guards::CommonDialogs dialogs(answer(m_out + QStringLiteral("/split.doc")));
        output::frmPrintPlan d;
        d.chkPrintToFile->setChecked(true);
        choose(d, {"Cash Flow"});
        d.cmdPrint->click();
        const QByteArray rtf = readAll(m_out + QStringLiteral("/split.doc"));
        QCOMPARE(count(rtf, "\\pict"), 0);
        QCOMPARE(count(rtf, "\\pagebb"), 1);
        // Every figure once, as text, on its side of the break: by columns 1-3 then 4-6, by rows
        // 1-3 then 4-6.
        const QString text = outsideText(m_out + QStringLiteral("/split.doc"));
        const qsizetype split = text.indexOf(byColumn ? QLatin1String("1014") : QLatin1String("1041"));
        QVERIFY2(split > 0, qPrintable(text));
        for (int r = 1; r <= 6; ++r)
            for (int c = 1; c <= 6; ++c) {
                const QString figure = QString::number(1000 + r * 10 + c);
                QCOMPARE(text.count(figure), 1);
                QVERIFY2((text.indexOf(figure) >= split) == ((byColumn ? c : r) >= 4), qPrintable(figure));
            }
        QCOMPARE(QDir(m_dir).entryList({QStringLiteral("printtmp*")}, QDir::Files).size(), 0);
    }

    // A sheet too long for a page at its print scale goes on as many pages as it prints on, each
    // table starting on a page of its own, every figure in the document.
    void tallSheetFitsThePage()
    {
        {
            sheet::Workbook book;
            book.read(m_dir + QStringLiteral("LINKED.VTS"));
            book.setSheet(3); // Cash Flow
            book.setEnableProtection(false);
            for (int r = 1; r <= 300; ++r)
                book.setNumberRC(r, 1, r);
            book.setEnableProtection(true);
            book.write(m_dir + QStringLiteral("LINKED.VTS"), sheet::FileVts);
        }
        guards::CommonDialogs dialogs(answer(m_out + QStringLiteral("/tall.doc")));
        output::frmPrintPlan d;
        d.chkPrintToFile->setChecked(true);
        choose(d, {"Cash Flow"});
        d.cmdPrint->click();
        const QByteArray rtf = readAll(m_out + QStringLiteral("/tall.doc"));
        sheet::Workbook book;
        book.read(m_dir + QStringLiteral("LINKED.VTS"));
        book.setSheet(3);
        sheet::SheetPrinter printer(book);
        printer.layout(false);
        QVERIFY(printer.pageCount() > 1);
        QCOMPARE(count(rtf, "\\pagebb"), printer.pageCount() - 1);
        const QString text = outsideText(m_out + QStringLiteral("/tall.doc"));
        for (const int figure : {1, 150, 299, 300})
            QVERIFY2(text.contains(QRegularExpression(QStringLiteral("(^|\\s)%1(\\s|$)").arg(figure))),
                     qPrintable(QString::number(figure)));
    }

    // The example workbook, every sheet, as one document: a page a printed page (no blank page),
    // the figures as text, the chart-data notes left out, every chart drawn.
    // The library's own cover sheet, tables and all, followed by the statements: the document
    // grows table by table while its pages are counted, and comes out whole.
    void libraryCoverBeforeStatements()
    {
        const QString cover = m_dir + QStringLiteral("COVER.RTF");
        QFile::remove(cover);
        QVERIFY(QFile::copy(QStringLiteral(QUORVIN_SOURCE_DIR "/data/DOC/COVER.RTF"), cover));
        QFile::remove(m_dir + QStringLiteral("LINKED.VTS"));
        QVERIFY(QFile::copy(QStringLiteral(QUORVIN_BINARY_DIR "/image/DOC/Tamsel New Example.VTS"),
                            m_dir + QStringLiteral("LINKED.VTS")));
        guards::CommonDialogs dialogs(answer(m_out + QStringLiteral("/covered.doc")));
        ScriptedPrompter prompts;
        output::frmPrintPlan d;
        d.chkPrintToFile->setChecked(true);
        choose(d, {"Cover Sheet", "IncomeProjection", "Charts and Graphs"});
        d.cmdPrint->click();
        QVERIFY2(prompts.problems().isEmpty(), qPrintable(prompts.problems().join(u'\n')));
        const QString text = outsideText(m_out + QStringLiteral("/covered.doc"));
        QVERIFY2(text.indexOf(QLatin1String("Business Plan")) >= 0 &&
                     text.indexOf(QLatin1String("Business Plan")) < text.indexOf(QLatin1String("Sales Revenue")),
                 qPrintable(text.left(2000)));
        QCOMPARE(count(readAll(m_out + QStringLiteral("/covered.doc")), "\\pict"), 6); // the six charts
    }

    void exampleWorkbookAsOneDocument()
    {
        const QString example = QStringLiteral(QUORVIN_BINARY_DIR "/image/DOC/Tamsel New Example.VTS");
        QVERIFY(QFile::exists(example));
        QFile::remove(m_dir + QStringLiteral("LINKED.VTS"));
        QVERIFY(QFile::copy(example, m_dir + QStringLiteral("LINKED.VTS")));
        sheet::Workbook book;
        book.read(example);
        QStringList sheets;
        int printed = 0;
        for (int k = 1; k <= book.numSheets(); ++k) {
            if (book.sheetName(k).startsWith(QLatin1String("Chart of")))
                continue;
            sheets << book.sheetName(k);
            book.setSheet(k);
            sheet::SheetPrinter pages(book);
            pages.layout(false);
            printed += pages.pageCount();
        }
        guards::CommonDialogs dialogs(answer(m_out + QStringLiteral("/example.doc")));
        ScriptedPrompter prompts;
        output::frmPrintPlan d;
        d.chkPrintToFile->setChecked(true);
        choose(d, sheets);
        d.cmdPrint->click();
        QVERIFY2(prompts.problems().isEmpty(), qPrintable(prompts.problems().join(u'\n')));
        const QString doc = m_out + QStringLiteral("/example.doc");
        const QByteArray rtf = readAll(doc);
        QCOMPARE(count(rtf, "\\pict"), 6); // the six charts
        wp::TextControl reread;
        QCOMPARE(reread.load(doc, 0, wp::FormatRtf), 0);
        QCOMPARE(reread.pageCount(), printed);
        const QString text = outsideText(doc);
        QVERIFY(!text.contains(QLatin1String("To set the chart data")));
        // Figures of the statements, as the sheets show them.
        for (int k = 1; k <= book.numSheets(); ++k) {
            if (book.sheetName(k).startsWith(QLatin1String("Chart of")))
                continue;
            book.setSheet(k);
            const auto range = sheet::printRange(book, k);
            int found = 0;
            for (int r = range->row1; r <= range->row2 && found < 5; ++r)
                for (int c = range->col1; c <= range->col2 && found < 5; ++c) {
                    const QString shown = book.formattedTextSRC(k, r, c).trimmed();
                    if (book.valueSRC(k, r, c).type != sheet::Value::Number || shown.size() < 4 || book.rowHidden(r) ||
                        book.colHidden(c))
                        continue;
                    QVERIFY2(text.contains(shown), qPrintable(book.sheetName(k) + QLatin1Char(' ') + shown));
                    ++found;
                }
        }
    }

    // A sheet's cells as a table an outside reader takes in: each text as the sheet shows it,
    // however it is spelt, and nothing of hidden rows and columns.
    void sheetTableReadsBack_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::newRow("figure") << QStringLiteral("1234567") << QStringLiteral("1234567");
        QTest::newRow("braces and backslash") << QStringLiteral("a{b}\\c") << QStringLiteral("a{b}\\c");
        QTest::newRow("past ASCII") << QStringLiteral("Café – 5 €") << QStringLiteral("Café – 5 €");
        QTest::newRow("long title over empty cells")
            << QStringLiteral("Vertical Balance Sheet Analysis") << QStringLiteral("Vertical Balance Sheet Analysis");
    }
    void sheetTableReadsBack()
    {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        if (!outtest::have(QStringLiteral("pandoc")))
            QSKIP("pandoc is not installed");
        sheet::Workbook book;
        book.setColWidth(1, 6, 2 * 256); // narrow columns: the text runs on over its empty neighbours
        book.setTextSRC(1, 1, 1, typed);
        book.setTextSRC(1, 2, 2, QStringLiteral("HiddenRowText"));
        book.setTextSRC(1, 3, 3, QStringLiteral("HiddenColText"));
        book.setTextSRC(1, 4, 1, QStringLiteral("Last"));
        book.setRowHidden(2, 2, true);
        book.setColHidden(3, 3, true);
        const QByteArray rtf = output::rtfTableOfCells(book, 1, {1, 1, 4, 6}, 9360);
        const QString path = m_out + QStringLiteral("/table.rtf");
        outtest::writeFile(path, rtf);
        const QString text = outsideText(path);
        QVERIFY2(text.contains(shown), qPrintable(text));
        QVERIFY2(text.contains(QLatin1String("Last")), qPrintable(text));
        QVERIFY2(!text.contains(QLatin1String("Hidden")), qPrintable(text));
    }

    void startsWithoutTheHeadersOfTheLastDocument()
    {
        QFile header(m_dir + QStringLiteral("HEADED.RTF"));
        QVERIFY(header.open(QIODevice::WriteOnly));
        header.write("{\\rtf1\\ansi{\\header\\pard Headerword\\par}\\pard Body\\par}");
        header.close();
        guards::CommonDialogs dialogs(answer(m_out + QStringLiteral("/clean.doc")));
        output::frmPrintPlan d;
        QCOMPARE(d.TextCtrl->load(m_dir + QStringLiteral("HEADED.RTF")), 0); // as a print run leaves it
        QVERIFY(d.TextCtrl->headerFooter() != 0);
        d.chkPrintToFile->setChecked(true);
        choose(d, {"Cover Sheet"});
        d.cmdPrint->click();
        const QByteArray rtf = readAll(m_out + QStringLiteral("/clean.doc"));
        QVERIFY(rtf.contains("Coverword"));
        QVERIFY(!rtf.contains("Headerword"));
    }

    void cancelledSaveWritesNothing()
    {
        guards::CommonDialogs dialogs(answer(QString()));
        ScriptedPrompter prompts;
        output::frmPrintPlan d;
        d.chkPrintToFile->setChecked(true);
        choose(d, {"Cover Sheet"});
        d.cmdPrint->click();
        QCOMPARE(m_requests.size(), 1);
        QVERIFY(QDir(m_out).isEmpty());
        using namespace core::userSettings;
        QCOMPARE(get(printFileSavePath, QStringLiteral("unset")), QStringLiteral("unset"));
        QVERIFY(prompts.problems().isEmpty());
    }

    void failedSaveIsReported()
    {
        const QString path = m_out + QStringLiteral("/missing/folder/x.doc");
        guards::CommonDialogs dialogs(answer(path));
        ScriptedPrompter prompts;
        // With the system's reason.
        prompts.expect(QStringLiteral("Print Plan"), QStringLiteral("The document could not be saved to ") + path +
                                                         QStringLiteral(".") + core::crlf +
                                                         QStringLiteral("No such file or directory"));
        output::frmPrintPlan d;
        d.chkPrintToFile->setChecked(true);
        choose(d, {"Cover Sheet"});
        d.cmdPrint->click();
        QVERIFY2(prompts.problems().isEmpty(), qPrintable(prompts.problems().join(u'\n')));
        using namespace core::userSettings;
        QCOMPARE(get(printFileSavePath, QStringLiteral("unset")), QStringLiteral("unset"));
    }

    // Killed at any point, printing to a file leaves the old document or the whole new one, the
    // plan folder and its rows as they were.
    void killedPrintToFileLeavesOldOrNewDocument()
    {
        outtest::writeRtf(m_dir + QStringLiteral("PURPOSE.RTF"), QStringList(4000, QStringLiteral("Purposeword")), 6);
        const QString doc = m_out + QStringLiteral("/whole.doc");
        const QByteArray old("an older document");
        const QStringList planFiles = QDir(m_dir).entryList(QDir::Files | QDir::Hidden);
        const auto rowsBefore = outtest::planRows();
        guards::CommonDialogs dialogs(answer(doc));
        output::frmPrintPlan d;
        d.chkPrintToFile->setChecked(true);
        choose(d, {"Executive Summary", "Cash Flow", "Cover Sheet"});
        QByteArray whole;
        killed::killAtRandom(
            20, 20261217, [&] { outtest::writeFile(doc, old); },
            [&] {
                ScriptedPrompter prompts;
                d.cmdPrint->click();
                return prompts.problems().isEmpty() && QFile::exists(doc);
            },
            [&](const QString &where) {
                const QByteArray now = outtest::readFile(doc);
                if (whole.isEmpty())
                    whole = now;
                QVERIFY2(now == old || now == whole, qPrintable(where));
                QVERIFY2(QDir(m_out).entryList(QDir::Files) == QStringList{QStringLiteral("whole.doc")},
                         qPrintable(where));
                QVERIFY2(QDir(m_dir).entryList(QDir::Files | QDir::Hidden) == planFiles, qPrintable(where));
                QVERIFY2(outtest::planRows() == rowsBefore, qPrintable(where));
            });
        // The run to its end wrote the whole document.
        QVERIFY(whole.startsWith("{\\rtf") && whole.trimmed().endsWith("}"));
        QVERIFY(whole.contains("Coverword") && whole.contains("\\trowd"));
    }

private:
    std::unique_ptr<CoreFixture> m_fx;
    QString m_dir, m_out;
    QList<rt::FileDialogRequest> m_requests;

    rt::CommonDialogHandlers answer(const QString &path) { return outtest::answerFileDialogs(path, &m_requests); }
};

QTEST_MAIN(TstPrintToFile)
#include "tst_printtofile.moc"
