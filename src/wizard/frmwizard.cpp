/*
 * Runs the chart-of-accounts wizard as one window of eleven stacked pages over a workbook it
 * loads, checks and rewrites. The constructor builds the pages and buttons, and Form_Load shows
 * the progress page and arms a single-shot timer. The timer's first tick claims the workbook's
 * lock, reads the file, has WizardData and the statement builders load the answers and fills every
 * page. Next and Back move through showStep, which keeps currentStep and previousStep and may skip
 * the cost-of-goods page. Finish stores every page, rebuilds the workbook, checks the file on disk
 * and writes it. Every way out ends in end or closeEvent, which share m_state, m_busy, the wait
 * cursor and the lock.
 */
#include "frmwizard.h"

#include "core/backups.h"
#include "core/globals.h"
#include "core/planfiles.h"
#include "core/planwindow.h"
#include "core/services.h"
#include "core/slots.h"
#include "core/windowsteps.h"
#include "finance/statements/allbuilders.h"
#include "finance/wizarddata.h"
#include "finance/wizardsequence.h"
#include "frmbrowser.h"
#include "platform/base/clock.h"
#include "platform/base/resolvecase.h"
#include "platform/db/database.h"
#include "platform/runtime/lockfile.h"
#include "platform/runtime/paths.h"
#include "platform/runtime/prompts.h"
#include "platform/runtime/settings.h"
#include "platform/sheet/sheeterror.h"
#include "platform/sheet/workbook.h"
#include "stepcogs.h"
#include "stepcompany.h"
#include "stepcurrentassets.h"
#include "stepfixed.h"
#include "stepfixedassets.h"
#include "stepintro.h"
#include "stepliabilities.h"
#include "stepnetworth.h"
#include "stepprogress.h"
#include "steprevenue.h"
#include "stepvariable.h"
#include "xallist.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDateTime>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace wizard {

namespace {
// This is set by the constructor and cleared by QPointer when the window is deleted on close, so
// instance() is null after a run.
QPointer<frmWizard> s_instance;

const QString kSettingsApp = QStringLiteral("quorvin");
const QString kSettingsSection = QStringLiteral("settings");
// introHidden reads this key and chkHide_Click writes it.
const QString kIntroHide = QStringLiteral("CAW intro hide");
const QString kCaption = QStringLiteral("Chart of Accounts Wizard");

bool introHidden()
{
    // The setting is stored as text. When it is absent it counts as "False", and any value other
    // than "True" keeps the introduction shown.
    return rt::getSetting(kSettingsApp, kSettingsSection, kIntroHide, QStringLiteral("False")) == QLatin1String("True");
}
} // namespace

frmWizard *frmWizard::instance()
{
    return s_instance;
}

QString frmWizard::getNoProdConst()
{
    return WizardData::getNoProdConst();
}

QString frmWizard::helpAnchor(int step)
{
    static const char *anchors[] = {"salescats",   "cog",         "varexpenses", "fixedexpenses", "curassets",
                                    "fixedassets", "liabilities", "networth",    "names"};
    // Only steps 1 to 9 have an anchor, so step 3 gives "varexpenses". Step 0 (the introduction),
    // step 10 (progress) and any value out of range give an empty string.
    return step >= 1 && step <= 9 ? QString::fromLatin1(anchors[step - 1]) : QString();
}

frmWizard::frmWizard(const QString &path, bool newBiz, QWidget *parent)
    : QDialog(parent), m_path(path), m_newBiz(newBiz), m_book(std::make_unique<sheet::Workbook>()),
      m_data(std::make_unique<WizardData>())
{
    // A second wizard built in the same run replaces the first in instance().
    s_instance = this;
    setObjectName(QStringLiteral("frmWizard"));
    setWindowTitle(kCaption);
    // close() in end schedules this window's deletion, which is what runs the destructor and
    // releases the lock.
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    auto *stack = new QStackedWidget(this);
    stack->setObjectName(QStringLiteral("fraStepHost"));
    intro = new StepIntro(stack);
    revenue = new StepRevenue(stack);
    cogs = new StepCogs(stack);
    variable = new StepVariable(stack);
    fixed = new StepFixed(stack);
    currentAssets = new StepCurrentAssets(stack);
    fixedAssets = new StepFixedAssets(stack);
    liabilities = new StepLiabilities(stack);
    netWorth = new StepNetWorth(stack);
    company = new StepCompany(stack);
    progress = new StepProgress(stack);
    // This order fixes the step numbers: 0 is the introduction, 1 revenue, 2 cost of goods, up to
    // 9 company and 10 progress. lastStep, lastUserStep and helpAnchor all depend on it.
    fraStep = {intro,       revenue,     cogs,     variable, fixed,   currentAssets,
               fixedAssets, liabilities, netWorth, company,  progress};
    for (int i = 0; i < fraStep.size(); ++i) {
        fraStep[i]->setObjectName(QStringLiteral("fraStep%1").arg(i));
        // All pages start disabled, and showStep enables only the page it shows.
        fraStep[i]->setEnabled(false);
        stack->addWidget(fraStep[i]);
    }
    // These are aliases for lists owned by the revenue, variable and fixed pages; Form_Load
    // empties them.
    dlProdcat = revenue->dlProdcat;
    dlServicecat = revenue->dlServicecat;
    dlVECat = variable->dlVECat;
    dlFECat = fixed->dlFECat;

    cmdHelp = new QPushButton(QStringLiteral("&Help"), this);
    cmdHelp->setObjectName(QStringLiteral("cmdHelp"));
    cmdBack = new QPushButton(QStringLiteral("&Back"), this);
    cmdBack->setObjectName(QStringLiteral("cmdBack"));
    cmdNext = new QPushButton(QStringLiteral("&Next"), this);
    cmdNext->setObjectName(QStringLiteral("cmdNext"));
    cmdCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    // Enter presses the focused button, and Next (Finish) anywhere else.
    cmdNext->setDefault(true);
    connect(cmdHelp, &QPushButton::clicked, this, &frmWizard::cmdHelp_Click);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(cmdHelp);
    buttons->addStretch();
    buttons->addWidget(cmdBack);
    buttons->addWidget(cmdNext);
    buttons->addSpacing(16);
    buttons->addWidget(cmdCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(stack, 1);
    layout->addLayout(buttons);
    resize(800, 560);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    // One timer serves two jobs, and wizardMode, set by armTimer, tells the tick which one to run.
    Timer1->setSingleShot(true);
    connect(Timer1, &QTimer::timeout, this, &frmWizard::Timer1_Timer);
    connect(cmdNext, &QPushButton::clicked, this, &frmWizard::cmdNext_Click);
    connect(cmdBack, &QPushButton::clicked, this, &frmWizard::cmdBack_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmWizard::cmdCancel_Click);
    connect(intro->chkHide, &QCheckBox::clicked, this, &frmWizard::chkHide_Click);
    // The edit of the selected row runs from the timer's tick, not inside the signal's handler.
    connect(cogs, &StepCogs::editRequested, this, [this] { armTimer(QStringLiteral("lvcogs edit")); });
    Form_Load();
}

frmWizard::~frmWizard()
{
    setWaitCursor(false);
    releaseWorkbook();
    // The builders hold the workbook; they go first.
    m_data.reset();
}

void frmWizard::Form_Load()
{
    m_data->resetAnswers();
    for (XalList *list : {dlProdcat, dlServicecat, dlVECat, dlFECat})
        list->setList(nullptr);
    currentStep = 0;
    // During loading the window shows the progress page. showStep also resets its bar to 0 there.
    int step = lastStep();
    showStep(step);
    // Navigation, Cancel and the close box are ignored until loading clears m_busy.
    m_busy = true;
    for (QPushButton *b : {cmdBack, cmdNext, cmdCancel})
        b->setEnabled(false);
    setWaitCursor(true);
    // showStep set previousStep to 0, so it is reset here: no screen has been visited yet.
    previousStep = -1;
    armTimer(QStringLiteral("load"));
}

void frmWizard::setWaitCursor(bool on)
{
    // The hourglass is ours to take back, once, whichever way the work ends.
    if (on == m_waitCursor)
        return;
    // QApplication keeps override cursors on a stack. Because the flag makes repeated calls do
    // nothing, each push gets exactly one pop even though end, fail and the destructor all call
    // this.
    m_waitCursor = on;
    if (on)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

void frmWizard::armTimer(const QString &mode)
{
    wizardMode = mode;
    // start restarts the single timer, so arming again within 100 ms replaces the earlier mode and
    // only the last one runs.
    Timer1->start(100);
}

void frmWizard::Timer1_Timer()
{
    Timer1->stop();
    if (wizardMode == QLatin1String("lvcogs edit")) {
        cogs->editSelected();
        return;
    }
    // A "load" tick runs only once, while still loading; any later tick does nothing.
    if (wizardMode != QLatin1String("load") || m_state != State::Loading)
        return;
    loadLinkedWorkbook();
    // On failure, end or fail has already closed the window, so nothing more is done.
    if (m_state != State::Screens)
        return;
    setWaitCursor(false);
    m_busy = false;
    // Asking for 0 when the introduction is hidden would also land on 1 through showStep.
    int step = introHidden() ? 1 : 0;
    showStep(step);
    cmdBack->setEnabled(false);
    // The keyboard starts on Next, not on the first button of the row (Help).
    cmdNext->setFocus();
}

void frmWizard::setProgress(int value, bool yield)
{
    // The value is clamped to 0–100, so 120 shows a full bar.
    progress->pbLoading->setValue(std::clamp(value, 0, 100));
    // Finish passes true so that the window repaints and stays responsive during the rebuild,
    // while m_busy keeps clicks from acting. Loading only repaints the bar.
    if (yield)
        QCoreApplication::processEvents();
    else
        progress->pbLoading->repaint();
}

void frmWizard::loadLinkedWorkbook()
{
    for (QPushButton *b : {cmdBack, cmdNext, cmdCancel})
        b->setEnabled(false);
    // Answers that could not be saved are not asked for: a workbook another copy has open is said
    // at once.
    if (!claimWorkbook()) {
        end(false);
        return;
    }
    // A plan without its workbook yet gets a copy of the template, as opening it would.
    if (!rt::fileExists(rt::resolveCase(m_path))) {
        try {
            if (!core::createFromTemplate(m_path)) {
                end(false);
                return;
            }
        } catch (const db::Error &e) {
            rt::reportError(e.number(), e.description(), QStringLiteral("openWorksheet"));
            end(false);
            return;
        }
    }
    // m_path now holds the name found on disk, so the stamp, the read, the later write and the
    // lock checks all use the same name.
    m_path = rt::resolveCase(m_path);
    // Stamped before it is read: Finish compares the disk with the workbook the answers came from.
    m_loadedStamp = rt::stampOf(m_path);
    try {
        m_book->read(m_path);
    } catch (const sheet::SheetError &e) {
        fail(QStringLiteral("The workbook ") + m_path + QStringLiteral(" cannot be read (") + e.text() +
             QStringLiteral("). The Chart of Accounts Wizard needs a sound workbook; the file was not changed."));
        return;
    }
    setProgress(10, false);
    // The workbook is attached to m_data before createBuilders receives m_data.
    m_data->book = m_book.get();
    m_data->oldbizoffset = m_newBiz ? -1 : 1;
    m_data->isWin9x = false;
    statements::createBuilders(*m_data);
    // During loading the bar only repaints; no events run.
    m_data->progress = [this](int value) { setProgress(value, false); };
    // The current year is passed to the load.
    const WizardResult result = wizardLoad(*m_data, rt::now().date().year());
    if (!result.ok) {
        fail(QStringLiteral("The Chart of Accounts Wizard could not read the workbook ") + m_path +
             QStringLiteral(": ") + result.description + QStringLiteral(" (error ") + QString::number(result.number) +
             QStringLiteral(" in ") + result.source + QStringLiteral("). The file was not changed."));
        return;
    }
    // Each page fills its controls from the loaded answers. The state is set to Screens last,
    // which is how Timer1_Timer tells success from failure.
    for (WizardStep *step : std::as_const(fraStep))
        step->showData(*m_data);
    for (QPushButton *b : {cmdBack, cmdNext, cmdCancel})
        b->setEnabled(true);
    m_state = State::Screens;
}

void frmWizard::showStep(int &step)
{
    const int last = lastStep();
    if (step == 0) {
        if (introHidden()) {
            step = 1;
        } else {
            // m_data->first chooses between the first-run introduction and the introduction for
            // editing.
            const QString name = m_data->first ? QStringLiteral("CAW-intro.rtf") : QStringLiteral("CAW-intro-edit.rtf");
            intro->loadIntro(rt::resolveCase(core::dirs.docDir + name));
            QCoreApplication::processEvents();
        }
    } else if (step == last) {
        progress->pbLoading->setValue(0);
    } else if (step > last || step < 0) {
        // A step out of range changes nothing: the current page stays, and the caller's variable
        // keeps its value.
        return;
    }
    // The page being left is disabled, so only the shown page takes input.
    fraStep[currentStep]->setEnabled(false);
    // With no product categories the cost-of-goods page is skipped in the direction of travel.
    // Going forward from 1 lands on 3, and going back from 3 lands on 1. The new step is written
    // back through the reference.
    if (m_data->dlProdcat.count() == 0 && step == 2) {
        cogs->clearRows();
        if (currentStep < 2)
            step = 3;
        else if (currentStep > 2)
            step = 1;
    }
    previousStep = currentStep;
    currentStep = step;
    // Each page's parent is the QStackedWidget built in the constructor.
    auto *stack = static_cast<QStackedWidget *>(fraStep[currentStep]->parentWidget());
    stack->setCurrentWidget(fraStep[currentStep]);
    fraStep[currentStep]->setEnabled(true);
    prepareStep(currentStep);
}

void frmWizard::prepareStep(int step)
{
    showStepHelp(step);
    // Cost of goods is rebuilt from the product categories only when arriving from revenue, so
    // coming back to it from step 3 keeps its edits.
    if (step == 2 && previousStep == 1)
        cogs->rebuildFromProducts(m_data->dlProdcat.collection());
    // Next reads Finish on step 9, the last screen the user fills.
    cmdNext->setText(step == lastUserStep() ? QStringLiteral("&Finish") : QStringLiteral("&Next"));
}

void frmWizard::showStepHelp(int step)
{
    const QString anchor = helpAnchor(step);
    // Help follows the screens only when its window is already open; moving never opens it. The
    // introduction and the progress page leave it where it is.
    if (!anchor.isEmpty() && frmBrowser::isShowing())
        frmBrowser::instance().popup(QStringLiteral("COAInstructions.htm"), anchor);
}

void frmWizard::keyPressEvent(QKeyEvent *event)
{
    // F1 wherever the focus is on the window.
    if (event->key() == Qt::Key_F1 && event->modifiers() == Qt::NoModifier) {
        cmdHelp_Click();
        return;
    }
    // Other keys, and F1 with a modifier, go to QDialog, which handles Escape through reject.
    QDialog::keyPressEvent(event);
}

void frmWizard::cmdHelp_Click()
{
    // The help page at the screen's own part; the introduction and the last screens open it at
    // its top.
    frmBrowser &browser = frmBrowser::instance();
    browser.popup(QStringLiteral("COAInstructions.htm"), helpAnchor(currentStep));
    browser.show();
    browser.raise();
}

void frmWizard::cmdNext_Click()
{
    if (m_busy || m_state != State::Screens)
        return;
    QString missing;
    // missingEntry returns the control to focus and fills in the message; null means the page is
    // complete.
    if (QWidget *box = fraStep[currentStep]->missingEntry(&missing)) {
        rt::msgBox(missing, rt::vbExclamation, kCaption);
        box->setFocus();
        return;
    }
    if (currentStep == lastUserStep()) {
        finish();
        return;
    }
    // This may land on 3 when the cost-of-goods page is skipped.
    int step = currentStep + 1;
    showStep(step);
    cmdBack->setEnabled(true);
}

void frmWizard::cmdBack_Click()
{
    // With the introduction hidden, Back on screen 1 asks for 0, which showStep turns back into 1,
    // so the screen stays.
    if (m_busy || m_state != State::Screens || currentStep == 0)
        return;
    int step = currentStep - 1;
    showStep(step);
    cmdNext->setEnabled(true);
}

void frmWizard::chkHide_Click(bool checked)
{
    // Saved at once; introHidden reads it on the next load.
    rt::saveSetting(kSettingsApp, kSettingsSection, kIntroHide,
                    checked ? QStringLiteral("True") : QStringLiteral("False"));
}

void frmWizard::cmdCancel_Click()
{
    // Nothing was written: the workbook file stays as it was.
    if (m_busy)
        return;
    // With nothing saved, end releases the lock before closing.
    end(false);
}

void frmWizard::reject()
{
    // Escape and any other rejection take the Cancel path, including its check of m_busy.
    cmdCancel_Click();
}

void frmWizard::closeEvent(QCloseEvent *event)
{
    if (m_busy) {
        // Loading and Finish run to their end; the close box waits for them.
        event->ignore();
        return;
    }
    // Only a close that did not come through end (the close box while on the screens) reaches this
    // branch. end has already set Ended, so ended is never emitted twice.
    if (m_state != State::Ended) {
        m_state = State::Ended;
        releaseWorkbook();
        emit ended(false);
    }
    setWaitCursor(false);
    event->accept();
    QDialog::closeEvent(event);
}

bool frmWizard::claimWorkbook()
{
    const QString onDisk = rt::resolveCase(m_path);
    rt::LockOwner holder;
    const core::LockClaim claim =
        core::takeLockOrAsk(onDisk, QStringLiteral("No leaves the wizard without changing it."), &holder);
    // The user answered No to the question passed in. No further message is shown here.
    if (claim == core::LockClaim::Declined)
        return false;
    // Another live copy holds the lock, and the message names who holds it.
    if (claim == core::LockClaim::HeldLive) {
        rt::msgBox(rt::getFileName(m_path, true) + QStringLiteral(" is being edited by ") + holder.describe() +
                       QStringLiteral(".") + core::crlf + core::crlf +
                       QStringLiteral("The Chart of Accounts Wizard cannot change it now.  Run it again once the "
                                      "workbook is closed there."),
                   rt::vbExclamation, kCaption);
        return false;
    }
    // The path is recorded only if the lock is really held, so releaseWorkbook never releases a
    // lock this wizard did not take.
    m_lockedPath = rt::holdsFileLock(onDisk) ? onDisk : QString();
    return true;
}

void frmWizard::releaseWorkbook()
{
    // Clearing the path makes repeated calls harmless. end, closeEvent, finish and the destructor
    // all call this.
    if (!m_lockedPath.isEmpty())
        rt::releaseFileLock(m_lockedPath);
    m_lockedPath.clear();
}

bool frmWizard::workbookUnchangedOrReplace()
{
    // Only what it holds counts: a copy of the same bytes written again has nothing to lose.
    const rt::FileStamp now = rt::stampOf(m_path);
    // Only size and hash are compared, and a file that no longer exists counts as unchanged, since
    // nothing is there to overwrite.
    if (!now.exists || (now.size == m_loadedStamp.size && now.hash == m_loadedStamp.hash))
        return true;
    // The default button is No, so Enter keeps the other workbook.
    return rt::msgBox(rt::getFileName(m_path, true) +
                          QStringLiteral(" has been changed by someone else since the wizard loaded it.") + core::crlf +
                          core::crlf + QStringLiteral("Replace it with the workbook built from your answers?"),
                      rt::vbYesNo | rt::vbExclamation | rt::vbDefaultButton2,
                      QStringLiteral("File Changed")) == rt::vbYes;
}

void frmWizard::end(bool saved)
{
    // A saved workbook keeps its lock until its window has taken it (finish lets go then).
    if (!saved)
        releaseWorkbook();
    // Stopping the timer keeps a pending tick from running after the run has ended.
    Timer1->stop();
    // Setting Ended before close() is what tells closeEvent not to release and emit again.
    m_state = State::Ended;
    // m_busy is cleared before close(), otherwise closeEvent would ignore the close.
    m_busy = false;
    setWaitCursor(false);
    // Listeners hear of the end while the window still exists.
    emit ended(saved);
    hide();
    close();
}

void frmWizard::fail(const QString &text)
{
    // The cursor is restored before the message, so the message is not shown under the hourglass.
    m_busy = false;
    setWaitCursor(false);
    rt::msgBox(text, rt::vbExclamation, kCaption);
    end(false);
}

void frmWizard::finish()
{
    m_busy = true;
    for (QPushButton *b : {cmdBack, cmdNext, cmdCancel})
        b->setEnabled(false);
    // Each page writes its answers into m_data before the rebuild reads them.
    for (WizardStep *step : std::as_const(fraStep))
        step->storeData(*m_data);
    int step = lastStep();
    // The progress page is shown for the rebuild. Its bar is reset to 0 there.
    showStep(step);
    setWaitCursor(true);
    // This lets the progress page paint before the rebuild starts.
    QCoreApplication::processEvents();
    m_data->progress = [this](int value) { setProgress(value, true); };
    const WizardResult result = wizardFinish(*m_data);
    if (!result.ok) {
        fail(QStringLiteral("The Chart of Accounts Wizard could not rebuild the workbook: ") + result.description +
             QStringLiteral(" (error ") + QString::number(result.number) + QStringLiteral(" in ") + result.source +
             QStringLiteral("). The workbook file was not changed."));
        return;
    }
    // The disk checks come only after the rebuild, right before the write, so they see the file as
    // it is when it is replaced.
    setProgress(100, true);
    // A workbook that another copy of the program has open is not written under it.
    if (const std::optional<rt::LockOwner> holder = rt::otherLockHolder(rt::resolveCase(m_path))) {
        fail(rt::getFileName(m_path, true) + QStringLiteral(" is being edited by ") + holder->describe() +
             QStringLiteral(". The workbook file was not changed."));
        return;
    }
    // Someone wrote it meanwhile (another program, a copy that does not see our lock): their
    // workbook is not replaced unasked.
    if (!workbookUnchangedOrReplace()) {
        end(false);
        return;
    }
    // The file is written whole or not at all: a failed write leaves the saved workbook as it was.
    try {
        m_book->write(m_path, sheet::FileVts);
    } catch (const sheet::SheetError &e) {
        fail(QStringLiteral("Error number ") + QString::number(e.number()) + QStringLiteral(" (") + e.text() +
             QStringLiteral(") during Save."));
        return;
    }
    try {
        // Backup and archive errors are reported but do not undo the save that has already
        // succeeded.
        if (core::isaPlanFile(m_path, core::PlanFileTest::InPlan))
            core::createBackup(m_path);
        core::archiveSavedFile(m_path);
    } catch (const db::Error &e) {
        rt::reportError(e.number(), e.description(), QStringLiteral("saveProc"));
    }
    const QString path = m_path;
    // end(true) closes a window that deletes itself, and opening the worksheet may run events, so
    // this pointer tells whether the wizard still exists.
    const QPointer<frmWizard> self(this);
    end(true);
    // The workbook opens again on the saved file, maximized, as the workbook command opens it.
    const int slot =
        core::services().openWizardWorksheet ? core::services().openWizardWorksheet(path, core::ReadOnly::No) : 0;
    // Only a slot from 1 up to below the table's size that holds a window is arranged. Any other
    // value leaves the opened window as it is.
    if (slot > 0 && slot < core::sheetWindows.size() && core::sheetWindows[slot]) {
        core::PlanWindow *w = core::sheetWindows[slot];
        w->move(0, 0);
        w->setWindowState(w->windowState() | Qt::WindowMaximized);
        w->checklastsheet = true;
    }
    // If the wizard was already destroyed, its destructor released the lock.
    if (self)
        releaseWorkbook();
}

} // namespace wizard
