// The checklist window: its rows, and what a click on a row opens.

#include "common/app_font.h"
#include "common/core_fixture.h"
#include "common/scripted_prompter.h"
#include "core/checklist.h"
#include "core/globals.h"
#include "core/planstate.h"
#include "core/slots.h"
#include "mainwindow/frmchecklist2.h"
#include "mainwindow/frmmain.h"
#include "platform/base/clock.h"
#include "platform/db/database.h"
#include "platform/runtime/dialogs.h"
#include "platform/runtime/paths.h"

#include "main_fixture.h"
#include <QApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHeaderView>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTimer>
#include <QTreeWidget>

#include <QtTest>

using namespace mainwindow;

namespace {
QStringList openFiles()
{
    QStringList out;
    for (const auto *table : {&core::docSlots, &core::sheetSlots})
        for (int s = 1; s < table->size(); ++s)
            if ((*table)[s].isFree == core::SlotUse::InUse)
                out << rt::getFileName((*table)[s].fileName, true);
    return out;
}
} // namespace

class TstChecklist : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void rowsCarryTheirOwnIndex();
    void clickOpens_data();
    void clickOpens();
    void lastOfTwoClicksOpens();
    void nameThatLeavesThePlanOpensNothing();
    void closeOnlyHides();
    void loadedWhenAPlanOpens();
    void clickKeepsTheRowsInPlace();
    void namesShowWhole_data();
    void namesShowWhole();
    void wrongWorkbookWhileShownModally();
    void enterOpensTheRow_data();
    void enterOpensTheRow();

private:
    void clickRow(int row);
    std::unique_ptr<CoreFixture> m_fx;
    std::unique_ptr<frmMain> m_main;
};

void TstChecklist::init()
{
    m_fx = std::make_unique<CoreFixture>(true);
    m_main = startMainWindow();
    QVERIFY(m_main);
    for (const char *f : {"COVER.RTF", "PURPOSE.RTF", "INSUP.XLS", "LINKED.VTS", "LINKED-E.VTS"})
        m_fx->writeFile(QStringLiteral("data/quorvin/DOC/") + QLatin1String(f),
                        QByteArray(f).endsWith(".RTF") ? rtfDocument("template") : workbookFile(QLatin1String(f)));
}

void TstChecklist::cleanup()
{
    m_main.reset();
    m_fx.reset();
}

void TstChecklist::clickRow(int row)
{
    frmChecklist2 *cl = frmChecklist2::instance();
    cl->lvItems_ItemClick(cl->lvItems->topLevelItem(row));
    QTRY_VERIFY(!cl->Timer1->isActive());
}

// With a section left out of the checklist, the rows after it still open their own files.
void TstChecklist::rowsCarryTheirOwnIndex()
{
    core::database().exec(QStringLiteral("update file set checklist_in = 0 where filename_tx = ?"),
                          {QStringLiteral("TOC.RTF")});
    core::openPlan(m_fx->makePlan(QStringLiteral("USER"), QStringLiteral("P")));
    frmChecklist2 *cl = frmChecklist2::instance();
    QCOMPARE(cl->lvItems->topLevelItem(1)->text(2), QStringLiteral("Executive Summary"));
    QCOMPARE(cl->rowIndex(1), 3);
    clickRow(1);
    QCOMPARE(openFiles(), QStringList{QStringLiteral("PURPOSE.RTF")});
}

void TstChecklist::clickOpens_data()
{
    QTest::addColumn<bool>("newBiz");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("opened");  // "" nothing
    QTest::addColumn<QString>("message"); // "" none
    const struct {
        const char *tag;
        bool newBiz;
        QString title;
        QString opened;
        QString message;
    } rows[] = {
        {"document", true, "Cover Sheet", "COVER.RTF", ""},
        {"worksheet", true, "Insurance Update Form", "INSUP.XLS", ""},
        {"own workbook", true, "Linked Workbook For New Business", "LINKED.VTS", ""},
        {"existing business's workbook", true, "Linked Workbook For Existing Business", "",
         "This spreadsheet is not used for a new business.  Select \"Linked Workbook For New Business\""},
        {"new business's workbook", false, "Linked Workbook For New Business", "",
         "This spreadsheet is not used for an existing business.  Select \"Linked Workbook For Existing Business\""},
    };
    for (const auto &r : rows)
        QTest::newRow(r.tag) << r.newBiz << r.title << r.opened << r.message;
}

void TstChecklist::clickOpens()
{
    QFETCH(bool, newBiz);
    QFETCH(QString, title);
    QFETCH(QString, opened);
    QFETCH(QString, message);
    core::openPlan(m_fx->makePlan(QStringLiteral("USER"), QStringLiteral("P"), {}, true, newBiz));
    frmChecklist2 *cl = frmChecklist2::instance();
    int row = -1;
    for (int r = 0; r < cl->lvItems->topLevelItemCount(); ++r)
        if (cl->lvItems->topLevelItem(r)->text(2) == title)
            row = r;
    QVERIFY(row >= 0);
    cl->showModeless();
    ScriptedPrompter prompts;
    if (!message.isEmpty())
        prompts.expect(QStringLiteral("Incorrect Linked Workbook"), message);
    clickRow(row);
    QVERIFY_PROMPTS(prompts);
    QCOMPARE(openFiles(), opened.isEmpty() ? QStringList() : QStringList{opened});
    // After the wrong workbook's message the window comes back.
    QCOMPARE(cl->isVisible(), !message.isEmpty());
    QVERIFY(cl->lvItems->selectedItems().isEmpty() || !message.isEmpty());
}

void TstChecklist::enterOpensTheRow_data()
{
    QTest::addColumn<int>("key");
    QTest::newRow("Return") << int(Qt::Key_Return);
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter);
}

// The rows can be walked and opened from the keyboard alone.
void TstChecklist::enterOpensTheRow()
{
    QFETCH(int, key);
    core::openPlan(m_fx->makePlan(QStringLiteral("USER"), QStringLiteral("P")));
    frmChecklist2 *cl = frmChecklist2::instance();
    cl->showModeless();
    // The list opens on its first row; End and Home reach the last and the first.
    QVERIFY(cl->lvItems->currentItem());
    QCOMPARE(cl->lvItems->currentItem()->text(2), QStringLiteral("Cover Sheet"));
    QVERIFY(cl->lvItems->currentItem()->isSelected());
    const int last = cl->lvItems->topLevelItemCount() - 1;
    QVERIFY(last > 1);
    QTest::keyClick(cl->lvItems, Qt::Key_End);
    QCOMPARE(cl->lvItems->currentItem(), cl->lvItems->topLevelItem(last));
    QTest::keyClick(cl->lvItems, Qt::Key_Home);
    QCOMPARE(cl->lvItems->currentItem()->text(2), QStringLiteral("Cover Sheet"));
    QTest::keyClick(cl->lvItems, Qt::Key(key), key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
    QTRY_VERIFY(!cl->Timer1->isActive());
    QCOMPARE(openFiles(), QStringList{QStringLiteral("COVER.RTF")});
    // Shown again, it stands on its first row again.
    cl->showModeless();
    QCOMPARE(cl->lvItems->currentItem(), cl->lvItems->topLevelItem(0));
}

void TstChecklist::lastOfTwoClicksOpens()
{
    core::openPlan(m_fx->makePlan(QStringLiteral("USER"), QStringLiteral("P")));
    frmChecklist2 *cl = frmChecklist2::instance();
    QSignalSpy fired(cl->Timer1, &QTimer::timeout);
    cl->lvItems_ItemClick(cl->lvItems->topLevelItem(0));
    cl->lvItems_ItemClick(cl->lvItems->topLevelItem(2));
    // The second click starts the timer again: it fires once, and has opened what it opens.
    QTRY_COMPARE(fired.count(), 1);
    QVERIFY(!cl->Timer1->isActive());
    QCOMPARE(openFiles(), QStringList{QStringLiteral("PURPOSE.RTF")});
}

// A section whose file name in the database would lead out of the plan's folder opens (and so
// creates) nothing there.
void TstChecklist::nameThatLeavesThePlanOpensNothing()
{
    core::database().exec("update file set filename_tx = '../../ESCAPE/COVER.RTF' where index_nb = 1");
    core::openPlan(m_fx->makePlan(QStringLiteral("USER"), QStringLiteral("P")));
    ScriptedPrompter prompts;
    QSignalSpy fired(frmChecklist2::instance()->Timer1, &QTimer::timeout);
    clickRow(0);
    // The click's timer has fired and done all it does.
    QTRY_COMPARE(fired.count(), 1);
    QVERIFY_PROMPTS(prompts);
    QCOMPARE(openFiles(), QStringList());
    QVERIFY(!QFileInfo::exists(core::dirs.planRoot + "ESCAPE"));
}

void TstChecklist::closeOnlyHides()
{
    core::openPlan(m_fx->makePlan(QStringLiteral("USER"), QStringLiteral("P")));
    m_main->runItem(QStringLiteral("mnuChecklist"));
    frmChecklist2 *cl = frmChecklist2::instance();
    QVERIFY(cl->isVisible());
    const int rows = cl->lvItems->topLevelItemCount();
    cl->close();
    QVERIFY(frmChecklist2::isLoaded());
    cl->cmdClose_Click();
    QVERIFY(!cl->isVisible());
    m_main->runItem(QStringLiteral("mnuChecklist"));
    QCOMPARE(frmChecklist2::instance(), cl);
    QCOMPARE(cl->lvItems->topLevelItemCount(), rows);
    // Closing the plan hides it.
    core::closePlan(core::CloseMode::ByUser);
    QVERIFY(!cl->isVisible());
}

// The window follows the plan's events as the program wires it: loaded, hidden, when a plan opens.
void TstChecklist::loadedWhenAPlanOpens()
{
    QVERIFY(!frmChecklist2::isLoaded());
    core::openPlan(m_fx->makePlan(QStringLiteral("USER"), QStringLiteral("P")));
    QVERIFY(frmChecklist2::isLoaded());
    QVERIFY(!frmChecklist2::instance()->isVisible());
    QVERIFY(frmChecklist2::instance()->lvItems->topLevelItemCount() > 0);
}

// The columns fit the list: a click on a title does not scroll the rows sideways.
void TstChecklist::clickKeepsTheRowsInPlace()
{
    core::openPlan(m_fx->makePlan(QStringLiteral("USER"), QStringLiteral("P")));
    frmChecklist2 *cl = frmChecklist2::instance();
    cl->showModeless();
    QVERIFY(QTest::qWaitForWindowExposed(cl));
    QTreeWidget *list = cl->lvItems;
    const QRect cell = list->visualItemRect(list->topLevelItem(1))
                           .intersected(QRect(list->header()->sectionViewportPosition(2), 0,
                                              list->header()->sectionSize(2), list->height()));
    QTest::mousePress(list->viewport(), Qt::LeftButton, {}, cell.center());
    QCOMPARE(list->horizontalScrollBar()->value(), 0);
    QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, cell.center());
    QTRY_VERIFY(!cl->Timer1->isActive());
    QCOMPARE(list->horizontalScrollBar()->value(), 0);
    QCOMPARE(list->horizontalScrollBar()->maximum(), 0);
}

// Every caption and entry shows whole, in the usual font and in a large one: the columns and the
// window size from what they hold.
void TstChecklist::namesShowWhole_data()
{
    QTest::addColumn<int>("points"); // 0: the usual font
    QTest::newRow("usual font") << 0;
    QTest::newRow("14 points") << 14;
}

void TstChecklist::namesShowWhole()
{
    QFETCH(int, points);
    const guards::AppFontSize font(points);
    core::openPlan(m_fx->makePlan(QStringLiteral("USER"), QStringLiteral("P")));
    frmChecklist2 *cl = frmChecklist2::instance();
    cl->showModeless();
    QVERIFY(QTest::qWaitForWindowExposed(cl));
    QTreeWidget *list = cl->lvItems;
    QHeaderView *header = list->header();
    const QFontMetrics fm = list->fontMetrics();
    QVERIFY(list->topLevelItemCount() > 0);
    for (int c = 0; c < 3; ++c) {
        QVERIFY2(header->sectionSize(c) >= header->sectionSizeHint(c), qPrintable(QString::number(c)));
        for (int r = 0; r < list->topLevelItemCount(); ++r) {
            const QString text = list->topLevelItem(r)->text(c);
            QVERIFY2(header->sectionSize(c) >= fm.horizontalAdvance(text) + 6, qPrintable(text));
        }
    }
    QVERIFY(header->sectionViewportPosition(2) + header->sectionSize(2) <= list->viewport()->width());
    QVERIFY(cl->cmdClose->width() >= cl->cmdClose->sizeHint().width());
    // The window grows with its font: as many rows show in a large font as in the usual one.
    const int rows = std::min(10, list->topLevelItemCount());
    QVERIFY2(list->viewport()->height() >= rows * list->sizeHintForRow(0),
             qPrintable(QString::number(list->viewport()->height())));
}

// The start screen shows the window modally. A workbook of the wrong kind hides it (which ends
// the modal run), gives its message and brings it back, still modal; once it is closed no window
// is left blocked.
void TstChecklist::wrongWorkbookWhileShownModally()
{
    core::openPlan(m_fx->makePlan(QStringLiteral("USER"), QStringLiteral("P"), {}, true, false));
    frmChecklist2 *cl = frmChecklist2::instance();
    QTreeWidgetItem *wrong = nullptr;
    for (int r = 0; r < cl->lvItems->topLevelItemCount(); ++r)
        if (cl->lvItems->topLevelItem(r)->text(2) == QLatin1String("Linked Workbook For New Business"))
            wrong = cl->lvItems->topLevelItem(r);
    QVERIFY(wrong);
    ScriptedPrompter prompts;
    prompts.expect(QStringLiteral("Incorrect Linked Workbook"),
                   QStringLiteral("This spreadsheet is not used for an existing business.  Select \"Linked Workbook "
                                  "For Existing Business\""));
    // The first run clicks the row, any later one Close; each run really runs modally.
    int runs = 0;
    guards::ModalHook modal([&](QDialog *d) {
        const bool first = runs++ == 0;
        QTimer::singleShot(0, d, [cl, wrong, first] {
            if (first)
                cl->lvItems_ItemClick(wrong);
            else
                cl->cmdClose->click();
        });
        QTimer guard; // never hangs the test
        guard.setSingleShot(true);
        connect(&guard, &QTimer::timeout, d, &QDialog::reject);
        guard.start(10000);
        return d->exec();
    });
    cl->showModal();
    QVERIFY_PROMPTS(prompts);
    if (cl->isVisible()) // shown again outside a run: the user closes it all the same
        cl->cmdClose->click();
    QCOMPARE(QGuiApplication::modalWindow(), nullptr);
    QCOMPARE(runs, 2);
    QCOMPARE(openFiles(), QStringList());
}

QTEST_MAIN(TstChecklist)
#include "tst_checklist.moc"
