#pragma once
// The main window: the plan-outline menus, the toolbar, the start and task-poll timers, start-up
// and shut-down.

#include <QMainWindow>
#include <QPointer>
#include <functional>

class QAction;
class QMenu;
class QTimer;
class QToolBar;

namespace core {
class frmWelcome;
enum class ReadOnly : qint16;
} // namespace core
namespace rt {
class SingleInstance;
}

namespace mainwindow {

struct MenuEntry;

class frmMain : public QMainWindow {
    Q_OBJECT
public:
    explicit frmMain(QWidget *parent = nullptr);
    ~frmMain() override;

    // The main window of the run (the last one created), or nullptr.
    static frmMain *instance();

    // The load handler: start-up of the whole program. False when the program must end at once
    // (start-up failed, or another copy is already running and has been brought forward).
    bool Form_Load();

    // Closes the window from code, as File > Exit does: no quit question. True when the program
    // ended; false when a window or a running external program kept it open.
    bool unloadFromCode();
    // Closes the window as its close box does: asks the quit question first.
    bool closeByUser();
    bool hasEnded() const { return m_ended; }
    // Ends the program at once, without the shut-down sequence (login cancelled at start-up).
    void Form_UnloadNow();

    // Set by the wizard when it finishes; read by the workbook commands.
    bool crashreload = false;

    QToolBar *Toolbar1;
    QTimer *tiTask;
    QTimer *tiStart;

    // How long the splash blocks start-up (tests shorten it).
    static int splashMilliseconds;

    // The New Plan dialog as the main window and the start screen call it (the installed one, see
    // core/services.h): returns its `cancelled`, which is also kept in planNameCancelled for the
    // start timer.
    static bool showNewPlanDialog(int optPlanType);
    static bool planNameCancelled;

    // Runs the command of a menu item as a click on it would.
    void runItem(const QString &name, int index = 0);

signals:
    // The program has ended (the window unloaded); the application leaves its event loop.
    void programEnded();

public slots:
    void tiStart_Timer();
    void tiTask_Timer();
    void Toolbar1_ButtonClick(const QString &key);

    void mnuFileLogIn_Click();
    void mnuFileNew_Click();
    void mnuFileOpen_Click();
    void mnuSaveParts_Click();
    void mnuPrintPlan_Click();
    void mnuPrintNums_Click();
    void mnuFileExportPlan_Click();
    void mnuFileImportPlan_Click();
    void mnuFileClose_Click();
    void mnuFileSave_Click();
    void mnuFileSaveAs_Click();
    void mnuFileImport_Click();
    void mnuFileRestore_Click();
    void mnuFileDelPlan_Click();
    void mnuFileDeletePlanFile_Click();
    void mnuFileMasterEdit_Click();
    void mnuFileMasterAbout_Click();
    void mnuFileRecent_Click(int index);
    void mnuFileExit_Click();
    void mnuUtilEditor_Click();
    void mnuUtilSpread_Click();
    void mnuUtilAmortRun_Click();
    void mnuUtilOptions_Click();
    void mnuUtilCompile_Click();
    void mnuUtilRecreate_Click();
    void mnuChecklist_Click();
    void mnuResearch_Click();
    void mnuGlossary_Click();
    void mnuHelpHelp_Click();
    void mnuHelpAbout_Click();
    void mnuFDWIntro_Click();
    void mnuFDWInst_Click();
    void mnuFDWExample_Click();
    void mnuFDWedit_Click();
    void mnuFDWwiz_Click();

    // Closes the splash window when it is still up.
    void closeSplash();

protected:
    void closeEvent(QCloseEvent *event) override;
    // Who closes the window (the program's values): the user's close box, or code.
    enum class UnloadMode { ControlMenu = 0, Code = 1 };
    // The shut-down sequence; true cancels the close.
    bool Form_QueryUnload(UnloadMode unloadMode);
    void Form_Unload();

private:
    void buildMenus();
    void buildToolbar();
    void runEntry(const MenuEntry &entry);
    int openDoc(const QString &path, core::ReadOnly readOnly, bool maximize, bool allowSave);
    void openSheet(const QString &path, core::ReadOnly readOnly);
    int openWorkbook(const QString &path, core::ReadOnly readOnly);
    void openLinkedWorkbook();
    QString linkedWorkbookName() const;
    void showWizard();
    // Whether the workbook commands have a wizard to start.
    bool wizardReady() const;

    QHash<QString, std::function<void(int)>> m_handlers;
    QPointer<core::frmWelcome> m_splash;
    rt::SingleInstance *m_single = nullptr;
    bool m_ended = false;
    bool m_inTaskPoll = false;
};

} // namespace mainwindow
