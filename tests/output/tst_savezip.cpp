// Save Plan To Zip File: the entries and their order, checked with unzip and zipinfo; the sheets
// as .XLS files read by xlrd, linked sheets with values instead of formulas; the sequence file
// byte for byte; plan.doc; and that no file of the plan or of the chosen folder is touched but the
// zip itself.
#include "common/killed_child.h"
#include "common/scripted_prompter.h"
#include "common/seam_guards.h"
#include "core/settingskeys.h"
#include "output/frmsaveparts.h"
#include "output/savezip.h"
#include "output_fixture.h"
#include "platform/runtime/folders.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFileDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Moves each label into the right list in the order given. It finds the label in the left list by
// exact text, selects that row and presses the move-in button, so the right list ends up in label
// order, which is the order the save must keep.
void choose(output::frmSaveParts &d, const QStringList &labels)
{
    for (const QString &l : labels) {
        d.picker().selectNoPrint(int(d.picker().lstNoPrint().indexOf(l)));
        d.cmdMoveIn_Click();
    }
}

// Returns entry names as zipinfo -1 prints them: one per line, in the order stored in the archive.
// Comparing the result with a list therefore checks both names and order. Empty lines are dropped,
// so an empty listing gives an empty list.
QStringList zipEntries(const QString &zip)
{
    return outtest::run(QStringLiteral("zipinfo"), {QStringLiteral("-1"), zip}).split(u'\n', Qt::SkipEmptyParts);
}

// Returns the bytes of one entry as unzip -p writes them to standard output, without conversion,
// so line endings can be compared exactly. The exit code is not checked, so a missing entry only
// shows up as bytes that differ.
QByteArray unzipped(const QString &zip, const QString &entry)
{
    QProcess p;
    p.start(QStringLiteral("unzip"), {QStringLiteral("-p"), zip, entry});
    p.waitForFinished();
    return p.readAllStandardOutput();
}

// Every file under a folder with a hash of its bytes.
QMap<QString, QByteArray> snapshot(const QString &dir)
{
    // Keys each file by its full path and stores a SHA-1 of its contents. Comparing two snapshots
    // then catches a file added, removed or changed anywhere below the folder.
    QMap<QString, QByteArray> out;
    for (QDirIterator it(dir, QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
        const QString path = it.next();
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        out.insert(path, QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha1));
    }
    return out;
}

// What xlrd reads of an .XLS file: the sheet count, then name and the given cells of sheet 1.
QString xlrdRead(const QString &xls, const QString &cells)
{
    // Cells are passed as space-separated "row,column" pairs counted from 0. Each value goes
    // through str(), and xlrd returns numeric cells as floats, so a number prints as 300.0. The
    // parts are joined with a vertical bar.
    const QString script = QStringLiteral("import sys, xlrd\n"
                                          "b = xlrd.open_workbook(sys.argv[1])\n"
                                          "s = b.sheet_by_index(0)\n"
                                          "out = [str(b.nsheets), s.name]\n"
                                          "for rc in sys.argv[2].split():\n"
                                          "    r, c = rc.split(',')\n"
                                          "    out.append(str(s.cell_value(int(r), int(c))))\n"
                                          "print('|'.join(out))\n");
    // trimmed() drops the newline that print adds, so results compare as bare strings.
    return outtest::run(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), script, xls, cells}).trimmed();
}

} // namespace

// What the user is told after a save: where the zip went.
QString succeeded(const QString &zip)
{
    // Uses CRLF breaks and native separators, so the expected text matches the prompt exactly on
    // each platform.
    return QStringLiteral("Save Succeeded\r\n\r\nThe zip file is ") + QDir::toNativeSeparators(zip);
}

// Each test opens a fresh fixture with the example plan and answers file dialogs through answer().
// It reads back what the save wrote with zipinfo, unzip and zip, and with python3 running xlrd.
class TstSaveZip : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        // File names are appended straight to m_dir, so it ends with a separator, while m_out is
        // joined with a slash.
        m_dir = outtest::startWithExamplePlan(m_fx);
        QVERIFY(!m_dir.isEmpty());
        m_out = outtest::outFolder(*m_fx);
        // Cleared so that each test counts only its own file-dialog requests.
        m_requests.clear();
    }
    // Destroys the fixture so that the next init builds a new one.
    void cleanup() { m_fx.reset(); }

    void savesTheChosenSections()
    {
        const auto planBefore = snapshot(m_dir);
        const QString zip = m_out + QStringLiteral("/Bakery-file.zip");
        // The dialog answers with a name that lacks .zip, yet the expected prompt names
        // Bakery-file.zip, so the save adds the default suffix it asks for.
        guards::CommonDialogs dialogs(answer(m_out + QStringLiteral("/Bakery-file")));
        ScriptedPrompter prompts;
        prompts.expect(rt::appTitle(), succeeded(zip));
        output::frmSaveParts d;
        // Three sheets and two RTF sections, interleaved; the sequence file must repeat exactly
        // this order.
        choose(d, {"Cash Flow", "Executive Summary", "Cash to be Paid Out", "Cover Sheet", "Assumptions"});
        d.cmdPrint->click();
        QVERIFY2(prompts.problems().isEmpty(), qPrintable(prompts.problems().join(u'\n')));

        // Exactly one file dialog was opened, and it was a Save dialog.
        QCOMPARE(m_requests.size(), 1);
        QCOMPARE(m_requests[0].kind, rt::FileDialogRequest::Save);
        // Not the plan's folder, where the zip would travel inside the plan's next export.
        QCOMPARE(QDir::cleanPath(m_requests[0].directory), QDir::cleanPath(rt::documentsFolder()));
        QCOMPARE(m_requests[0].fileName, QStringLiteral("Bakery-file"));
        QCOMPARE(m_requests[0].defaultSuffix, QStringLiteral("zip"));
        QCOMPARE(m_requests[0].filter, QStringLiteral("Zip files|*.zip"));
        QVERIFY(m_requests[0].confirmOverwrite);
        using namespace core::userSettings;
        // The folder of the chosen zip is remembered in the savePartsPath setting.
        QCOMPARE(QDir::cleanPath(get(savePartsPath, QString())), QDir::cleanPath(m_out));

        int rc = -1;
        // unzip -t tests every entry; exit code 0 means the archive is complete and each entry
        // passes its check.
        outtest::run(QStringLiteral("unzip"), {QStringLiteral("-tq"), zip}, &rc);
        QCOMPARE(rc, 0);
        // Sheets come first in the chosen order, then plan.doc and the sequence file. The RTF
        // sections get no entries of their own because they go into plan.doc.
        QCOMPARE(zipEntries(zip), (QStringList{"Cash Flow.XLS", "CASHOUT.XLS", "Assumptions.XLS", "plan.doc",
                                               "plan_file_sequence.txt"}));
        // Every chosen section is listed, the RTF ones too, as "file  ( label )" with two spaces
        // before the bracket, in chosen order and with CRLF line ends.
        QCOMPARE(unzipped(zip, QStringLiteral("plan_file_sequence.txt")),
                 QByteArray("This file contains the contents of this zip file\r\n"
                            "in the original order selected\r\n"
                            "\r\n"
                            "Cash Flow.XLS  ( Cash Flow )\r\n"
                            "PURPOSE.RTF  ( Executive Summary )\r\n"
                            "CASHOUT.XLS  ( Cash to be Paid Out )\r\n"
                            "COVER.RTF  ( Cover Sheet )\r\n"
                            "Assumptions.XLS  ( Assumptions )\r\n"));
        const QByteArray doc = unzipped(zip, QStringLiteral("plan.doc"));
        // plan.doc is a single RTF document, and the Executive Summary text comes before the Cover
        // Sheet text, as chosen.
        QVERIFY(doc.startsWith("{\\rtf"));
        QVERIFY(doc.indexOf("Purposeword") >= 0 && doc.indexOf("Purposeword") < doc.indexOf("Coverword"));
        QCOMPARE(doc.count("\\pagebb"), 1 + 2);
        // \margt720 sets a top margin of 720 twips, which is half an inch.
        QVERIFY(doc.contains("\\margt720"));

        // The sheets, read by xlrd: a linked sheet alone, with values; the worksheet whole.
        QTemporaryDir x;
        // Extracts into a temporary folder, removed when x goes out of scope, so that xlrd can
        // open the files by path.
        outtest::run(QStringLiteral("unzip"), {QStringLiteral("-q"), zip, QStringLiteral("-d"), x.path()});
        // The linked workbook's Cash Flow sheet comes out as a workbook of one sheet with that
        // name, and its numeric cells read as values.
        QCOMPARE(xlrdRead(x.filePath(QStringLiteral("Cash Flow.XLS")), QStringLiteral("0,0 1,1 2,1")),
                 QStringLiteral("1|Cash Flow|Cash Flow heading|300.0|600.0"));
        QCOMPARE(xlrdRead(x.filePath(QStringLiteral("Assumptions.XLS")), QStringLiteral("2,1")),
                 QStringLiteral("1|Assumptions|200.0"));
        // CASHOUT.XLS keeps the name of its first sheet. The expected text takes that name from
        // the plan's own file instead of assuming one.
        QCOMPARE(xlrdRead(x.filePath(QStringLiteral("CASHOUT.XLS")), QStringLiteral("0,0 3,0")),
                 QStringLiteral("1|Sheet1|Cashoutword|30.0")
                     .replace(QStringLiteral("Sheet1"), sheetOneName(m_dir + "CASHOUT.XLS")));
        // Reads the extracted Cash Flow.XLS back with the program's own reader, to check that the
        // cell holds no formula.
        sheet::Workbook linked;
        linked.read(x.filePath(QStringLiteral("Cash Flow.XLS")));
        QVERIFY(!linked.isFormulaSRC(1, 3, 2));
        QVERIFY(linked.enableProtection());
        // Nothing of the plan changed, and no scratch file stayed beside the zip.
        QCOMPARE(snapshot(m_dir), planBefore);
        // Only the zip itself remains in the chosen folder.
        QCOMPARE(QDir(m_out).entryList(QDir::Files), QStringList{QStringLiteral("Bakery-file.zip")});
    }

    // The zip goes into m_dir itself. remove() returning 1 proves it was written there, and the
    // rest of the snapshot must equal the one taken before the save.
    void savingIntoThePlanFolderTouchesNoPlanFile()
    {
        const auto before = snapshot(m_dir);
        guards::CommonDialogs dialogs(answer(m_dir + QStringLiteral("Bakery-file.zip")));
        ScriptedPrompter prompts;
        prompts.expect(rt::appTitle(), succeeded(m_dir + QStringLiteral("Bakery-file.zip")));
        output::frmSaveParts d;
        choose(d, {"Cash to be Paid Out", "Cover Sheet"});
        d.cmdPrint->click();
        QVERIFY(prompts.problems().isEmpty());
        auto after = snapshot(m_dir);
        QVERIFY(after.remove(m_dir + QStringLiteral("Bakery-file.zip")) == 1);
        QCOMPARE(after, before);
    }

    // After the save, the entry list holds no stale.txt, so the old archive was replaced rather
    // than added to. stale.txt itself is still in m_out, which is why this test does not check the
    // folder.
    void replacesAnOldZipWhole()
    {
        const QString zip = m_out + QStringLiteral("/old.zip");
        {
            QFile f(m_out + QStringLiteral("/stale.txt"));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("stale");
        }
        // Builds an existing zip whose only entry is stale.txt; -j stores the file without its
        // folder.
        outtest::run(QStringLiteral("zip"), {QStringLiteral("-jq"), zip, m_out + QStringLiteral("/stale.txt")});
        guards::CommonDialogs dialogs(answer(zip));
        ScriptedPrompter prompts;
        prompts.expect(rt::appTitle(), succeeded(zip));
        output::frmSaveParts d;
        choose(d, {"Cash to be Paid Out"});
        d.cmdPrint->click();
        // Only worksheets chosen: an empty plan.doc all the same.
        QCOMPARE(zipEntries(zip), (QStringList{"CASHOUT.XLS", "plan.doc", "plan_file_sequence.txt"}));
        QVERIFY(unzipped(zip, QStringLiteral("plan.doc")).startsWith("{\\rtf"));
    }

    void sheetNamesBecomeSafeDistinctFileNames()
    {
        // Three sheet labels that are unsafe as file names: one with a quote, one with a less-than
        // sign, and one made only of dots.
        outtest::writeLinked(m_dir + QStringLiteral("LINKED.VTS"),
                             {QStringLiteral("Q1\"Q2"), QStringLiteral("q1<q2"), QStringLiteral("..")});
        guards::CommonDialogs dialogs(answer(m_out + QStringLiteral("/names.zip")));
        ScriptedPrompter prompts;
        prompts.expect(rt::appTitle(), succeeded(m_out + QStringLiteral("/names.zip")));
        output::frmSaveParts d;
        choose(d, {"Q1\"Q2", "q1<q2", ".."});
        d.cmdPrint->click();
        QVERIFY2(prompts.problems().isEmpty(), qPrintable(prompts.problems().join(u'\n')));
        const QString zip = m_out + QStringLiteral("/names.zip");
        // The quote and the less-than sign become underscores. "q1_q2" then clashes with "Q1_Q2"
        // when case is ignored, so it gets " (2)". ".." becomes "Sheet".
        QCOMPARE(zipEntries(zip),
                 (QStringList{"Q1_Q2.XLS", "q1_q2 (2).XLS", "Sheet.XLS", "plan.doc", "plan_file_sequence.txt"}));
        // The sequence file pairs the changed file name with the original label.
        QVERIFY(unzipped(zip, QStringLiteral("plan_file_sequence.txt")).contains("q1_q2 (2).XLS  ( q1<q2 )\r\n"));
        QCOMPARE(QDir(m_out).entryList(QDir::Files), QStringList{QStringLiteral("names.zip")});
    }

    void cancelAndFailure()
    {
        {
            // An empty answer acts as Cancel: no prompt is expected, and savePartsPath stays
            // unset, which is read back here through its default.
            guards::CommonDialogs dialogs(answer(QString()));
            ScriptedPrompter prompts;
            output::frmSaveParts d;
            choose(d, {"Cover Sheet"});
            d.cmdPrint->click();
            QVERIFY(prompts.problems().isEmpty());
            using namespace core::userSettings;
            QCOMPARE(get(savePartsPath, QStringLiteral("unset")), QStringLiteral("unset"));
        }
        {
            // A path inside a folder that does not exist makes the write fail.
            guards::CommonDialogs dialogs(answer(m_out + QStringLiteral("/no/such/folder/x.zip")));
            ScriptedPrompter prompts;
            // With the system's reason.
            prompts.expect(rt::appTitle(), QStringLiteral("File save failed") + core::crlf + core::crlf +
                                               QStringLiteral("Cannot write ") + m_out +
                                               QStringLiteral("/no/such/folder/x.zip (No such file or directory)."));
            output::frmSaveParts d;
            choose(d, {"Cover Sheet"});
            d.cmdPrint->click();
            QVERIFY2(prompts.problems().isEmpty(), qPrintable(prompts.problems().join(u'\n')));
        }
        {
            // An empty right list writes nothing and says how to choose the sections.
            guards::CommonDialogs dialogs(answer(m_out + QStringLiteral("/x.zip")));
            ScriptedPrompter prompts;
            prompts.expect(QStringLiteral("Save Plan To Zip File"),
                           QStringLiteral("No sections are chosen to save. Move the sections you wish to save from "
                                          "the list on the left to the list on the right."));
            output::frmSaveParts d;
            d.cmdPrint->click();
            QVERIFY_PROMPTS(prompts);
            // Each of the first two blocks opened the save dialog. The empty list stops before any
            // dialog, so the count stays at 2.
            QCOMPARE(m_requests.size(), 2);
        }
        // Neither the cancel, the failure nor the empty list left a file in m_out.
        QVERIFY(QDir(m_out).isEmpty());
    }

    // The save dialog belongs to this dialog, so the window manager keeps it in front of it.
    void saveDialogOpensOverThisDialog()
    {
        // With no handlers, the real QFileDialog is built. The modal hook catches it, records its
        // parent and rejects it, which acts as Cancel.
        guards::CommonDialogs dialogs(rt::CommonDialogHandlers{});
        output::frmSaveParts d;
        QWidget *owner = nullptr;
        guards::ModalHook modal([&](QDialog *shown) {
            if (qobject_cast<QFileDialog *>(shown))
                owner = shown->parentWidget();
            return int(QDialog::Rejected);
        });
        choose(d, {"Cover Sheet"});
        d.cmdPrint->click();
        // The file dialog's parent is the picker dialog itself.
        QCOMPARE(owner, static_cast<QWidget *>(&d));
        QVERIFY(QDir(m_out).isEmpty());
    }

    // Killed at any point, the save leaves the old zip or the whole new one in the chosen place,
    // and the plan, its files and its rows as they were.
    void killedSaveLeavesOldOrNewZip()
    {
        // Both RTF sections are chosen below, so all of this filler goes into plan.doc.
        for (const char *name : {"PURPOSE.RTF", "COVER.RTF"}) // large enough to take a while
            outtest::writeRtf(m_dir + QLatin1String(name), QStringList(4000, QStringLiteral("Filler words")));
        const QString zip = m_out + QStringLiteral("/Bakery-file.zip");
        const QByteArray old("an older zip");
        const auto planBefore = snapshot(m_dir);
        const auto rowsBefore = outtest::planRows();
        guards::CommonDialogs dialogs(answer(zip));
        output::frmSaveParts d;
        choose(d, {"Cash Flow", "Executive Summary", "Cash to be Paid Out", "Cover Sheet"});
        const QStringList newEntries{"Cash Flow.XLS", "CASHOUT.XLS", "plan.doc", "plan_file_sequence.txt"};
        // The first lambda writes the old zip's bytes at the zip path. The second runs the save
        // and reports whether its prompt matched. The third checks the resulting state and is
        // given a text naming where the save was killed.
        killed::killAtRandom(
            20, 20261215, [&] { outtest::writeFile(zip, old); },
            [&] {
                ScriptedPrompter prompts;
                prompts.expect(rt::appTitle(), succeeded(zip));
                d.cmdPrint->click();
                return prompts.problems().isEmpty();
            },
            [&](const QString &where) {
                // Any content other than the old bytes must be a whole new zip: it passes unzip -t
                // and holds exactly the new entries, in order.
                if (outtest::readFile(zip) != old) {
                    int rc = -1;
                    outtest::run(QStringLiteral("unzip"), {QStringLiteral("-tqq"), zip}, &rc);
                    QVERIFY2(rc == 0, qPrintable(where));
                    QVERIFY2(zipEntries(zip) == newEntries, qPrintable(where));
                }
                // Nothing but the zip in the chosen folder (a half-written copy stays hidden).
                QVERIFY2(QDir(m_out).entryList(QDir::Files) == QStringList{QStringLiteral("Bakery-file.zip")},
                         qPrintable(where));
                QVERIFY2(snapshot(m_dir) == planBefore, qPrintable(where));
                // The plan's database rows must be unchanged as well.
                QVERIFY2(outtest::planRows() == rowsBefore, qPrintable(where));
            });
    }

private:
    // Owns the fixture, which cleanup() resets.
    std::unique_ptr<CoreFixture> m_fx;
    QString m_dir, m_out;
    // Holds each file-dialog request, appended by the handlers that answer() builds.
    QList<rt::FileDialogRequest> m_requests;

    // Returns the name of sheet 1 of a workbook as the program's reader gives it.
    static QString sheetOneName(const QString &path)
    {
        sheet::Workbook b;
        b.read(path);
        return b.sheetName(1);
    }

    // Builds handlers that answer every file dialog with path and record each request in
    // m_requests.
    rt::CommonDialogHandlers answer(const QString &path) { return outtest::answerFileDialogs(path, &m_requests); }
};

QTEST_MAIN(TstSaveZip)
#include "tst_savezip.moc"
