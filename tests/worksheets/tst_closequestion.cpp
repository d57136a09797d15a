// The save question as a changed plan file's window closes, in each kind of window, whatever the
// plan is called: a plan whose name holds a word that library captions hold ("Example",
// "Introduction", "Instructions") is a plan like any other, and its changes are not dropped.
#include "common/core_fixture.h"
#include "common/scripted_prompter.h"
#include "common/seam_guards.h"
#include "common/services_guard.h"
#include "core/checklist.h"
#include "core/globals.h"
#include "core/openers.h"
#include "core/planstate.h"
#include "core/slots.h"
#include "editor/frmeditor.h"
#include "editor/install.h"
#include "plans/install.h"
#include "platform/sheet/workbook.h"
#include "platform/sheetview/sheetcontrol.h"
#include "platform/textview/textcontrol.h"
#include "worksheets/frmnewspreadsheet.h"
#include "worksheets/frmspreadsheet.h"
#include "worksheets/install.h"
#include "worksheets/workbookinstall.h"

#include <QtTest>

using namespace core;

namespace {

// Each data row picks one of these window kinds together with the plan file that kind opens.
enum class WindowKind { Document, Worksheet, Workbook };

// Writes the same small workbook for the worksheet and workbook rows: a caption in row 1, column 1
// and 100 at row 2, column 2, in the VTS format.
void writeBook(const QString &path)
{
    sheet::Workbook book;
    book.setTextRC(1, 1, QStringLiteral("Title"));
    book.setNumberRC(2, 2, 100);
    book.write(path, sheet::FileVts);
}

// A minimal RTF file with one line of text, which the document row opens and then edits.
const QByteArray coverRtf("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0 Cover sheet\\par}");

} // namespace

class TstCloseQuestion : public QObject {
    Q_OBJECT
private slots:
    void changedPlanFileAsksBeforeClosing_data();
    void changedPlanFileAsksBeforeClosing();
};

void TstCloseQuestion::changedPlanFileAsksBeforeClosing_data()
{
    QTest::addColumn<QString>("plan");
    QTest::addColumn<WindowKind>("kind");
    QTest::addColumn<QString>("file");
    // Three names hold a caption word and P1 holds none; each name gets one row per window kind, 4
    // × 3 = 12 rows in all.
    const QStringList plans{QStringLiteral("Example Bakery"), QStringLiteral("Introduction Ltd"),
                            QStringLiteral("Instructions Co"), QStringLiteral("P1")};
    for (const QString &plan : plans) {
        QTest::addRow("%s document", qPrintable(plan)) << plan << WindowKind::Document << QStringLiteral("COVER.RTF");
        QTest::addRow("%s worksheet", qPrintable(plan))
            << plan << WindowKind::Worksheet << QStringLiteral("BRKEVEN.XLS");
        QTest::addRow("%s workbook", qPrintable(plan)) << plan << WindowKind::Workbook << QStringLiteral("LINKED.VTS");
    }
}

void TstCloseQuestion::changedPlanFileAsksBeforeClosing()
{
    QFETCH(QString, plan);
    QFETCH(WindowKind, kind);
    QFETCH(QString, file);
    // The window kinds are installed before the fixture starts, and the plan must be current, with
    // its name as given, before any file of it is opened.
    guards::Services services;
    CoreFixture fx;
    plans::install();
    editor::install();
    worksheets::install();
    worksheets::installWorkbookWindow();
    QVERIFY(fx.start());
    const QString planDir = fx.makePlan(QStringLiteral("USER"), plan, {}, true, true);
    core::openPlan(planDir);
    QCOMPARE(core::session.currentPlan, plan);
    const QString path = planDir + file;
    core::ensureChecklistRow(plan, file);

    PlanWindow *w = nullptr;
    switch (kind) {
    case WindowKind::Document: {
        writeAll(path, coverRtf);
        // The document is changed by typing into its text control; the two sheet kinds switch
        // protection off before writing "typed" into row 6, column 1.
        auto *doc = frmEditor::ofSlot(core::openDocument(path, ReadOnly::No, true, true));
        QVERIFY(doc);
        doc->TextControl1->setFocus();
        QTest::keyClicks(doc->TextControl1, QStringLiteral("typed "));
        w = doc;
        break;
    }
    case WindowKind::Worksheet: {
        writeBook(path);
        core::openWorksheet(path, ReadOnly::No);
        auto *sheetWindow = frmSpreadsheet::ofSlot(core::sheetIndex(path));
        QVERIFY(sheetWindow);
        sheetWindow->sht->book()->setEnableProtection(false);
        sheetWindow->sht->book()->setTextRC(6, 1, QStringLiteral("typed"));
        w = sheetWindow;
        break;
    }
    case WindowKind::Workbook: {
        writeBook(path);
        auto *book = frmNewSpreadsheet::ofSlot(core::openWizardWorksheet(path, ReadOnly::No));
        QVERIFY(book);
        book->book()->setEnableProtection(false);
        book->book()->setTextRC(6, 1, QStringLiteral("typed"));
        w = book;
        break;
    }
    }
    QVERIFY(w->isVisible());
    // The caption starts with the plan's name and " - ", so a plan name holding a caption word
    // shows up in the window's title here.
    QVERIFY(w->windowTitle().startsWith(plan + QStringLiteral(" - ")));
    // The file is read before either answer so that the comparison after both can show that
    // neither Cancel nor No wrote anything.
    const QByteArray before = readAll(path);

    // Cancel keeps the window open with its changes; No then lets it go without writing.
    {
        ScriptedPrompter prompts;
        // The question names the file, not the plan, whichever kind of window asks it.
        prompts.expect(QStringLiteral("Save Changes"), QStringLiteral("Save changes to ") + file + QLatin1Char('?'),
                       rt::vbCancel);
        w->close();
        QVERIFY_PROMPTS(prompts);
        // After Cancel the window must still be loaded, so the second close below meets the same
        // changes and asks again.
        QVERIFY(w->isLoaded());
    }
    {
        ScriptedPrompter prompts;
        prompts.expect(QStringLiteral("Save Changes"), QStringLiteral("Save changes to ") + file + QLatin1Char('?'),
                       rt::vbNo);
        w->close();
        QVERIFY_PROMPTS(prompts);
    }
    QCOMPARE(readAll(path), before);

    // destroyAllWindows runs with closingByProgram set, then the flag is cleared, so the next row
    // starts with no windows open and the flag back off.
    core::commands.closingByProgram = true;
    core::destroyAllWindows();
    core::commands.closingByProgram = false;
}

QTEST_MAIN(TstCloseQuestion)
#include "tst_closequestion.moc"
