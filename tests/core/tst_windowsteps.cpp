// The steps the document and sheet windows share: the save question as they close, and their menu
// bar built from a table.

#include "common/scripted_prompter.h"
#include "common/services_guard.h"
#include "core/menutree.h"
#include "core/services.h"
#include "core/windowsteps.h"
#include "platform/runtime/prompts.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QtTest>

class TstWindowSteps : public QObject {
    Q_OBJECT
private slots:
    void saveQuestion_data();
    void saveQuestion();
    void menuTree();
    void windowKindsChain();
    void completeMarkRefused();
    void revertFailureSaysWhy();
};

// Each row gives the window's path, the name the question must show, the button pressed, what the
// save callback returns, whether that callback must run, and whether saveChangesBeforeClose must
// allow the close.
void TstWindowSteps::saveQuestion_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("asked");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("saveWrites");
    QTest::addColumn<bool>("saves");
    QTest::addColumn<bool>("closes");
    const QString named = QStringLiteral("/plans/USER/Bakery/COVER.RTF");
    QTest::newRow("yes, written") << named << "COVER.RTF" << int(rt::vbYes) << true << true << true;
    // A failed save or a cancelled Save As keeps the window and its changes.
    QTest::newRow("yes, not written") << named << "COVER.RTF" << int(rt::vbYes) << false << true << false;
    QTest::newRow("no") << named << "COVER.RTF" << int(rt::vbNo) << true << false << true;
    QTest::newRow("cancel") << named << "COVER.RTF" << int(rt::vbCancel) << true << false << false;
    // A path of a single blank has no file name to show, so the question asks about "this file"
    // instead.
    QTest::newRow("unnamed") << " "
                             << "this file" << int(rt::vbYes) << true << true << true;
}

void TstWindowSteps::saveQuestion()
{
    QFETCH(QString, path);
    QFETCH(QString, asked);
    QFETCH(int, answer);
    QFETCH(bool, saveWrites);
    QFETCH(bool, saves);
    QFETCH(bool, closes);
    ScriptedPrompter prompts;
    prompts.expect(QStringLiteral("Save Changes"), QStringLiteral("Save changes to ") + asked + QStringLiteral("?"),
                   answer);
    int saved = 0;
    // The callback counts its calls and returns the row's saveWrites, which stands for whether the
    // save reached the disk; the result says whether the window may go on closing.
    const bool result = core::saveChangesBeforeClose(path, [&] {
        ++saved;
        return saveWrites;
    });
    QVERIFY_PROMPTS(prompts);
    QCOMPARE(saved, saves ? 1 : 0);
    QCOMPARE(result, closes);
}

// Each entry is depth, caption and shortcut; depth 0 goes on the bar and depth n+1 goes into the
// nearest earlier entry of depth n.
void TstWindowSteps::menuTree()
{
    QMainWindow w;
    const QVector<core::MenuTreeEntry> entries = {
        {0, QStringLiteral("&File"), QString()},  {1, QStringLiteral("&Save"), QStringLiteral("Ctrl+S")},
        {1, QStringLiteral("-"), QString()},      {1, QStringLiteral("Page &Breaks"), QString()},
        {2, QStringLiteral("&Set"), QString()},   {2, QStringLiteral("&Clear"), QString()},
        {1, QStringLiteral("E&xit"), QString()},  {0, QStringLiteral("&Help"), QString()},
        {1, QStringLiteral("&About"), QString()},
    };
    QVector<int> order;
    QVector<bool> isMenu;
    QVector<QAction *> actions;
    // The callback gets the entry index, the action made for it, and its menu, which is null for a
    // plain item; a menu's action must be its menuAction().
    core::buildMenuTree(w.menuBar(), entries, [&](int i, QAction *a, QMenu *m) {
        order << i;
        isMenu << (m != nullptr);
        actions << a;
        QVERIFY(a);
        QVERIFY(!m || m->menuAction() == a);
    });
    QCOMPARE(order, (QVector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
    // Only entries followed by a deeper one get a menu: File (0), Page Breaks (3) and Help (7).
    QCOMPARE(isMenu, (QVector<bool>{true, false, false, true, false, false, false, true, false}));
    const QList<QAction *> bar = w.menuBar()->actions();
    QCOMPARE(bar, (QList<QAction *>{actions[0], actions[7]}));
    // Each entry sits in the menu above it, in table order, after the deeper ones before it.
    QCOMPARE(actions[0]->menu()->actions(), (QList<QAction *>{actions[1], actions[2], actions[3], actions[6]}));
    QCOMPARE(actions[3]->menu()->actions(), (QList<QAction *>{actions[4], actions[5]}));
    QCOMPARE(actions[7]->menu()->actions(), (QList<QAction *>{actions[8]}));
    // The caption "-" makes a separator, not a clickable item.
    QVERIFY(actions[2]->isSeparator());
    QCOMPARE(actions[1]->shortcut(), QKeySequence(QStringLiteral("Ctrl+S")));
    QVERIFY(actions[6]->shortcut().isEmpty());
}

// installWindowKind wraps the factory already in services, so the stub at createWindow has to be
// set first and the saved one put back at the end.
void TstWindowSteps::windowKindsChain()
{
    core::Services &s = core::services();
    const core::WindowFactory before = s.createWindow;
    int asked = 0;
    s.createWindow = [&](core::PlanWindow::Kind) -> core::PlanWindow * {
        ++asked;
        return nullptr;
    };
    int made = 0;
    // From here on, asking for a Spreadsheet window runs this maker and never reaches the stub.
    core::installWindowKind(core::PlanWindow::Spreadsheet, [&]() -> core::PlanWindow * {
        ++made;
        return nullptr;
    });
    s.createWindow(core::PlanWindow::Spreadsheet);
    QCOMPARE(made, 1);
    QCOMPARE(asked, 0);
    // Every other kind goes on to the factory installed before.
    s.createWindow(core::PlanWindow::Editor);
    s.createWindow(core::PlanWindow::NewSpreadsheet);
    QCOMPARE(made, 1);
    QCOMPARE(asked, 2);
    s.createWindow = before;
}

void TstWindowSteps::completeMarkRefused()
{
    // No plan database is open: the mark cannot be read, so the caption stays as it was.
    QAction item(QStringLiteral("&Mark as Complete"));
    ScriptedPrompter prompts;
    // The message must carry the handler's name passed below, after the closing parenthesis of the
    // error part.
    prompts.expectContaining(rt::appTitle(), QStringLiteral(") occurred in mnuFileComplete_Click"));
    core::toggleCompleteItem(QStringLiteral("/plans/USER/Bakery/COVER.RTF"), &item,
                             QStringLiteral("mnuFileComplete_Click"));
    QVERIFY_PROMPTS(prompts);
    QCOMPARE(item.text(), QStringLiteral("&Mark as Complete"));
}

// A version that cannot be put back leaves the file as it was, and the message says why.
void TstWindowSteps::revertFailureSaysWhy()
{
    guards::Services services;
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("COVER.RTF"));
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("as it stands");
    }
    // The chosen version names a file that was never written, so copying it over the current file
    // has to fail.
    services->chooseArchivedVersion = [&](const QString &, QWidget *) {
        return dir.filePath(QStringLiteral("archive/COVER.RTF/gone"));
    };
    ScriptedPrompter prompts;
    // The confirmation is answered Yes so that the copy is actually tried.
    prompts.expect(QStringLiteral("Reverting"),
                   QStringLiteral("Replacing current file with archive copy.  Are you sure?"), rt::vbYes);
    const QString said = QStringLiteral("The archived version could not be copied over ") + path + QStringLiteral(": ");
    prompts.expectContaining(QStringLiteral("Reverting"), said);
    QVERIFY(!core::revertFromArchive(path, nullptr));
    QVERIFY_PROMPTS(prompts);
    // The message goes on past the colon, so a reason follows the fixed text.
    QVERIFY(prompts.seen.last().text.size() > said.size());
    // The file must still hold the bytes written before the failed revert.
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("as it stands"));
}

QTEST_MAIN(TstWindowSteps)
#include "tst_windowsteps.moc"
