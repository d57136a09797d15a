// The financial workbook window: opening the plan's workbook from its template, the sheet list and
// the sheet commands, the save offer on a change of sheet, the help for each sheet, saving and the
// close question.
#include "common/app_font.h"
#include "common/core_fixture.h"
#include "common/scripted_prompter.h"
#include "common/seam_guards.h"
#include "common/services_guard.h"
#include "common/test_env.h"
#include "core/checklist.h"
#include "core/frmdialog.h"
#include "core/globals.h"
#include "core/openers.h"
#include "core/planstate.h"
#include "core/slots.h"
#include "platform/runtime/paths.h"
#include "platform/runtime/settings.h"
#include "platform/sheet/drawingobject.h"
#include "platform/sheet/workbook.h"
#include "platform/sheetview/sheetcontrol.h"
#include "platform/sheetview/sheetgrid.h"
#include "worksheets/frmnewspreadsheet.h"
#include "worksheets/frmssshowopt.h"
#include "worksheets/workbookinstall.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QTabBar>
#include <QToolButton>
#include <QtTest>
#include <functional>

namespace {

// A workbook of `count` sheets named "S1", "S2", … with a figure on each.
void writeBook(const QString &path, int count)
{
    sheet::Workbook book;
    if (count > 1)
        book.insertSheets(2, count - 1);
    for (int s = 1; s <= count; ++s) {
        book.setSheetName(s, QStringLiteral("S") + QString::number(s));
        book.setNumberSRC(s, 2, 2, s * 100);
    }
    book.write(path, sheet::FileVts);
}

// The notice dialog answered with its first (true) or second button, counting how often it shows.
struct NoticeAnswers {
    QStringList seen;
    QStringList texts;
    bool yes = true;
    bool tick = false;
    std::function<void()> whileShown; // runs while the notice is up, as events may
    guards::ModalHook hook{[this](QDialog *d) {
        auto *n = qobject_cast<core::frmDialog *>(d);
        if (!n)
            return 0;
        seen << n->windowTitle();
        texts << n->Label1->text();
        if (whileShown)
            whileShown();
        n->chkDontShow->setChecked(tick);
        if (yes)
            n->cmdOK->click();
        else
            n->cmdCancel->click();
        return n->result();
    }};
};

// A document window that only records where it was asked to turn.
class RecordingDocument : public core::PlanWindow {
public:
    RecordingDocument() : core::PlanWindow(Editor) {}
    void saveProc(bool &ok) override { ok = true; }
    bool findText(const QString &what) override
    {
        found << what;
        return true;
    }
    QStringList found;

protected:
    bool readFile(const core::OpenedFile &) override { return true; }
    void saveCopy(const QString &) override {}
};

} // namespace

class TstFrmNewSpreadsheet : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void opensFromTemplate();
    void missingTemplate();
    void sheetList();
    void sheetKeys();
    void sheetTabsShowWhole_data();
    void sheetTabsShowWhole();
    void sheetCommands_data();
    void sheetCommands();
    void saveOffer();
    void undoAfterEdit();
    void silencedSaveOffer();
    void helpCode_data();
    void helpCode();
    void f1OpensInstructions();
    void saveAsExcel();
    void saveAsWorkbook();
    void failedSaveKeepsWindow();
    void closeQuestion_data();
    void closeQuestion();
    void wizardRunning();
    void recentOwnFile();
    void readOnlyExample();
    void revert();
    void saveCopyForSavePlanAs();
    void helpFileMissing();
    void openAnother();
    void openKey_data();
    void openKey();
    void showOptions();

private:
    std::unique_ptr<guards::Services> m_services;
    std::unique_ptr<guards::CommonDialogs> m_dialogs;
    std::unique_ptr<CoreFixture> m_fx;
    QString m_planDir;
    frmNewSpreadsheet *openLinked(int sheets = 5);
    // A plan has one workbook: New, in the menu and on the toolbar, is disabled and says why.
    static void checkNewIsDisabled(frmNewSpreadsheet *w)
    {
        QAction *button = worksheets::SheetToolbars::button(w->toolbars->Toolbar1, QStringLiteral("new"));
        QVERIFY(button);
        for (QAction *a : {w->menuItem(QStringLiteral("mnuFileNew")), button}) {
            QVERIFY(!a->isEnabled());
            QVERIFY2(a->toolTip().contains(QStringLiteral("a plan has one financial workbook")),
                     qPrintable(a->toolTip()));
        }
    }
    static void close(frmNewSpreadsheet *w)
    {
        core::commands.closingByProgram = true;
        w->unload(false);
        core::commands.closingByProgram = false;
    }
};

void TstFrmNewSpreadsheet::init()
{
    m_services = std::make_unique<guards::Services>();
    // A file dialog a test does not answer is cancelled, never shown.
    m_dialogs = std::make_unique<guards::CommonDialogs>([] {
        rt::CommonDialogHandlers h;
        h.file = [](const rt::FileDialogRequest &) -> std::optional<QString> { return std::nullopt; };
        return h;
    }());
    m_fx = std::make_unique<CoreFixture>();
    QVERIFY(m_fx->start());
    worksheets::installWorkbookWindow();
    m_planDir = m_fx->makePlan(QStringLiteral("USER"), QStringLiteral("P1"), {}, true, true);
    core::openPlan(m_planDir);
    QCOMPARE(core::session.currentPlan, QStringLiteral("P1"));
}

void TstFrmNewSpreadsheet::cleanup()
{
    core::commands.closingByProgram = true;
    core::destroyAllWindows();
    core::commands.closingByProgram = false;
    m_fx.reset();
    m_dialogs.reset();
    m_services.reset();
}

frmNewSpreadsheet *TstFrmNewSpreadsheet::openLinked(int sheets)
{
    writeBook(m_planDir + QStringLiteral("LINKED.VTS"), sheets);
    core::ensureChecklistRow(QStringLiteral("P1"), QStringLiteral("LINKED.VTS"));
    return frmNewSpreadsheet::ofSlot(
        core::openWizardWorksheet(m_planDir + QStringLiteral("LINKED.VTS"), core::ReadOnly::No));
}

void TstFrmNewSpreadsheet::opensFromTemplate()
{
    writeBook(core::dirs.docDir + QStringLiteral("LINKED.VTS"), 3);
    const QString path = m_planDir + QStringLiteral("LINKED.VTS");
    QVERIFY(!QFileInfo::exists(path));
    auto *w = frmNewSpreadsheet::ofSlot(core::openWizardWorksheet(path, core::ReadOnly::No));
    QVERIFY(w);
    QVERIFY(w->isVisible());
    QVERIFY(QFileInfo::exists(path));
    QCOMPARE(w->book()->numSheets(), 3);
    QVERIFY(w->windowTitle().startsWith(QStringLiteral("P1 - ")));
    QCOMPARE(w->menuItem(QStringLiteral("mnuFileComplete"))->text(), QStringLiteral("&Mark as Complete"));
    QVERIFY(!core::isFileComplete(QStringLiteral("LINKED.VTS")));
    // Marking it complete turns the item round, and back.
    w->mnuFileComplete_Click();
    QVERIFY(core::isFileComplete(QStringLiteral("LINKED.VTS")));
    QCOMPARE(w->menuItem(QStringLiteral("mnuFileComplete"))->text(), QStringLiteral("&Unmark as Complete"));
    w->mnuFileComplete_Click();
    QVERIFY(!core::isFileComplete(QStringLiteral("LINKED.VTS")));
    QCOMPARE(w->menuItem(QStringLiteral("mnuFileComplete"))->text(), QStringLiteral("&Mark as Complete"));
    close(w);
}

void TstFrmNewSpreadsheet::missingTemplate()
{
    QFile::remove(core::dirs.docDir + QStringLiteral("LINKED.VTS"));
    const QString path = m_planDir + QStringLiteral("LINKED.VTS");
    ScriptedPrompter prompts;
    prompts.expectContaining(QStringLiteral("Nonfatal Error"),
                             QStringLiteral("Document was not created because its template ("));
    const int slot = core::openWizardWorksheet(path, core::ReadOnly::No);
    QVERIFY_PROMPTS(prompts);
    QVERIFY(!QFileInfo::exists(path));
    // No window is left showing nothing, and no slot is held for it.
    QCOMPARE(core::sheetIndex(path), -1);
    if (slot > 0 && slot < core::sheetWindows.size() && core::sheetWindows[slot])
        QVERIFY(!core::sheetWindows[slot]->isVisible());
}

void TstFrmNewSpreadsheet::sheetList()
{
    frmNewSpreadsheet *w = openLinked(4);
    QVERIFY(w);
    QCOMPARE(w->cmbContents->count(), 4);
    QCOMPARE(w->cmbContents->itemText(3), QStringLiteral("S4"));
    QVERIFY(w->menuItem(QStringLiteral("cmbContents"))->isVisible());
    QCOMPARE(w->book()->sheet(), 1);
    // The sheet tabs stand beside the list, named as the sheets are; a tab moves the list along.
    QTabBar *tabs = w->sht->tabBar();
    QVERIFY(tabs->isVisibleTo(w));
    QCOMPARE(tabs->count(), 4);
    QCOMPARE(tabs->tabText(3), QStringLiteral("S4"));
    tabs->setCurrentIndex(2);
    QCOMPARE(w->book()->sheet(), 3);
    QCOMPARE(w->cmbContents->currentIndex(), 2);
    tabs->setCurrentIndex(0);
    QCOMPARE(w->cmbContents->currentIndex(), 0);
    // Previous on the first entry does nothing; next walks to the end and stops there.
    w->cmdPrev_Click();
    QCOMPARE(w->book()->sheet(), 1);
    for (int i = 0; i < 5; ++i)
        w->Command1_Click();
    QCOMPARE(w->book()->sheet(), 4);
    QCOMPARE(w->cmbContents->currentIndex(), 3);
    w->cmdPrev_Click();
    QCOMPARE(w->book()->sheet(), 3);
    // Choosing an entry shows its sheet; a stale entry changes nothing.
    w->cmbContents->setCurrentIndex(1);
    w->cmbContents_click();
    QCOMPARE(w->book()->sheet(), 2);
    w->book()->setSheetName(4, QStringLiteral("Renamed"));
    QCOMPARE(tabs->tabText(3), QStringLiteral("Renamed"));
    w->cmbContents->setCurrentIndex(3);
    w->cmbContents_click();
    QCOMPARE(w->book()->sheet(), 2);
    close(w);

    // A workbook of one sheet has no list; the buttons do nothing.
    frmNewSpreadsheet *one = openLinked(1);
    QVERIFY(one);
    QVERIFY(!one->menuItem(QStringLiteral("cmbContents"))->isVisible());
    QVERIFY(!one->menuItem(QStringLiteral("lblContents"))->isVisible());
    one->Command1_Click();
    one->cmdPrev_Click();
    QCOMPARE(one->book()->sheet(), 1);
    close(one);
}

// Without a mouse: Ctrl+Page Down / Ctrl+Page Up step through the sheets from the grid, and the
// list's label takes the focus to the list with a letter no menu title uses.
void TstFrmNewSpreadsheet::sheetKeys()
{
    frmNewSpreadsheet *w = openLinked(3);
    QVERIFY(w);
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
    w->sht->setFocus();
    QWidget *grid = QApplication::focusWidget() ? QApplication::focusWidget() : w->sht;
    QCOMPARE(w->book()->sheet(), 1);
    QTest::keyClick(grid, Qt::Key_PageDown, Qt::ControlModifier);
    QCOMPARE(w->book()->sheet(), 2);
    QCOMPARE(w->cmbContents->currentIndex(), 1);
    QTest::keyClick(grid, Qt::Key_PageDown, Qt::ControlModifier);
    QTest::keyClick(grid, Qt::Key_PageDown, Qt::ControlModifier); // past the last: stays
    QCOMPARE(w->book()->sheet(), 3);
    QTest::keyClick(grid, Qt::Key_PageUp, Qt::ControlModifier);
    QCOMPARE(w->book()->sheet(), 2);
    QCOMPARE(w->cmbContents->currentIndex(), 1);

    QCOMPARE(w->lblContents->buddy(), w->cmbContents);
    const QString label = w->lblContents->text();
    const qsizetype amp = label.indexOf(QLatin1Char('&'));
    QVERIFY2(amp >= 0 && amp + 1 < label.size(), qPrintable(label));
    const QChar letter = label.at(amp + 1).toLower();
    QStringList titles;
    for (QAction *a : w->menuBar()->actions())
        titles << a->text();
    if (auto *corner = qobject_cast<QToolButton *>(w->menuBar()->cornerWidget(Qt::TopRightCorner)))
        titles << corner->text();
    for (const QString &title : std::as_const(titles)) {
        const qsizetype at = title.indexOf(QLatin1Char('&'));
        QVERIFY2(at < 0 || at + 1 >= title.size() || title.at(at + 1).toLower() != letter,
                 qPrintable(title + QStringLiteral(" / ") + label));
    }
    close(w);
}

void TstFrmNewSpreadsheet::sheetTabsShowWhole_data()
{
    QTest::addColumn<int>("points"); // 0: the usual font
    QTest::newRow("usual font") << 0;
    QTest::newRow("14 points") << 14;
}

// The sheet tabs take the room their names need in the window's font, beside the scroll bar.
void TstFrmNewSpreadsheet::sheetTabsShowWhole()
{
    QFETCH(int, points);
    const guards::AppFontSize font(points);
    frmNewSpreadsheet *w = openLinked(3);
    QVERIFY(w);
    const QStringList names{QStringLiteral("PriorIncome"), QStringLiteral("PriorBalance"),
                            QStringLiteral("Assumptions")};
    for (int i = 0; i < names.size(); ++i)
        w->book()->setSheetName(i + 1, names[i]);
    w->showNormal();
    w->resize(780, 560);
    QVERIFY(QTest::qWaitForWindowExposed(w));
    QTabBar *tabs = w->sht->tabBar();
    QTRY_VERIFY(tabs->isVisible());
    QVERIFY2(tabs->width() >= tabs->sizeHint().width(),
             qPrintable(QString::number(tabs->width()) + " < " + QString::number(tabs->sizeHint().width())));
    for (int i = 0; i < tabs->count(); ++i)
        QVERIFY2(tabs->tabRect(i).right() < tabs->width(), qPrintable(tabs->tabText(i)));
    close(w);
}

void TstFrmNewSpreadsheet::sheetCommands_data()
{
    QTest::addColumn<bool>("insert");
    QTest::addColumn<QString>("answer"); // yes, no, silenced
    QTest::addColumn<int>("sheets");
    QTest::newRow("insert yes") << true << "yes" << 4;
    QTest::newRow("insert no") << true << "no" << 3;
    QTest::newRow("insert silenced") << true << "silenced" << 4;
    QTest::newRow("delete yes") << false << "yes" << 2;
    QTest::newRow("delete no") << false << "no" << 3;
    QTest::newRow("delete silenced") << false << "silenced" << 2;
}

void TstFrmNewSpreadsheet::sheetCommands()
{
    QFETCH(bool, insert);
    QFETCH(QString, answer);
    QFETCH(int, sheets);
    const QString key = insert ? QStringLiteral("insertsheetwarning") : QStringLiteral("deletesheetwarning");
    if (answer == QLatin1String("silenced"))
        rt::saveSetting(QStringLiteral("quorvin"), QStringLiteral("dialog"), key, QStringLiteral("False"));
    frmNewSpreadsheet *w = openLinked(3);
    QVERIFY(w);
    w->cmbContents->setCurrentIndex(1);
    w->cmbContents_click();
    NoticeAnswers notices;
    notices.yes = answer != QLatin1String("no");
    if (insert)
        w->mnuEditInsertSheet_Click();
    else
        w->mnuEditDeleteSheet_Click();
    QCOMPARE(notices.seen,
             answer == QLatin1String("silenced") ? QStringList() : QStringList{QStringLiteral("Delete Sheet Warning")});
    QCOMPARE(w->book()->numSheets(), sheets);
    if (sheets == 4) // the new sheet stands where the current one stood
        QCOMPARE(w->book()->sheetName(3), QStringLiteral("S2"));
    if (sheets == 2)
        QCOMPARE(w->book()->sheetName(2), QStringLiteral("S3"));
    // The list follows the sheets.
    QCOMPARE(w->cmbContents->count(), sheets);
    QCOMPARE(w->cmbContents->currentText(), w->book()->sheetName(w->book()->sheet()));
    close(w);
}

void TstFrmNewSpreadsheet::saveOffer()
{
    frmNewSpreadsheet *w = openLinked(5);
    QVERIFY(w);
    const QString path = m_planDir + QStringLiteral("LINKED.VTS");
    NoticeAnswers notices;
    // Before the main window asks for it, moving about offers nothing.
    w->Command1_Click();
    QVERIFY(notices.seen.isEmpty());
    w->checklastsheet = true;
    // From sheet 2 to sheet 4: one offer; Yes saves.
    w->book()->setNumberSRC(4, 3, 3, 42);
    w->cmbContents->setCurrentIndex(3);
    w->cmbContents_click();
    QCOMPARE(notices.seen, QStringList{QStringLiteral("Save Linked Spreadsheet")});
    QCOMPARE(w->lastSheetSeen(), 4);
    {
        sheet::Workbook saved;
        saved.read(path);
        QCOMPARE(saved.numberSRC(4, 3, 3), 42.0);
    }
    // The save leaves the window clean.
    QCOMPARE(core::sheetSlots[w->slot()].isDirty, core::SlotDirty::Clean);
    // Other cells of the same sheet ask nothing.
    w->book()->setSelection(5, 5, 6, 6);
    w->sht_SelChange();
    QCOMPARE(notices.seen.size(), 1);
    // No on the next change saves nothing, and is not asked again on that sheet.
    notices.yes = false;
    w->book()->setNumberSRC(5, 3, 3, 7);
    w->Command1_Click();
    QCOMPARE(notices.seen.size(), 2);
    w->sht_SelChange();
    QCOMPARE(notices.seen.size(), 2);
    {
        sheet::Workbook saved;
        saved.read(path);
        QCOMPARE(saved.numberSRC(5, 3, 3), 0.0);
    }
    // Events that come while the offer is up (another change of sheet) ask nothing more.
    notices.whileShown = [w] {
        w->cmbContents->setCurrentIndex(0);
        w->cmbContents_click();
    };
    w->cmdPrev_Click();
    QCOMPARE(notices.seen.size(), 3);
    close(w);
}

void TstFrmNewSpreadsheet::undoAfterEdit()
{
    frmNewSpreadsheet *w = openLinked(2);
    QVERIFY(w);
    // Undo goes back to the sheet as it was before the last finished cell edit.
    w->book()->setActiveCell(3, 3);
    QString entry = QStringLiteral("12");
    bool cancel = false;
    emit w->sht->EndEdit(&entry, &cancel);
    w->book()->setNumberSRC(1, 3, 3, 12);
    w->mnuEditUndo_Click();
    QCOMPARE(w->book()->numberSRC(1, 3, 3), 0.0);
    QCOMPARE(w->book()->numberSRC(1, 2, 2), 100.0);
    close(w);
}

void TstFrmNewSpreadsheet::silencedSaveOffer()
{
    frmNewSpreadsheet *w = openLinked(3);
    QVERIFY(w);
    const QByteArray before = readAll(m_planDir + QStringLiteral("LINKED.VTS"));
    w->checklastsheet = true;
    NoticeAnswers notices;
    // "Don't show this again" with Yes saves once; after that the offer never comes back.
    notices.tick = true;
    w->Command1_Click();
    QCOMPARE(notices.seen.size(), 1);
    w->book()->setNumberSRC(3, 4, 4, 9);
    const QByteArray afterFirst = readAll(m_planDir + QStringLiteral("LINKED.VTS"));
    w->Command1_Click();
    w->cmdPrev_Click();
    QCOMPARE(notices.seen.size(), 1);
    QCOMPARE(readAll(m_planDir + QStringLiteral("LINKED.VTS")), afterFirst);
    Q_UNUSED(before);
    close(w);
}

void TstFrmNewSpreadsheet::helpCode_data()
{
    QTest::addColumn<bool>("newBiz");
    QTest::addColumn<int>("sheetNumber");
    QTest::addColumn<QString>("code");
    QTest::newRow("new: chart of accounts") << true << 1 << "";
    QTest::newRow("new: assumptions") << true << 2 << "ASS";
    QTest::newRow("new: cash flow") << true << 3 << "PFC";
    QTest::newRow("new: quarter 1") << true << 4 << "QBA";
    QTest::newRow("new: quarter 4") << true << 7 << "QBA";
    QTest::newRow("new: three-year") << true << 8 << "TYIP";
    QTest::newRow("new: projected balance") << true << 9 << "PBS";
    QTest::newRow("new: break-even") << true << 10 << "BEA";
    QTest::newRow("new: profit and loss") << true << 11 << "APLS";
    QTest::newRow("new: actual balance") << true << 12 << "ABS";
    QTest::newRow("new: ratios") << true << 13 << "FSA";
    QTest::newRow("new: summary") << true << 14 << "FSAS";
    QTest::newRow("new: vertical 2") << true << 16 << "VFSA";
    QTest::newRow("new: charts") << true << 17 << "CG";
    QTest::newRow("new: beyond") << true << 18 << "";
    QTest::newRow("existing: prior P&L") << false << 1 << "APL";
    QTest::newRow("existing: prior balance") << false << 2 << "HBS";
    QTest::newRow("existing: chart of accounts") << false << 3 << "";
    QTest::newRow("existing: assumptions") << false << 4 << "ASS";
    QTest::newRow("existing: charts") << false << 19 << "CG";
}

void TstFrmNewSpreadsheet::helpCode()
{
    QFETCH(bool, newBiz);
    QFETCH(int, sheetNumber);
    QFETCH(QString, code);
    QCOMPARE(frmNewSpreadsheet::helpCode(sheetNumber, newBiz), code);
}

void TstFrmNewSpreadsheet::f1OpensInstructions()
{
    frmNewSpreadsheet *w = openLinked(4);
    QVERIFY(w);
    QStringList opened;
    QPointer<RecordingDocument> doc = new RecordingDocument;
    (*m_services)->openDocument = [&](const QString &path, core::ReadOnly readOnly, bool, bool allowSave) {
        opened << rt::getFileName(path, true) + QLatin1Char(' ') + QString::number(qint16(readOnly)) +
                      (allowSave ? QStringLiteral(" save") : QString());
        core::docWindows.append(doc.data());
        return int(core::docWindows.size() - 1);
    };
    // The chart of accounts has no help of its own.
    QTest::keyClick(w->sht, Qt::Key_F1);
    QVERIFY(opened.isEmpty());
    w->Command1_Click();
    QTest::keyClick(w->sht, Qt::Key_F1);
    QCOMPARE(opened, QStringList{QStringLiteral("Linked SS Instructions NBus.doc -1")});
    QCOMPARE(doc->found, QStringList{QStringLiteral("Help code ASS")});
    // The Help menu's first entry does the same; an existing business has its own document.
    core::session.planNewBiz = false;
    w->mnuHelpWorksheet_Click(); // sheet 2 of an existing business: its prior-year balance sheet
    QCOMPARE(opened.last(), QStringLiteral("Linked SS Instructions EBus.doc -1"));
    QCOMPARE(doc->found.last(), QStringLiteral("Help code HBS"));
    close(w);
    delete doc;
}

void TstFrmNewSpreadsheet::saveAsExcel()
{
    frmNewSpreadsheet *w = openLinked(3);
    QVERIFY(w);
    const QString own = m_planDir + QStringLiteral("LINKED.VTS");
    const QString xls = m_fx->root() + QStringLiteral("/copy.xls");
    guards::CommonDialogs dialogs([&] {
        rt::CommonDialogHandlers h;
        h.file = [&](const rt::FileDialogRequest &r) -> std::optional<QString> {
            if (r.title != QLatin1String("Save As"))
                return std::nullopt;
            return xls;
        };
        return h;
    }());
    // A workbook that the Excel file holds whole is written without a question.
    NoticeAnswers notices;
    w->mnuFileSaveAs_Click();
    QCOMPARE(notices.seen, QStringList());
    QVERIFY(QFileInfo::exists(xls));
    QVERIFY(QFile::remove(xls));
    // A chart goes into the file too, and the warning says only that other programs will not show
    // it; Cancel there writes nothing.
    w->book()->setSheet(2);
    w->book()->objCreate(sheet::ObjChart, 10, 10, 200, 120);
    notices.yes = false;
    w->mnuFileSaveAs_Click();
    QCOMPARE(notices.seen, QStringList{QStringLiteral("Warning")});
    QVERIFY2(notices.texts.last().contains(QStringLiteral("kept for this program only")),
             qPrintable(notices.texts.last()));
    QVERIFY(!notices.texts.last().contains(QStringLiteral("cannot be saved")));
    QVERIFY(!QFileInfo::exists(xls));
    notices.yes = true;
    w->mnuFileSaveAs_Click();
    QVERIFY(QFileInfo::exists(xls));
    sheet::Workbook copy;
    copy.read(xls);
    QCOMPARE(copy.sheetAt(2).objects.size(), size_t(1));
    QCOMPARE(copy.sheetAt(2).objects.front().type, int(sheet::ObjChart));
    // The window goes on showing its own workbook.
    QCOMPARE(w->fileName(), own);
    // Another program reads the copy: three sheets, the figure of the second.
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"),
            {QStringLiteral("-c"),
             QStringLiteral("import xlrd,sys; b=xlrd.open_workbook(sys.argv[1]); "
                            "print(b.nsheets, b.sheet_by_index(1).cell_value(1,1))"),
             xls});
    QVERIFY(p.waitForFinished(60000));
    QCOMPARE(QString::fromUtf8(p.readAllStandardOutput()).trimmed(), QStringLiteral("3 200.0"));
    close(w);
}

void TstFrmNewSpreadsheet::saveAsWorkbook()
{
    frmNewSpreadsheet *w = openLinked(2);
    QVERIFY(w);
    const QString other = m_fx->root() + QStringLiteral("/other.vts");
    guards::CommonDialogs dialogs([&] {
        rt::CommonDialogHandlers h;
        h.file = [&](const rt::FileDialogRequest &) -> std::optional<QString> { return other; };
        return h;
    }());
    w->book()->setNumberSRC(2, 5, 5, 12);
    w->mnuFileSaveAs_Click();
    // The window now shows and saves the new file; its slot knows it.
    QCOMPARE(w->fileName(), other);
    QCOMPARE(core::sheetIndex(other), w->slot());
    sheet::Workbook saved;
    saved.read(other);
    QCOMPARE(saved.numberSRC(2, 5, 5), 12.0);
    close(w);
}

void TstFrmNewSpreadsheet::failedSaveKeepsWindow()
{
    frmNewSpreadsheet *w = openLinked(2);
    QVERIFY(w);
    const QString path = m_planDir + QStringLiteral("LINKED.VTS");
    // The file is gone with its folder: nothing can be written there.
    QVERIFY(QDir(m_planDir).removeRecursively());
    w->book()->setNumberSRC(1, 1, 1, 5);
    {
        ScriptedPrompter prompts;
        prompts.expectContaining(QStringLiteral("Quorvin"), QStringLiteral("during Save."));
        bool ok = true;
        w->saveProc(ok);
        QVERIFY_PROMPTS(prompts);
        QVERIFY(!ok);
        // The message says why, in the system's own words.
        QVERIFY2(prompts.seen.last().text.contains(QStringLiteral("No such file or directory")),
                 qPrintable(prompts.seen.last().text));
        QCOMPARE(core::sheetSlots[w->slot()].isDirty, core::SlotDirty::Dirty);
    }
    // Closing: Yes with the file gone asks for a name; a name that cannot be written, or no name,
    // keeps the window open with its workbook.
    const QString bad = m_fx->root() + QStringLiteral("/no such folder/x.vts");
    bool cancel = false;
    guards::CommonDialogs dialogs([&] {
        rt::CommonDialogHandlers h;
        h.file = [&](const rt::FileDialogRequest &) -> std::optional<QString> {
            if (cancel)
                return std::nullopt;
            return bad;
        };
        return h;
    }());
    {
        ScriptedPrompter prompts;
        prompts.expect(QStringLiteral("Save Changes"), QStringLiteral("Save changes to LINKED.VTS?"), rt::vbYes);
        prompts.expectContaining(QStringLiteral("Quorvin"), QStringLiteral("during Save."));
        QVERIFY(!w->unload(false));
        QVERIFY_PROMPTS(prompts);
        QVERIFY(w->isVisible());
    }
    cancel = true;
    {
        ScriptedPrompter prompts;
        prompts.expect(QStringLiteral("Save Changes"), QStringLiteral("Save changes to LINKED.VTS?"), rt::vbYes);
        QVERIFY(!w->unload(false));
        QVERIFY_PROMPTS(prompts);
    }
    QCOMPARE(w->book()->numberSRC(1, 1, 1), 5.0);
    QCOMPARE(w->fileName(), path);
    close(w);
}

void TstFrmNewSpreadsheet::closeQuestion_data()
{
    QTest::addColumn<QString>("setup"); // plain, example, closeNoPrompt, noTag
    QTest::addColumn<int>("answer");    // 0: no question
    QTest::addColumn<bool>("closes");
    QTest::addColumn<bool>("saved");
    QTest::newRow("yes saves and closes") << "plain" << int(rt::vbYes) << true << true;
    QTest::newRow("no closes unsaved") << "plain" << int(rt::vbNo) << true << false;
    QTest::newRow("cancel stays") << "plain" << int(rt::vbCancel) << false << false;
    QTest::newRow("example asks nothing") << "example" << 0 << true << false;
    QTest::newRow("after the wizard asks nothing") << "closeNoPrompt" << 0 << true << false;
}

void TstFrmNewSpreadsheet::closeQuestion()
{
    QFETCH(QString, setup);
    QFETCH(int, answer);
    QFETCH(bool, closes);
    QFETCH(bool, saved);
    // The library's example workbook is what it is by its name, whatever the window's caption says.
    const bool example = setup == QLatin1String("example");
    const QString path = example ? core::dirs.docDir + QStringLiteral("Tamsel New Example.VTS")
                                 : m_planDir + QStringLiteral("LINKED.VTS");
    if (example)
        writeBook(path, 2);
    frmNewSpreadsheet *w =
        example ? frmNewSpreadsheet::ofSlot(core::openWizardWorksheet(path, core::ReadOnly::No)) : openLinked(2);
    QVERIFY(w);
    if (setup == QLatin1String("closeNoPrompt"))
        w->closeNoPrompt = true;
    w->book()->setNumberSRC(1, 9, 9, 99);
    ScriptedPrompter prompts;
    if (answer)
        prompts.expect(QStringLiteral("Save Changes"), QStringLiteral("Save changes to LINKED.VTS?"), answer);
    QCOMPARE(w->unload(false), closes);
    QVERIFY_PROMPTS(prompts);
    sheet::Workbook file;
    file.read(path);
    QCOMPARE(file.numberSRC(1, 9, 9), saved ? 99.0 : 0.0);
    if (closes)
        QCOMPARE(core::sheetIndex(path), -1);
    else
        close(w);
}

void TstFrmNewSpreadsheet::wizardRunning()
{
    frmNewSpreadsheet *w = openLinked(2);
    QVERIFY(w);
    const QString path = m_planDir + QStringLiteral("LINKED.VTS");
    const QByteArray before = readAll(path);
    w->setWizardRunning(true);
    QVERIFY(!w->sht->isEnabled());
    // The user can neither save nor close it meanwhile; no question is asked.
    ScriptedPrompter prompts;
    w->book()->setNumberSRC(1, 2, 3, 4);
    w->mnuFileSave_Click();
    QCOMPARE(readAll(path), before);
    QVERIFY(!w->unload(false));
    QVERIFY(w->isVisible());
    // The wizard saves through saveProc and closes without a question.
    bool ok = false;
    w->saveProc(ok);
    QVERIFY(ok);
    w->setWizardRunning(false);
    checkNewIsDisabled(w); // the wizard's end gives back the commands, but not New
    w->closeNoPrompt = true;
    QVERIFY(w->unload(false));
    QVERIFY_PROMPTS(prompts);
}

void TstFrmNewSpreadsheet::recentOwnFile()
{
    frmNewSpreadsheet *w = openLinked(2);
    QVERIFY(w);
    const QString path = m_planDir + QStringLiteral("LINKED.VTS");
    int opened = 0;
    (*m_services)->openWorksheet = [&](const QString &, core::ReadOnly) { ++opened; };
    int own = 0;
    for (int i = 1; i < w->mnuFileRecent.size(); ++i)
        if (w->mnuFileRecent[i] && w->mnuFileRecent[i]->toolTip() == path)
            own = i;
    QVERIFY(own > 0);
    ScriptedPrompter prompts;
    w->mnuFileRecentItem_Click(own);
    QVERIFY_PROMPTS(prompts);
    QVERIFY(w->isVisible());
    QCOMPARE(core::sheetIndex(path), w->slot());
    close(w);
}

void TstFrmNewSpreadsheet::readOnlyExample()
{
    const QString path = core::dirs.docDir + QStringLiteral("Tamsel New Example.VTS");
    writeBook(path, 3);
    const QByteArray before = readAll(path);
    auto *w = frmNewSpreadsheet::ofSlot(core::openWizardWorksheet(path, core::ReadOnly::Yes));
    QVERIFY(w);
    QVERIFY(w->isVisible());
    QCOMPARE(w->windowTitle(), QStringLiteral("Spreadsheet Workbook: New Business (example)"));
    // A library workbook shows no editing menus and keeps its file whatever is done in it.
    for (const char *name : {"mnuEdit", "mnuLock", "mnuFormat", "mnuObject"})
        QVERIFY2(!w->menuItem(QLatin1String(name))->isVisible(), name);
    QVERIFY(!w->menuItem(QStringLiteral("mnuFileSave"))->isEnabled());
    QVERIFY(!w->menuItem(QStringLiteral("mnuFileSaveAs"))->isEnabled());
    checkNewIsDisabled(w);
    w->book()->setNumberSRC(1, 1, 1, 3);
    bool ok = true;
    w->saveProc(ok);
    QVERIFY(!ok);
    ScriptedPrompter prompts;
    QVERIFY(w->unload(false));
    QVERIFY_PROMPTS(prompts);
    QCOMPARE(readAll(path), before);
}

void TstFrmNewSpreadsheet::revert()
{
    frmNewSpreadsheet *w = openLinked(2);
    QVERIFY(w);
    const QString path = m_planDir + QStringLiteral("LINKED.VTS");
    // An archived version with a figure of its own.
    const QString version = m_fx->root() + QStringLiteral("/version.vts");
    {
        sheet::Workbook old;
        old.setNumberSRC(1, 7, 7, 77);
        old.write(version, sheet::FileVts);
    }
    QString asked;
    (*m_services)->chooseArchivedVersion = [&](const QString &file, QWidget *) {
        asked = file;
        return version;
    };
    w->book()->setNumberSRC(1, 8, 8, 1);
    {
        // No: nothing changes.
        ScriptedPrompter prompts;
        prompts.expect(QStringLiteral("Reverting"),
                       QStringLiteral("Replacing current file with archive copy.  Are you sure?"), rt::vbNo);
        w->mnuFileRevert_Click();
        QVERIFY_PROMPTS(prompts);
        QCOMPARE(w->book()->numberSRC(1, 8, 8), 1.0);
    }
    ScriptedPrompter prompts;
    prompts.expect(QStringLiteral("Reverting"),
                   QStringLiteral("Replacing current file with archive copy.  Are you sure?"), rt::vbYes);
    w->mnuFileRevert_Click();
    QVERIFY_PROMPTS(prompts);
    QCOMPARE(asked, path);
    // The file is the version now, and the window shows it (unsaved changes are dropped).
    QCOMPARE(w->book()->numberSRC(1, 7, 7), 77.0);
    QCOMPARE(w->book()->numberSRC(1, 8, 8), 0.0);
    QCOMPARE(readAll(path), readAll(version));
    QCOMPARE(w->fileName(), path);
    close(w);
}

void TstFrmNewSpreadsheet::saveCopyForSavePlanAs()
{
    frmNewSpreadsheet *w = openLinked(2);
    QVERIFY(w);
    const QString path = m_planDir + QStringLiteral("LINKED.VTS");
    const QByteArray before = readAll(path);
    w->book()->setNumberSRC(2, 6, 6, 66);
    const QString copy = m_fx->root() + QStringLiteral("/P2/LINKED.VTS");
    QDir().mkpath(m_fx->root() + QStringLiteral("/P2"));
    w->txtSaveAs->setText(copy);
    QVERIFY(w->txtSaveAs->text().isEmpty());
    sheet::Workbook saved;
    saved.read(copy);
    QCOMPARE(saved.numberSRC(2, 6, 6), 66.0);
    // The window's own file, name and slot stay as they were.
    QCOMPARE(readAll(path), before);
    QCOMPARE(w->fileName(), path);
    QCOMPARE(core::sheetIndex(path), w->slot());
    // A copy that cannot be written says so.
    ScriptedPrompter prompts;
    prompts.expectContaining(QStringLiteral("Quorvin"), QStringLiteral(" during Save."));
    w->txtSaveAs->setText(m_fx->root() + QStringLiteral("/missing/LINKED.VTS"));
    QVERIFY_PROMPTS(prompts);
    close(w);
}

void TstFrmNewSpreadsheet::helpFileMissing()
{
    frmNewSpreadsheet *w = openLinked(1);
    QVERIFY(w);
    ScriptedPrompter prompts;
    prompts.expect(QStringLiteral("Help Error"), QStringLiteral("The help pages cannot be found."));
    w->mnuHelpQRV_Click();
    QVERIFY_PROMPTS(prompts);
    close(w);
}

void TstFrmNewSpreadsheet::openAnother()
{
    frmNewSpreadsheet *w = openLinked(2);
    QVERIFY(w);
    const QString own = m_planDir + QStringLiteral("LINKED.VTS");
    const QString other = m_fx->root() + QStringLiteral("/other.vts");
    const QString damaged = m_fx->root() + QStringLiteral("/damaged.vts");
    writeBook(other, 3);
    writeAll(damaged, QByteArray("{\"format\": \"Quorvin workbook\", \"sheets\": ["));
    QString chosen;
    QString filter, title;
    guards::CommonDialogs dialogs([&] {
        rt::CommonDialogHandlers h;
        h.file = [&](const rt::FileDialogRequest &r) -> std::optional<QString> {
            filter = r.filter;
            title = r.title;
            return chosen;
        };
        return h;
    }());
    // A damaged file is refused; the window goes on showing its own workbook.
    chosen = damaged;
    {
        ScriptedPrompter prompts;
        prompts.expect(QStringLiteral("Save Changes"), QStringLiteral("Save changes to LINKED.VTS?"), rt::vbNo);
        prompts.expectContaining(QStringLiteral("Nonfatal Error"), damaged + QStringLiteral(" cannot be opened"));
        w->mnuFileOpen_Click();
        QVERIFY_PROMPTS(prompts);
    }
    QCOMPARE(title, QStringLiteral("Open Worksheet"));
    QCOMPARE(filter, QStringLiteral("Formula One (*.vts)|*.vts|Excel (*.xls)|*.xls"));
    QVERIFY(w->isVisible());
    QCOMPARE(w->fileName(), own);
    QCOMPARE(w->book()->numSheets(), 2);
    // Cancel in the question keeps the workbook; No loads the other file in this window.
    chosen = other;
    {
        ScriptedPrompter prompts;
        prompts.expect(QStringLiteral("Save Changes"), QStringLiteral("Save changes to LINKED.VTS?"), rt::vbCancel);
        w->mnuFileOpen_Click();
        QVERIFY_PROMPTS(prompts);
        QCOMPARE(w->fileName(), own);
    }
    ScriptedPrompter prompts;
    prompts.expect(QStringLiteral("Save Changes"), QStringLiteral("Save changes to LINKED.VTS?"), rt::vbNo);
    w->mnuFileOpen_Click();
    QVERIFY_PROMPTS(prompts);
    QCOMPARE(w->fileName(), other);
    QCOMPARE(w->book()->numSheets(), 3);
    QCOMPARE(core::sheetIndex(other), w->slot());
    QCOMPARE(w->cmbContents->count(), 3);
    close(w);
}

void TstFrmNewSpreadsheet::openKey_data()
{
    QTest::addColumn<QString>("focus"); // the part of the window that has the focus
    QTest::newRow("grid") << "grid";
    QTest::newRow("entry line") << "entryLine";
}

// Ctrl+O does what File > Open does, wherever the focus is in the window.
void TstFrmNewSpreadsheet::openKey()
{
    QFETCH(QString, focus);
    frmNewSpreadsheet *w = openLinked(2);
    QVERIFY(w);
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
    QWidget *target =
        focus == QLatin1String("grid") ? static_cast<QWidget *>(w->sht->grid()) : w->sht->findChild<QLineEdit *>(focus);
    QVERIFY(target);
    target->setFocus();
    QVERIFY(target->hasFocus());
    int dialogs = 0;
    guards::CommonDialogs answer([&] {
        rt::CommonDialogHandlers h;
        h.file = [&](const rt::FileDialogRequest &) -> std::optional<QString> {
            ++dialogs;
            return std::nullopt;
        };
        return h;
    }());
    ScriptedPrompter prompts;
    QTest::keyClick(target, Qt::Key_O, Qt::ControlModifier);
    QVERIFY_PROMPTS(prompts);
    QCOMPARE(dialogs, 1);
    QCOMPARE(w->fileName(), m_planDir + QStringLiteral("LINKED.VTS"));
    close(w);
}

void TstFrmNewSpreadsheet::showOptions()
{
    frmNewSpreadsheet *w = openLinked(2);
    QVERIFY(w);
    // View > Show serves this window until the window goes, then gives View > Show back.
    w->menuItem(QStringLiteral("mnuViewShow"))->trigger();
    frmSSShowOpt *d = frmSSShowOpt::instance();
    QVERIFY(d);
    QCOMPARE(d->Tag(), w->Tag());
    QVERIFY(!w->menuItem(QStringLiteral("mnuViewShow"))->isEnabled());
    d->Gridlines->setChecked(!w->book()->showGridLines());
    const bool grid = d->Gridlines->isChecked();
    d->Command1->click();
    QCOMPARE(w->book()->showGridLines(), grid);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    w->menuItem(QStringLiteral("mnuViewShow"))->trigger();
    QVERIFY(frmSSShowOpt::instance());
    close(w);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!frmSSShowOpt::instance());
    QVERIFY(w->menuItem(QStringLiteral("mnuViewShow"))->isEnabled());
}

QTEST_MAIN(TstFrmNewSpreadsheet)
#include "tst_frmnewspreadsheet.moc"
