#pragma once
// The chart-of-accounts wizard: eleven screens in one window (the introduction, nine screens of
// categories and answers, the progress screen). It reads the plan's linked workbook itself, lets
// every sheet builder capture its sheet, shows what the chart of accounts holds, and on Finish has
// the builders rebuild the workbook, saves it and asks the core to open it again. Cancel and the
// close box write nothing.

#include "platform/runtime/lockfile.h"

#include <QDialog>
#include <QPointer>
#include <QString>
#include <QVector>
#include <memory>

class QPushButton;
class QTimer;

namespace sheet {
class Workbook;
}

namespace wizard {

class WizardData;
class WizardStep;
class StepIntro;
class StepRevenue;
class StepCogs;
class StepVariable;
class StepFixed;
class StepCurrentAssets;
class StepFixedAssets;
class StepLiabilities;
class StepNetWorth;
class StepCompany;
class StepProgress;
class XalList;

class frmWizard : public QDialog {
    Q_OBJECT
public:
    // `path` is the plan's linked workbook; `newBiz` tells LINKED.VTS (a new business) from
    // LINKED-E.VTS. The window loads the workbook on the first tick after it is shown.
    frmWizard(const QString &path, bool newBiz, QWidget *parent = nullptr);
    ~frmWizard() override;

    // The one wizard of the run, or null.
    static frmWizard *instance();

    void setMainForm(QWidget *theMainForm) { mainForm = theMainForm; }
    static QString getNoProdConst();
    QString workbookPath() const { return m_path; }

    // Navigation. `step` may be changed (the introduction hidden, the cost-of-goods screen skipped).
    void showStep(int &step);
    void prepareStep(int step);
    void showStepHelp(int step);
    int currentStep = 0;
    int previousStep = -1;
    QString wizardMode;
    // The last screen (progress) and the last the user fills.
    int lastStep() const { return int(fraStep.size()) - 1; }
    int lastUserStep() const { return lastStep() - 1; }
    // True while loading or Finish works: navigation, Cancel and the close box wait.
    bool busy() const { return m_busy; }
    // The state of the run: loading, on the screens, done (closed by Finish, Cancel or a failure).
    enum class State { Loading, Screens, Ended };
    State state() const { return m_state; }

    // The anchor of the help page for a screen; "" for the introduction and the progress screen.
    static QString helpAnchor(int step);

    // The answers and the workbook they came from (tests look at them).
    WizardData &data() const { return *m_data; }
    sheet::Workbook &book() const { return *m_book; }

    QPointer<QWidget> mainForm;
    QVector<WizardStep *> fraStep;
    StepIntro *intro;
    StepRevenue *revenue;
    StepCogs *cogs;
    StepVariable *variable;
    StepFixed *fixed;
    StepCurrentAssets *currentAssets;
    StepFixedAssets *fixedAssets;
    StepLiabilities *liabilities;
    StepNetWorth *netWorth;
    StepCompany *company;
    StepProgress *progress;
    XalList *dlProdcat;
    XalList *dlServicecat;
    XalList *dlVECat;
    XalList *dlFECat;
    QPushButton *cmdBack;
    QPushButton *cmdNext;
    QPushButton *cmdHelp;
    QPushButton *cmdCancel;
    QTimer *Timer1;

public slots:
    void cmdNext_Click();
    // The Help button and F1: the chart-of-accounts help page at the screen shown.
    void cmdHelp_Click();
    void cmdBack_Click();
    void cmdCancel_Click();
    void chkHide_Click(bool checked);
    void Timer1_Timer();

signals:
    // The run is over: after Finish (saved = true) or Cancel, close box or a failure.
    void ended(bool saved);

protected:
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void reject() override;

private:
    void Form_Load();
    void loadLinkedWorkbook();
    void finish();
    void armTimer(const QString &mode);
    void setWaitCursor(bool on);
    void setProgress(int value, bool yield);
    void end(bool saved);
    // Shows a failure in the program's words and ends the run without writing.
    void fail(const QString &text);

    // The wizard holds the workbook's lock from loading to the end of the run, as a window does.
    bool claimWorkbook();
    void releaseWorkbook();
    // The workbook on disk is still the one loaded, or the user chose to replace it.
    bool workbookUnchangedOrReplace();

    QString m_path;
    QString m_lockedPath; // the lock taken on the workbook; empty when none is held
    rt::FileStamp m_loadedStamp;
    bool m_newBiz;
    std::unique_ptr<sheet::Workbook> m_book;
    std::unique_ptr<WizardData> m_data;
    bool m_busy = false;
    bool m_waitCursor = false;
    State m_state = State::Loading;
};

} // namespace wizard
