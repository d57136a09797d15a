// Two copies of the program on one data directory: the other copy runs in a child process and
// takes the locks of the files it opens, as this one does. Neither overwrites the other's work
// unseen, a killed copy's locks do not keep the files shut, and a busy database is said in words.
#include "common/core_fixture.h"
#include "common/other_process.h"
#include "common/scripted_prompter.h"
#include "common/seam_guards.h"
#include "core/globals.h"
#include "core/openers.h"
#include "core/plancopy.h"
#include "core/planfiles.h"
#include "core/planstate.h"
#include "core/services.h"
#include "core/slots.h"
#include "core/windowsteps.h"
#include "editor/frmeditor.h"
#include "main_fixture.h"
#include "platform/db/database.h"
#include "platform/runtime/dialogs.h"
#include "platform/runtime/lockfile.h"
#include "platform/runtime/paths.h"
#include "platform/sheet/workbook.h"
#include "platform/sheetview/objectlayer.h"
#include "platform/sheetview/sheetcontrol.h"
#include "platform/sheetview/sheetgrid.h"
#include "worksheets/frmnewspreadsheet.h"
#include "worksheets/frmspreadsheet.h"
#include "worksheets/sheettoolbars.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QStatusBar>
#include <QToolBar>
#include <QtTest>
#include <algorithm>
#include <fcntl.h>
#include <unistd.h>

using namespace mainwindow;

namespace {

const QString cover = QStringLiteral("COVER.RTF");
const QString workbook = QStringLiteral("LINKED.VTS");

// The rows of a test run once on a section document and once on the workbook.
void documentAndWorkbook()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("document") << cover;
    QTest::newRow("workbook") << workbook;
}

// A prompter for the busy database: the other connection lets go (or not) when the user answers.
class BusyPrompter : public rt::Prompter {
public:
    BusyPrompter(int answer, std::optional<db::Database> &other) : m_answer(answer), m_other(other)
    {
        m_previous = rt::setPrompter(this);
    }
    ~BusyPrompter() override { rt::setPrompter(m_previous); }
    int messageBox(const rt::MessageRequest &request) override
    {
        seen << request;
        if (m_answer == rt::vbRetry)
            m_other.reset();
        return m_answer;
    }
    std::optional<QString> inputBox(const rt::InputRequest &) override { return std::nullopt; }
    QList<rt::MessageRequest> seen;

private:
    int m_answer;
    std::optional<db::Database> &m_other;
    rt::Prompter *m_previous = nullptr;
};

// Answers every file dialog with `path`.
rt::CommonDialogHandlers answerFileDialogs(const QString &path)
{
    rt::CommonDialogHandlers h;
    h.file = [path](const rt::FileDialogRequest &) { return std::optional<QString>(path); };
    return h;
}

QAction *saveItem(core::PlanWindow *w)
{
    if (auto *doc = qobject_cast<frmEditor *>(w))
        return doc->menuItem(QStringLiteral("mnuFileSave"));
    if (auto *book = qobject_cast<frmNewSpreadsheet *>(w))
        return book->menuItem(QStringLiteral("mnuFileSave"));
    return w->findChild<QAction *>(QStringLiteral("mnuFileSave"));
}

// Writes each of `versions` to `path` in turn as a save does (a part file renamed over it) at
// random moments of the first `spanUs` microseconds.
void saveAtRandomMoments(const QString &path, const QList<QByteArray> &versions, quint32 seed, quint32 spanUs)
{
    QRandomGenerator random(seed);
    QList<quint32> moments;
    for (qsizetype i = 0; i < versions.size(); ++i)
        moments << random.bounded(spanUs);
    std::sort(moments.begin(), moments.end());
    const QByteArray part = QFile::encodeName(rt::parentDir(path) + QStringLiteral(".race.part"));
    const QByteArray target = QFile::encodeName(path);
    quint32 now = 0;
    for (qsizetype i = 0; i < versions.size(); ++i) {
        ::usleep(moments[i] - now);
        now = moments[i];
        const int fd = ::open(part.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd < 0)
            ::_exit(2);
        (void)!::write(fd, versions[i].constData(), size_t(versions[i].size()));
        ::fsync(fd);
        ::close(fd);
        ::rename(part.constData(), target.constData());
    }
}

// The other copy saving its file again and again while it holds it: it takes the file's lock,
// saves `versions` at random moments, and lets the file go when told (release()).
class SavingHolder : public OtherProcess {
public:
    SavingHolder(const QString &path, const QList<QByteArray> &versions, quint32 seed, quint32 spanUs)
        : OtherProcess({path}, QStringLiteral("Ann"), {}, [=] { saveAtRandomMoments(path, versions, seed, spanUs); })
    {
    }
    bool took() const { return tookAll(); }
    // Lets the holder finish its saves and let the file go; returns when it has.
    void release() { close(); }
};

// Answers every question No (the file on disk is kept) and remembers them.
class AnswerNo : public rt::Prompter {
public:
    AnswerNo() { m_previous = rt::setPrompter(this); }
    ~AnswerNo() override { rt::setPrompter(m_previous); }
    int messageBox(const rt::MessageRequest &request) override
    {
        seen << request.text;
        return (request.style & 0xF) == rt::vbYesNo ? rt::vbNo : rt::vbOK;
    }
    std::optional<QString> inputBox(const rt::InputRequest &) override { return std::nullopt; }
    QStringList seen;

private:
    rt::Prompter *m_previous = nullptr;
};

// The rounds of a race: a few on every run, QUORVIN_RACE_ROUNDS (100 for the full run) when set.
int raceRounds()
{
    const int rounds = qEnvironmentVariableIntValue("QUORVIN_RACE_ROUNDS");
    return rounds > 0 ? rounds : 4;
}

} // namespace

class TstSharedFiles : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void heldFileOpensReadOnly_data();
    void heldFileOpensReadOnly();
    void freedFileReopensForEditing_data();
    void freedFileReopensForEditing();
    void openFileIsRefusedToTheOther();
    void killedHolderLeavesAStaleLock();
    void changedOnDiskAsksBeforeSaving_data();
    void changedOnDiskAsksBeforeSaving();
    void deleteAndImportRefusedWhileHeld();
    void planOpenElsewhereIsNotDeleted();
    void sectionOfDeletedPlanIsNotMadeAgain_data();
    void sectionOfDeletedPlanIsNotMadeAgain();
    void revertRefusedWhileHeld_data();
    void revertRefusedWhileHeld();
    void readOnlySheetTakesNoTyping_data();
    void readOnlySheetTakesNoTyping();
    void saveIntoDeletedPlan_data();
    void saveIntoDeletedPlan();
    void busyDatabase_data();
    void busyDatabase();
    void saveAsOntoLibraryRefused_data();
    void saveAsOntoLibraryRefused();
    void unprovenLockCanBeTakenOver_data();
    void unprovenLockCanBeTakenOver();
    void readOnlyFromRecentOffersNoSave();
    void planFileOpenedInExampleWindowBecomesEditable();
    void libraryWindowOffersNoSave_data();
    void recentOpenRacedWithHoldersSaves_data();
    void recentOpenRacedWithHoldersSaves();
    void libraryWindowOffersNoSave();

private:
    // Opens a file of the plan in its window: the document window, or the workbook window.
    core::PlanWindow *open(const QString &name)
    {
        const QString path = m_planDir + name;
        if (name == workbook) {
            const int slot = core::openWizardWorksheet(path, core::ReadOnly::No);
            return slot > 0 ? core::sheetWindows.value(slot).data() : nullptr;
        }
        const int slot = core::services().openDocument(path, core::ReadOnly::No, false, true);
        return slot > 0 ? core::docWindows.value(slot).data() : nullptr;
    }
    static bool save(core::PlanWindow *w)
    {
        bool ok = false;
        w->saveProc(ok);
        return ok;
    }
    static void change(core::PlanWindow *w, const QString &text)
    {
        if (auto *book = qobject_cast<frmNewSpreadsheet *>(w)) {
            book->book()->setEnableProtection(false);
            book->book()->setTextRC(1, 1, text);
        } else {
            changeText(w, text);
        }
    }

    std::unique_ptr<CoreFixture> m_fx;
    std::unique_ptr<frmMain> m_main;
    QString m_planDir;
};

void TstSharedFiles::init()
{
    m_fx = std::make_unique<CoreFixture>(true);
    m_main = startMainWindow();
    QVERIFY(m_main);
    m_planDir = m_fx->makePlan(QStringLiteral("USER"), QStringLiteral("P1"), {cover, workbook}, true, true);
    writeRtfFiles(m_planDir, {cover});
    writeWorkbookFiles(m_planDir, {workbook});
    core::openPlan(m_planDir);
    QCOMPARE(core::session.currentPlan, QStringLiteral("P1"));
}

void TstSharedFiles::cleanup()
{
    core::commands.closingByProgram = true;
    core::destroyAllWindows();
    core::commands.closingByProgram = false;
    m_main.reset();
    m_fx.reset();
}

void TstSharedFiles::heldFileOpensReadOnly_data()
{
    documentAndWorkbook();
}

// The other copy has the file open: this one is told who has it, shows it read-only and does not
// write it; once the other closes it, the lock is gone.
void TstSharedFiles::heldFileOpensReadOnly()
{
    QFETCH(QString, name);
    const QString path = m_planDir + name;
    const QByteArray before = readAll(path);
    OtherProcess other({path});
    QVERIFY(other.tookAll());
    ScriptedPrompter prompts;
    prompts.expectContaining(QStringLiteral("File In Use"),
                             name + QStringLiteral(" is being edited by Ann (") + rt::thisLockOwner().sysUser +
                                 QStringLiteral(" on ") + rt::thisLockOwner().host + QStringLiteral(", process ") +
                                 QString::number(other.pid()) + QStringLiteral(") since "));
    core::PlanWindow *w = open(name);
    QVERIFY(w);
    QVERIFY_PROMPTS(prompts);
    QVERIFY(prompts.seen.constLast().text.endsWith(QStringLiteral(".\r\n\r\nIt opens read-only here.")));
    QCOMPARE(w->editMode(), 1);

    prompts.expectContaining(QStringLiteral("File In Use"), QStringLiteral("It was not saved."));
    QVERIFY(!save(w));
    QVERIFY_PROMPTS(prompts);
    QCOMPARE(readAll(path), before);

    other.close();
    QVERIFY(!QFileInfo::exists(rt::lockFilePath(path)));
}

void TstSharedFiles::freedFileReopensForEditing_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("route");  // how the user opens the file again
    QTest::addColumn<bool>("toldAgain"); // while the other still has it, the user is told again
    QTest::newRow("document, recent list or checklist") << cover << "opener" << false;
    QTest::newRow("document, its window's Open") << cover << "own open" << true;
    QTest::newRow("workbook") << workbook << "opener" << false;
    QTest::newRow("workbook as a worksheet") << workbook << "worksheet" << false;
}

// A window that showed the file read-only while the other copy had it: opened again while the other
// still has it, it comes forward as it is; once the other has let go, it opens for editing in that
// window, with its lock, and a save writes the file.
void TstSharedFiles::freedFileReopensForEditing()
{
    QFETCH(QString, name);
    QFETCH(QString, route);
    QFETCH(bool, toldAgain);
    const QString path = m_planDir + name;
    const QByteArray before = readAll(path);
    core::PlanWindow *w = nullptr;
    const auto openAgain = [&]() -> core::PlanWindow * {
        if (route == QLatin1String("worksheet")) {
            core::openWorksheet(path, core::ReadOnly::No);
            return core::sheetWindows.value(core::sheetIndex(path)).data();
        }
        if (route == QLatin1String("own open") && w) {
            w->loadPath(path);
            return w;
        }
        return open(name);
    };
    OtherProcess other({path});
    QVERIFY(other.tookAll());
    ScriptedPrompter prompts;
    const QString told = name + QStringLiteral(" is being edited by Ann (");
    prompts.expectContaining(QStringLiteral("File In Use"), told);
    w = openAgain();
    QVERIFY(w);
    QVERIFY_PROMPTS(prompts);
    QCOMPARE(w->editMode(), 1);
    auto *toolbars = w->findChild<worksheets::SheetToolbars *>();

    if (toldAgain)
        prompts.expectContaining(QStringLiteral("File In Use"), told);
    QCOMPARE(openAgain(), w);
    QVERIFY_PROMPTS(prompts);
    QCOMPARE(w->editMode(), 1);

    other.close();
    QCOMPARE(openAgain(), w);
    QVERIFY_PROMPTS(prompts);
    QCOMPARE(w->editMode(), 0);
    QVERIFY(rt::holdsFileLock(path));
    if (toolbars) {
        auto *sht = w->findChild<sheet::SheetControl *>(QStringLiteral("sht"));
        QVERIFY(sht && !sht->readOnly());
        QVERIFY(worksheets::SheetToolbars::button(toolbars->Toolbar2, QStringLiteral("bold"))->isEnabled());
        QVERIFY(toolbars->cboFont->isEnabled());
    }
    if (route == QLatin1String("worksheet"))
        return;
    change(w, QStringLiteral("mine, now"));
    QVERIFY(save(w));
    QVERIFY_PROMPTS(prompts);
    QVERIFY(readAll(path) != before);
}

// This copy has the file open: the other copy cannot take it; closing the window lets it go.
void TstSharedFiles::openFileIsRefusedToTheOther()
{
    const QString path = m_planDir + cover;
    ScriptedPrompter prompts;
    core::PlanWindow *w = open(cover);
    QVERIFY(w);
    const std::optional<rt::LockOwner> lock = rt::readLockFile(rt::lockFilePath(path));
    QVERIFY(lock);
    QCOMPARE(lock->pid, qint64(::getpid()));
    QCOMPARE(lock->name, QStringLiteral("USER"));
    {
        OtherProcess other({path});
        QVERIFY(!other.tookAll());
    }
    QVERIFY(QFileInfo::exists(rt::lockFilePath(path)));
    w->unload(true);
    QVERIFY(!QFileInfo::exists(rt::lockFilePath(path)));
    QVERIFY_PROMPTS(prompts);
    OtherProcess again({path});
    QVERIFY(again.tookAll());
}

// A copy killed with its file open leaves its lock; the next open takes it over without a word.
void TstSharedFiles::killedHolderLeavesAStaleLock()
{
    const QString path = m_planDir + cover;
    OtherProcess other({path});
    QVERIFY(other.tookAll());
    const qint64 dead = other.pid();
    other.kill9();
    const std::optional<rt::LockOwner> left = rt::readLockFile(rt::lockFilePath(path));
    QVERIFY(left);
    QCOMPARE(left->pid, dead);
    QVERIFY(rt::isStaleLock(*left));

    ScriptedPrompter prompts;
    core::PlanWindow *w = open(cover);
    QVERIFY(w);
    QVERIFY_PROMPTS(prompts);
    QCOMPARE(w->editMode(), 0);
    QCOMPARE(rt::readLockFile(rt::lockFilePath(path))->pid, qint64(::getpid()));
    change(w, QStringLiteral("mine"));
    QVERIFY(save(w));
    QVERIFY_PROMPTS(prompts);
}

void TstSharedFiles::changedOnDiskAsksBeforeSaving_data()
{
    documentAndWorkbook();
}

// Someone wrote the file behind the lock (a copy on another computer that does not see it, another
// program): the save asks; No keeps their file, Yes writes this window's.
void TstSharedFiles::changedOnDiskAsksBeforeSaving()
{
    QFETCH(QString, name);
    const QString path = m_planDir + name;
    ScriptedPrompter prompts;
    core::PlanWindow *w = open(name);
    QVERIFY(w);
    change(w, QStringLiteral("my figures"));
    const QByteArray theirs = name == cover ? rtfDocument("their text") : workbookFile(QStringLiteral("their figures"));
    writeAll(path, theirs);

    const QString question = name + QStringLiteral(" has been changed by someone else since it was opened here.\r\n\r\n"
                                                   "Replace it with the version in this window?");
    prompts.expect(QStringLiteral("File Changed"), question, rt::vbNo);
    QVERIFY(!save(w));
    QVERIFY_PROMPTS(prompts);
    QCOMPARE(readAll(path), theirs);
    QCOMPARE(prompts.seen.constLast().style, rt::vbYesNo | rt::vbExclamation | rt::vbDefaultButton2);

    prompts.expect(QStringLiteral("File Changed"), question, rt::vbYes);
    QVERIFY(save(w));
    QVERIFY_PROMPTS(prompts);
    QVERIFY(readAll(path) != theirs);
    // What is on disk now is the window's own: the next save asks nothing.
    QVERIFY(save(w));
    QVERIFY_PROMPTS(prompts);
}

// Delete Plan and Import Plan over a plan that the other copy has open are refused, naming who
// has it; once it closes the files, the plan can go.
void TstSharedFiles::deleteAndImportRefusedWhileHeld()
{
    const QString p2 = m_fx->makePlan(QStringLiteral("USER"), QStringLiteral("P2"), {cover});
    OtherProcess other({p2 + cover});
    QVERIFY(other.tookAll());
    const QString who = QStringLiteral("COVER.RTF is being edited by Ann (");
    QVERIFY(core::filesInUseBy(p2).startsWith(who));
    QVERIFY(core::filesInUseBy(m_planDir).isEmpty());

    ScriptedPrompter prompts;
    prompts.expectContaining(QStringLiteral("Delete Plan"),
                             QStringLiteral("Business Plan P2 cannot be deleted now: ") + who);
    core::deletePlan(QStringLiteral("P2"), false);
    QVERIFY_PROMPTS(prompts);
    QVERIFY(QFileInfo::exists(p2 + cover));
    QCOMPARE(core::database()
                 .scalar(QStringLiteral("select count(*) from plan where username_tx = 'USER' and plan_tx = 'P2'"))
                 .toInt(),
             1);

    other.close();
    prompts.expectContaining(QStringLiteral("Delete Plan"), QStringLiteral("Are you sure"), rt::vbYes);
    prompts.expect(rt::appTitle(), QStringLiteral("Business Plan P2 has been deleted."));
    core::deletePlan(QStringLiteral("P2"), false);
    QVERIFY_PROMPTS(prompts);
    QVERIFY(!QFileInfo::exists(p2));
}

// The other copy has the plan open without a file of it: the plan is not deleted under it (its
// next open would find the folder gone). This copy marks the plans it opens, until it closes them.
void TstSharedFiles::planOpenElsewhereIsNotDeleted()
{
    const QString p2 = m_fx->makePlan(QStringLiteral("USER"), QStringLiteral("P2"), {cover});
    const QString userDir = QFileInfo(QDir::cleanPath(m_planDir)).absolutePath();
    const auto marks = [&userDir](const QString &plan) {
        return QDir(userDir).entryList({QStringLiteral(".~lock.") + plan + QStringLiteral("#*")},
                                       QDir::Files | QDir::Hidden);
    };
    QCOMPARE(marks(QStringLiteral("P1")).size(), 1);
    QCOMPARE(rt::readLockFile(userDir + u'/' + marks(QStringLiteral("P1")).first())->pid, qint64(::getpid()));
    QVERIFY(core::filesInUseBy(m_planDir).isEmpty());

    OtherProcess other({}, QStringLiteral("Ann"), {QDir::cleanPath(p2)});
    const QString who = QStringLiteral("P2 is being edited by Ann (");
    QVERIFY(core::filesInUseBy(p2).startsWith(who));
    ScriptedPrompter prompts;
    prompts.expectContaining(QStringLiteral("Delete Plan"),
                             QStringLiteral("Business Plan P2 cannot be deleted now: ") + who);
    core::deletePlan(QStringLiteral("P2"), false);
    QVERIFY_PROMPTS(prompts);
    QVERIFY(QFileInfo::exists(p2 + cover));

    // A copy killed with the plan open leaves a mark that holds nothing.
    other.kill9();
    QCOMPARE(marks(QStringLiteral("P2")).size(), 1);
    QVERIFY(core::filesInUseBy(p2).isEmpty());

    // Closing the plan takes this copy's mark away.
    QVERIFY(core::closePlan(core::CloseMode::ByUser));
    QVERIFY(marks(QStringLiteral("P1")).isEmpty());
}

void TstSharedFiles::sectionOfDeletedPlanIsNotMadeAgain_data()
{
    documentAndWorkbook();
}

// The open plan was deleted by another copy: opening one of its sections says so, and neither the
// plan's folder nor a checklist row comes back from the templates.
void TstSharedFiles::sectionOfDeletedPlanIsNotMadeAgain()
{
    QFETCH(QString, name);
    QVERIFY(core::deleteFolder(m_planDir));
    QVERIFY(core::deleteFolder(core::dirs.backupRoot + QStringLiteral("USER/P1")));
    core::database().exec(QStringLiteral("delete from checklist where plan_tx = 'P1'"));
    core::database().exec(QStringLiteral("delete from plan where plan_tx = 'P1'"));

    ScriptedPrompter prompts;
    prompts.expect(QStringLiteral("Plan Deleted"),
                   QStringLiteral("The plan P1 no longer exists: it has been deleted, perhaps by another copy of the "
                                  "program.  ") +
                       name + QStringLiteral(" cannot be opened."));
    core::PlanWindow *w = open(name);
    QVERIFY_PROMPTS(prompts);
    QVERIFY(!w || !w->isLoaded());
    QVERIFY(!QFileInfo::exists(m_planDir));
    QCOMPARE(core::database().scalar(QStringLiteral("select count(*) from checklist where plan_tx = 'P1'")).toInt(), 0);
    QCOMPARE(core::sheetIndex(m_planDir + name), -1);
    QCOMPARE(core::DocIndex(m_planDir + name), -1);
}

void TstSharedFiles::revertRefusedWhileHeld_data()
{
    documentAndWorkbook();
}

// The other copy has the file open: the copy shown read-only here does not offer Revert, and the
// revert every window runs refuses to put an archived version over it, naming who has it.
void TstSharedFiles::revertRefusedWhileHeld()
{
    QFETCH(QString, name);
    const QString path = m_planDir + name;
    const QByteArray before = readAll(path);
    const QString older = m_fx->mainDir() + QStringLiteral("/older");
    writeAll(older, name == cover ? rtfDocument("older text") : workbookFile(QStringLiteral("older figures")));
    auto &choose = core::services().chooseArchivedVersion;
    const auto chooser = choose;
    choose = [older](const QString &, QWidget *) { return older; };
    const auto restore = qScopeGuard([&choose, chooser] { choose = chooser; });

    OtherProcess other({path});
    QVERIFY(other.tookAll());
    ScriptedPrompter prompts;
    prompts.expectContaining(QStringLiteral("File In Use"), name + QStringLiteral(" is being edited by Ann ("));
    core::PlanWindow *w = open(name);
    QVERIFY(w);
    QVERIFY_PROMPTS(prompts);
    QAction *revert = name == cover ? qobject_cast<frmEditor *>(w)->menuItem(QStringLiteral("mnuRevert"))
                                    : qobject_cast<frmNewSpreadsheet *>(w)->menuItem(QStringLiteral("mnuFileRevert"));
    QVERIFY(revert);
    QVERIFY(!revert->isEnabled());

    prompts.expectContaining(QStringLiteral("Reverting"), name + QStringLiteral(" is being edited by Ann ("));
    QVERIFY(!core::revertFromArchive(path, w));
    QVERIFY_PROMPTS(prompts);
    QVERIFY(prompts.seen.constLast().text.endsWith(QStringLiteral(".\r\n\r\nIt was not reverted.")));
    QCOMPARE(readAll(path), before);

    // Once the other copy lets go, an editable window goes back as it always did.
    other.close();
    w->unload(true);
    w = open(name);
    QVERIFY(w);
    QCOMPARE(w->editMode(), 0);
    QVERIFY(revert = name == cover ? qobject_cast<frmEditor *>(w)->menuItem(QStringLiteral("mnuRevert"))
                                   : qobject_cast<frmNewSpreadsheet *>(w)->menuItem(QStringLiteral("mnuFileRevert")));
    QVERIFY(revert->isEnabled());
    prompts.expect(QStringLiteral("Reverting"),
                   QStringLiteral("Replacing current file with archive copy.  Are you sure?"), rt::vbYes);
    QVERIFY(core::revertFromArchive(path, w));
    QVERIFY_PROMPTS(prompts);
    QCOMPARE(readAll(path), readAll(older));
}

void TstSharedFiles::readOnlySheetTakesNoTyping_data()
{
    QTest::addColumn<bool>("workbookWindow");
    QTest::newRow("workbook") << true;
    QTest::newRow("worksheet") << false;
}

// The other copy has the workbook open: the copy shown read-only here takes no typing, formats or
// drawing (refused as a locked cell is), its save button follows the Save item, and a change of
// sheet offers no save.
void TstSharedFiles::readOnlySheetTakesNoTyping()
{
    QFETCH(bool, workbookWindow);
    const QString path = m_planDir + workbook;
    {
        sheet::Workbook two;
        two.setTextRC(1, 1, QStringLiteral("theirs"));
        two.insertSheets(2, 1);
        writeAll(path, sheet::VtsFile::save(two));
    }
    const QByteArray before = readAll(path);
    OtherProcess other({path});
    QVERIFY(other.tookAll());
    ScriptedPrompter prompts;
    prompts.expectContaining(QStringLiteral("File In Use"), workbook + QStringLiteral(" is being edited by Ann ("));
    core::PlanWindow *w = nullptr;
    if (workbookWindow) {
        w = open(workbook);
    } else {
        core::openWorksheet(path, core::ReadOnly::No);
        w = core::sheetWindows.value(core::sheetIndex(path)).data();
    }
    QVERIFY(w);
    QVERIFY_PROMPTS(prompts);
    QCOMPARE(w->editMode(), 1);
    auto *sht = w->findChild<sheet::SheetControl *>(QStringLiteral("sht"));
    QVERIFY(sht);
    sht->book()->setEnableProtection(false);
    sht->book()->setSelection(QStringLiteral("B2"));
    w->activateWindow();
    prompts.expect(rt::appTitle(), QStringLiteral("Locked cells cannot be changed"));
    QTest::keyClick(sht->grid(), Qt::Key_7);
    QVERIFY_PROMPTS(prompts);
    QVERIFY(!sht->editing());
    QCOMPARE(sht->book()->textRC(2, 2), QString());
    prompts.expect(rt::appTitle(), QStringLiteral("Locked cells cannot be changed"));
    sht->book()->setSelection(QStringLiteral("A1"));
    QTest::keyClick(sht->grid(), Qt::Key_Delete);
    QVERIFY_PROMPTS(prompts);
    QCOMPARE(sht->book()->textRC(1, 1), QStringLiteral("theirs"));
    QCOMPARE(core::slotOf(w)->isDirty, core::SlotDirty::Clean);

    // Formats and drawing objects too: their buttons are off (the zoom is not), and a command that
    // reaches them all the same is refused as typing is.
    auto *toolbars = w->findChild<worksheets::SheetToolbars *>();
    QVERIFY(toolbars);
    QAction *bold = worksheets::SheetToolbars::button(toolbars->Toolbar2, QStringLiteral("bold"));
    QAction *rect = worksheets::SheetToolbars::button(toolbars->Toolbar3, QStringLiteral("rect"));
    QVERIFY(!bold->isEnabled());
    QVERIFY(!rect->isEnabled());
    QVERIFY(!worksheets::SheetToolbars::button(toolbars->Toolbar1, QStringLiteral("paintformat"))->isEnabled());
    QVERIFY(!toolbars->cboFont->isEnabled());
    QVERIFY(toolbars->cboZoom->isEnabled());
    prompts.expect(rt::appTitle(), QStringLiteral("Locked cells cannot be changed"));
    toolbars->Toolbar2_ButtonClick(bold);
    QVERIFY_PROMPTS(prompts);
    QVERIFY(!sht->book()->fontBold());
    prompts.expect(rt::appTitle(), QStringLiteral("Locked cells cannot be changed"));
    rect->setChecked(true);
    toolbars->Toolbar3_ButtonClick(rect);
    QVERIFY_PROMPTS(prompts);
    QVERIFY(!rect->isChecked());
    QCOMPARE(sht->book()->mode(), 0);
    QVERIFY(sht->grid()->objectLayer()->readOnly());
    QCOMPARE(core::slotOf(w)->isDirty, core::SlotDirty::Clean);

    QToolBar *bar = nullptr;
    for (QToolBar *t : w->findChildren<QToolBar *>())
        if (worksheets::SheetToolbars::button(t, QStringLiteral("save")))
            bar = t;
    QVERIFY(bar);
    QAction *saveItem = w->findChild<QAction *>(QStringLiteral("mnuFileSave"));
    if (auto *book = qobject_cast<frmNewSpreadsheet *>(w)) {
        saveItem = book->menuItem(QStringLiteral("mnuFileSave"));
        QVERIFY(!saveItem->isEnabled());
        // Every change of sheet would offer a save of what cannot be saved.
        book->checklastsheet = true;
        book->cmbContents->setCurrentIndex(1);
        book->cmbContents_click();
        QCOMPARE(book->book()->sheet(), 2);
        QVERIFY_PROMPTS(prompts);
    }
    if (saveItem)
        QCOMPARE(worksheets::SheetToolbars::button(bar, QStringLiteral("save"))->isEnabled(), saveItem->isEnabled());
    // Closing asks nothing: nothing was changed.
    QVERIFY(w->unload(false));
    QVERIFY_PROMPTS(prompts);
    QCOMPARE(readAll(path), before);
}

void TstSharedFiles::saveIntoDeletedPlan_data()
{
    documentAndWorkbook();
}

// The plan went behind the window's back (a copy that does not look at locks): the save says the
// plan is gone, and neither its folders nor a checklist row come back.
void TstSharedFiles::saveIntoDeletedPlan()
{
    QFETCH(QString, name);
    ScriptedPrompter prompts;
    core::PlanWindow *w = open(name);
    QVERIFY(w);
    change(w, QStringLiteral("my text"));
    QVERIFY(core::deleteFolder(m_planDir));
    QVERIFY(core::deleteFolder(core::dirs.backupRoot + QStringLiteral("USER/P1")));
    core::database().exec(QStringLiteral("delete from checklist where plan_tx = 'P1'"));
    core::database().exec(QStringLiteral("delete from plan where plan_tx = 'P1'"));

    prompts.expect(QStringLiteral("Plan Deleted"),
                   QStringLiteral("The plan P1 no longer exists: it has been deleted, perhaps by another copy of the "
                                  "program.  ") +
                       name +
                       QStringLiteral(" was not saved.\r\n\r\nUse Save As to keep your changes in another folder."));
    QVERIFY(!save(w));
    QVERIFY_PROMPTS(prompts);
    QVERIFY(!QFileInfo::exists(m_planDir));
    QVERIFY(!QFileInfo::exists(core::dirs.backupRoot + QStringLiteral("USER/P1")));
    QCOMPARE(core::database().scalar(QStringLiteral("select count(*) from checklist where plan_tx = 'P1'")).toInt(), 0);
}

void TstSharedFiles::busyDatabase_data()
{
    QTest::addColumn<int>("answer");
    QTest::newRow("retry") << int(rt::vbRetry);
    QTest::newRow("cancel") << int(rt::vbCancel);
}

// Another program holds the database beyond the wait: one message in words, with Retry; Retry goes
// on once it lets go, Cancel leaves it without a second message.
void TstSharedFiles::busyDatabase()
{
    QFETCH(int, answer);
    guards::Swap<int, &db::setBusyWait> wait(200);
    std::optional<db::Database> other;
    other.emplace();
    other->open(core::dirs.dbPath);
    other->execScript(QStringLiteral("BEGIN EXCLUSIVE"));
    bool inPlan = false;
    {
        BusyPrompter prompts(answer, other);
        inPlan = core::isaPlanFile(m_planDir + cover, core::PlanFileTest::InPlan);
        QCOMPARE(prompts.seen.size(), 1);
        QCOMPARE(prompts.seen.first().title, QStringLiteral("Database Busy"));
        QCOMPARE(prompts.seen.first().text,
                 QStringLiteral("The plan database is in use by another program, or by another copy of this program, "
                                "and could not be changed just now.\r\n\r\n"
                                "Click Retry to try again, or Cancel to leave it."));
        QCOMPARE(prompts.seen.first().style, rt::vbRetryCancel | rt::vbExclamation);
    }
    QCOMPARE(inPlan, answer == rt::vbRetry);
}

void TstSharedFiles::saveAsOntoLibraryRefused_data()
{
    QTest::addColumn<QString>("window"); // document, workbook, worksheet
    QTest::addColumn<QString>("target"); // in the library folder
    QTest::newRow("document onto an example") << "document"
                                              << "COVERE.RTF";
    QTest::newRow("document onto instructions") << "document"
                                                << "COVERI.RTF";
    QTest::newRow("document onto a template") << "document"
                                              << "COVER.RTF";
    QTest::newRow("workbook onto the linked workbook's template") << "workbook"
                                                                  << "LINKED.VTS";
    QTest::newRow("worksheet onto an example workbook") << "worksheet"
                                                        << "INSUPE.VTS";
    QTest::newRow("worksheet onto an Excel template") << "worksheet"
                                                      << "BRKEVEN.XLS";
}

// Save As onto a file of the library, answered Yes to "already exists", is refused in words, whichever
// window asks: the library, which every plan is made from, keeps its bytes.
void TstSharedFiles::saveAsOntoLibraryRefused()
{
    QFETCH(QString, window);
    QFETCH(QString, target);
    const QString libraryPath = core::dirs.docDir + target;
    const QByteArray library = "the library's own";
    writeAll(libraryPath, library);
    ScriptedPrompter prompts;
    core::PlanWindow *w = nullptr;
    if (window == QLatin1String("worksheet")) {
        core::openWorksheet(m_planDir + workbook, core::ReadOnly::No);
        w = core::sheetWindows.value(core::sheetIndex(m_planDir + workbook)).data();
    } else {
        w = open(window == QLatin1String("document") ? cover : workbook);
    }
    QVERIFY(w);
    change(w, QStringLiteral("the user's text"));
    const guards::CommonDialogs dialogs(answerFileDialogs(libraryPath));
    prompts.expectContaining(QStringLiteral("Library File"),
                             target + QStringLiteral(" is part of the Quorvin library, which every plan is made from, "
                                                     "and cannot be replaced."));
    if (auto *doc = qobject_cast<frmEditor *>(w))
        doc->mnuFileSaveAs_Click();
    else if (auto *book = qobject_cast<frmNewSpreadsheet *>(w))
        book->mnuFileSaveAs_Click();
    else
        qobject_cast<frmSpreadsheet *>(w)->mnuFileSaveAs_Click();
    QVERIFY_PROMPTS(prompts);
    QCOMPARE(readAll(libraryPath), library);
    // The window still holds the plan's file, unsaved.
    QCOMPARE(w->openedFile().path, m_planDir + (window == QLatin1String("document") ? cover : workbook));
}

void TstSharedFiles::unprovenLockCanBeTakenOver_data()
{
    QTest::addColumn<bool>("otherComputer"); // else: this computer, a live process of another program
    QTest::addColumn<int>("answer");
    QTest::newRow("another computer, opened anyway") << true << int(rt::vbYes);
    QTest::newRow("another computer, read-only") << true << int(rt::vbNo);
    QTest::newRow("process number of another program, opened anyway") << false << int(rt::vbYes);
    QTest::newRow("process number of another program, read-only") << false << int(rt::vbNo);
}

// A lock nobody can prove stale (a copy on a computer that crashed; a process number that another
// program uses since a restart) is shown with who, where and since when; the user may open the
// file anyway, which takes the lock over, or read it.
void TstSharedFiles::unprovenLockCanBeTakenOver()
{
    QFETCH(bool, otherComputer);
    QFETCH(int, answer);
    const QString path = m_planDir + cover;
    QProcess unrelated;
    QString host = QStringLiteral("pc7");
    qint64 pid = 4711;
    if (!otherComputer) {
        unrelated.start(QStringLiteral("sleep"), {QStringLiteral("30")});
        QVERIFY(unrelated.waitForStarted());
        host = rt::thisLockOwner().host;
        pid = unrelated.processId();
    }
    writeAll(
        rt::lockFilePath(path),
        QStringLiteral("Bob,bob,%1,15.12.2026 04:30,file:///home/bob/.config/quorvin#%2;").arg(host).arg(pid).toUtf8());
    ScriptedPrompter prompts;
    prompts.expectContaining(QStringLiteral("File In Use"),
                             cover + QStringLiteral(" is marked as being edited by Bob (bob on %1, process %2) since "
                                                    "15.12.2026 04:30.")
                                         .arg(host)
                                         .arg(pid),
                             answer);
    core::PlanWindow *w = open(cover);
    QVERIFY(w);
    QVERIFY_PROMPTS(prompts);
    QCOMPARE(prompts.seen.constLast().style, rt::vbYesNo | rt::vbExclamation | rt::vbDefaultButton2);
    QVERIFY(prompts.seen.constLast().text.contains(otherComputer ? QStringLiteral("the computer pc7")
                                                                 : QStringLiteral("this computer")));
    const std::optional<rt::LockOwner> lock = rt::readLockFile(rt::lockFilePath(path));
    QVERIFY(lock);
    if (answer == rt::vbYes) {
        QCOMPARE(w->editMode(), 0);
        QCOMPARE(lock->pid, qint64(::getpid()));
        change(w, QStringLiteral("mine"));
        QVERIFY(save(w));
        QVERIFY_PROMPTS(prompts);
        w->unload(true);
        QVERIFY(!QFileInfo::exists(rt::lockFilePath(path)));
    } else {
        QCOMPARE(w->editMode(), 1);
        QCOMPARE(lock->pid, pid);
        QVERIFY(w->windowTitle().endsWith(QStringLiteral(" (Read-Only)")));
    }
    if (unrelated.state() != QProcess::NotRunning) {
        unrelated.kill();
        unrelated.waitForFinished();
    }
}

// A document opened from the recent list while the other copy has it: the window is read-only,
// says so, offers no Save (not even once the other has closed it), and typing says why nothing
// happens.
void TstSharedFiles::readOnlyFromRecentOffersNoSave()
{
    const QString path = m_planDir + cover;
    const QByteArray before = readAll(path);
    OtherProcess other({path});
    QVERIFY(other.tookAll());
    ScriptedPrompter prompts;
    prompts.expectContaining(QStringLiteral("File In Use"), cover + QStringLiteral(" is being edited by Ann ("));
    // As the recent-file items open it: editable, with saving allowed.
    const int slot = core::services().openDocument(path, core::ReadOnly::No, true, true);
    QVERIFY(slot > 0);
    auto *w = qobject_cast<frmEditor *>(core::docWindows.value(slot).data());
    QVERIFY(w);
    QVERIFY_PROMPTS(prompts);
    QCOMPARE(w->editMode(), 1);
    QVERIFY(!saveItem(w)->isEnabled());
    QVERIFY(!w->menuItem(QStringLiteral("mnuFileSaveAs"))->isEnabled());
    QVERIFY(w->windowTitle().endsWith(QStringLiteral(" (Read-Only)")));
    w->TextControl1->setFocus();
    QTest::keyClicks(w->TextControl1, QStringLiteral("x"));
    QVERIFY(w->statusBar()->currentMessage().startsWith(
        cover + QStringLiteral(" is read-only here: it is being edited by Ann (")));
    other.close();
    QVERIFY(!saveItem(w)->isEnabled());
    QVERIFY(!save(w));
    QCOMPARE(readAll(path), before);
}

// A plan file opened with File > Open File in an example's window shows read-only there, and says
// so; the section's own command then makes that window editable.
void TstSharedFiles::planFileOpenedInExampleWindowBecomesEditable()
{
    const QString example = core::dirs.docDir + QStringLiteral("COVERE.RTF");
    writeAll(example, rtfDocument("an example"));
    ScriptedPrompter prompts;
    const int slot = core::services().openDocument(example, core::ReadOnly::Yes, true, false);
    QVERIFY(slot > 0);
    auto *w = qobject_cast<frmEditor *>(core::docWindows.value(slot).data());
    QVERIFY(w);
    const QString path = m_planDir + cover;
    w->loadPath(path);
    QCOMPARE(w->openedFile().path, path);
    QCOMPARE(w->editMode(), 1);
    QVERIFY(w->windowTitle().endsWith(QStringLiteral(" (Read-Only)")));
    w->TextControl1->setFocus();
    QTest::keyClicks(w->TextControl1, QStringLiteral("x"));
    QVERIFY(w->statusBar()->currentMessage().contains(QStringLiteral("Open it from its section of the plan")));

    QCOMPARE(open(cover), static_cast<core::PlanWindow *>(w));
    QVERIFY_PROMPTS(prompts);
    QCOMPARE(w->editMode(), 0);
    QVERIFY(!w->windowTitle().endsWith(QStringLiteral(" (Read-Only)")));
    QVERIFY(rt::holdsFileLock(path));
    QVERIFY(saveItem(w)->isEnabled());
    change(w, QStringLiteral("mine"));
    QVERIFY(save(w));
    QVERIFY_PROMPTS(prompts);
}

void TstSharedFiles::libraryWindowOffersNoSave_data()
{
    QTest::addColumn<QString>("name");   // in the library folder
    QTest::addColumn<bool>("allowSave"); // as the opening command asks
    QTest::addColumn<bool>("saveAs");    // Save As is offered (examples have none)
    QTest::newRow("template, opened as a file") << "COVER.RTF" << false << true;
    QTest::newRow("instructions, opened with saving allowed") << "COVERI.RTF" << true << true;
    QTest::newRow("introduction, opened with saving allowed") << "INTRO.RTF" << true << true;
    QTest::newRow("example workbook") << "INSUPE.VTS" << false << false;
    QTest::newRow("Excel template") << "BRKEVEN.XLS" << false << true;
}

// A library file opened in a window the user may type in has no Save from the start (Ctrl+S does
// nothing but say why), the status line says why, and Save As, where the window has it, writes to
// the user's own place.
void TstSharedFiles::libraryWindowOffersNoSave()
{
    QFETCH(QString, name);
    QFETCH(bool, allowSave);
    QFETCH(bool, saveAs);
    const QString libraryPath = core::dirs.docDir + name;
    const bool sheet = !name.endsWith(QLatin1String(".RTF"));
    if (sheet) {
        sheet::Workbook book;
        book.setTextRC(1, 1, QStringLiteral("the library's own"));
        book.write(libraryPath, name.endsWith(QLatin1String(".XLS")) ? sheet::FileExcel97 : sheet::FileVts);
    } else {
        writeAll(libraryPath, rtfDocument("the library's own"));
    }
    const QByteArray library = readAll(libraryPath);
    ScriptedPrompter prompts;
    core::PlanWindow *w = nullptr;
    if (sheet) {
        core::openWorksheet(libraryPath, core::ReadOnly::No);
        w = core::sheetWindows.value(core::sheetIndex(libraryPath)).data();
    } else {
        const int slot = core::services().openDocument(libraryPath, core::ReadOnly::No, false, allowSave);
        w = slot > 0 ? core::docWindows.value(slot).data() : nullptr;
    }
    QVERIFY(w);
    QVERIFY_PROMPTS(prompts);
    QCOMPARE(w->editMode(), 0);
    QVERIFY(!saveItem(w)->isEnabled());
    QAction *saveAsItem = w->findChild<QAction *>(QStringLiteral("mnuFileSaveAs"));
    if (auto *doc = qobject_cast<frmEditor *>(w))
        saveAsItem = doc->menuItem(QStringLiteral("mnuFileSaveAs"));
    QVERIFY(saveAsItem);
    QCOMPARE(saveAsItem->isEnabled(), saveAs);
    const QString why = name + QStringLiteral(" is part of the Quorvin library and is not saved here.");
    QVERIFY2(w->statusBar()->currentMessage().startsWith(why), qPrintable(w->statusBar()->currentMessage()));
    QCOMPARE(w->statusBar()->currentMessage().contains(QStringLiteral("Use Save As")), saveAs);

    // Typed into, then Ctrl+S: nothing is written, and the status line says why again.
    QVERIFY(changeText(w, QStringLiteral("mine")));
    w->statusBar()->clearMessage();
    QWidget *focus = w->focusWidget() ? w->focusWidget() : w;
    QTest::keyClick(focus, Qt::Key_S, Qt::ControlModifier);
    QVERIFY_PROMPTS(prompts);
    QCOMPARE(readAll(libraryPath), library);
    QVERIFY(w->statusBar()->currentMessage().startsWith(why));
    if (!saveAs)
        return;

    // Save As to the user's own folder writes there and leaves the library as it was.
    const QString own = m_fx->dataDir() + QStringLiteral("/mine/") + name;
    QVERIFY(QDir().mkpath(rt::parentDir(own)));
    const guards::CommonDialogs dialogs(answerFileDialogs(own));
    if (auto *doc = qobject_cast<frmEditor *>(w))
        doc->mnuFileSaveAs_Click();
    else
        qobject_cast<frmSpreadsheet *>(w)->mnuFileSaveAs_Click();
    QVERIFY_PROMPTS(prompts);
    QVERIFY(QFileInfo(own).size() > 0);
    QCOMPARE(readAll(libraryPath), library);
}

void TstSharedFiles::recentOpenRacedWithHoldersSaves_data()
{
    documentAndWorkbook();
}

// The recent list opens a file while the other copy holds it and saves it again and again. Whatever
// the order, no save of the other copy is lost: the window shows it read-only and saves nothing;
// once the other has let go, opening it again loads it for editing, and a save keeps the other's
// last version under the user's change (or asks first, and No keeps theirs).
void TstSharedFiles::recentOpenRacedWithHoldersSaves()
{
    QFETCH(QString, name);
    const QString path = m_planDir + name;
    const bool isDocument = name == cover;
    const int rounds = raceRounds();
    const int saves = 4;
    const auto versionText = [](int round, int save) { return QStringLiteral("holder %1.%2").arg(round).arg(save); };
    const auto versionBytes = [&](const QString &text) {
        if (isDocument)
            return rtfDocument(text.toUtf8());
        sheet::Workbook book;
        book.setTextRC(2, 1, text);
        const QString scratch = m_fx->dataDir() + QStringLiteral("/version.vts");
        book.write(scratch, sheet::FileVts);
        return readAll(scratch);
    };
    const auto holds = [&](const QString &text) {
        if (isDocument)
            return readAll(path).contains(text.toUtf8());
        sheet::Workbook book;
        readWorkbookFile(book, path, nullptr, nullptr);
        return book.textRC(2, 1) == text;
    };
    QStringList lost;
    for (int round = 1; round <= rounds; ++round) {
        QList<QByteArray> versions;
        for (int v = 1; v <= saves; ++v)
            versions << versionBytes(versionText(round, v));
        const QString last = versionText(round, saves);
        const quint32 seed = QRandomGenerator::global()->generate();
        AnswerNo answers;
        core::PlanWindow *w = nullptr;
        {
            // The saves fall before, during and after the open.
            SavingHolder holder(path, versions, seed, 300000);
            QVERIFY(holder.took());
            // As the recent-file items open it: editable, with saving allowed.
            if (isDocument) {
                const int slot = core::services().openDocument(path, core::ReadOnly::No, true, true);
                w = core::docWindows.value(slot).data();
            } else {
                w = open(name);
            }
            QVERIFY(w);
            QCOMPARE(w->editMode(), 1);
            QVERIFY(!saveItem(w)->isEnabled());
            holder.release();
        }
        // Saving the window read-only writes nothing, even with the file free now.
        QVERIFY(!save(w));
        QVERIFY2(holds(last), qPrintable(QStringLiteral("round %1 (seed %2)").arg(round).arg(seed)));
        // Opened again, it is the user's to edit, and a save keeps the other's last version.
        if (isDocument) {
            core::services().openDocument(path, core::ReadOnly::No, true, true);
        } else {
            QCOMPARE(open(name), w);
        }
        QCOMPARE(w->editMode(), 0);
        if (auto *doc = qobject_cast<frmEditor *>(w)) {
            doc->TextControl1->setSelStart(0);
            doc->TextControl1->setSelLength(0);
            doc->TextControl1->setSelText(QStringLiteral("mine "));
        } else {
            change(w, QStringLiteral("mine"));
        }
        save(w);
        if (!holds(last))
            lost << QStringLiteral("round %1 (seed %2): %3").arg(round).arg(seed).arg(answers.seen.join(u'|'));
        core::commands.closingByProgram = true;
        w->unload(true);
        core::commands.closingByProgram = false;
    }
    qInfo("%d rounds, %lld lost", rounds, qlonglong(lost.size()));
    QVERIFY2(lost.isEmpty(), qPrintable(lost.join(u'\n')));
}

QTEST_MAIN(TstSharedFiles)
#include "tst_sharedfiles.moc"
