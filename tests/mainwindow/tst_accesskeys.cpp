// The keyboard road through every window's menus: each item has an access key, and no two
// items of one menu (or of one menu bar) share one. Every dialog likewise: its buttons and field
// labels carry keys of their own, and Enter presses a default button.

#include "common/access_keys.h"
#include "common/core_fixture.h"
#include "core/globals.h"
#include "editor/dialogs/frmtabledlg.h"
#include "main_fixture.h"
#include "mainwindow/frmappoptions.h"
#include "mainwindow/frmchecklist2.h"
#include "mainwindow/frmlogin.h"
#include "output/frmprintnums.h"
#include "output/frmprintplan.h"
#include "output/frmsaveparts.h"
#include "plans/frmimport.h"
#include "plans/frmimportplan.h"
#include "plans/frmmaster.h"
#include "plans/frmplanfilelist.h"
#include "plans/frmplanlist.h"
#include "plans/frmplanname.h"
#include "plans/plandialogs.h"
#include "platform/runtime/prompts.h"
#include "wizard/frmterms.h"
#include "worksheets/frmnewspreadsheet.h"
#include "worksheets/frmssshowopt.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QTimer>
#include <QToolButton>

#include <QtTest>
#include <functional>
#include <map>
#include <memory>

namespace {

// Problems of one menu level and, through them, of every submenu; `where` names the level.
void check(const QList<QAction *> &actions, const QString &where, QStringList &problems)
{
    QHash<QChar, QString> taken;
    for (QAction *a : actions) {
        if (a->isSeparator() || a->text().isEmpty())
            continue;
        // The recent-file entries are numbered by the program as they fill.
        if (a->objectName() == QLatin1String("mnuFileRecent"))
            continue;
        const QChar key = keys::accessKey(a->text());
        if (key.isNull())
            problems << where + QStringLiteral(": no access key on \"") + a->text() + u'"';
        else if (taken.contains(key))
            problems << where + QStringLiteral(": \"") + taken.value(key) + QStringLiteral("\" and \"") + a->text() +
                            QStringLiteral("\" share ") + key;
        else
            taken.insert(key, a->text());
        if (a->menu())
            check(a->menu()->actions(), where + QStringLiteral(" > ") + a->text(), problems);
    }
}

QStringList problemsOf(QMainWindow *w)
{
    QStringList problems;
    QList<QAction *> bar = w->menuBar()->actions();
    // A menu kept in the bar's corner is one of the bar's menus all the same.
    if (auto *corner = qobject_cast<QToolButton *>(w->menuBar()->cornerWidget(Qt::TopRightCorner))) {
        auto *entry = new QAction(corner->text(), corner);
        entry->setMenu(corner->menu());
        bar << entry;
    }
    check(bar, QString::fromLatin1(w->metaObject()->className()), problems);
    return problems;
}

} // namespace

class TstAccessKeys : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        m_fx = std::make_unique<CoreFixture>(true);
        m_main = startMainWindow();
        QVERIFY(m_main);
    }
    void cleanup()
    {
        m_main.reset();
        m_fx.reset();
    }
    void everyMenuOfEveryWindow_data();
    void everyMenuOfEveryWindow();
    void everyDialog_data();
    void everyDialog();
    void everyMessageBox_data();
    void everyMessageBox();

private:
    std::unique_ptr<CoreFixture> m_fx;
    std::unique_ptr<mainwindow::frmMain> m_main;
};

void TstAccessKeys::everyMenuOfEveryWindow_data()
{
    QTest::addColumn<QString>("window");
    for (const char *w : {"main", "document", "worksheet", "workbook"})
        QTest::newRow(w) << QString::fromLatin1(w);
}

void TstAccessKeys::everyMenuOfEveryWindow()
{
    QFETCH(QString, window);
    std::unique_ptr<QMainWindow> own;
    QMainWindow *w = m_main.get();
    if (window == QLatin1String("document"))
        own = std::make_unique<frmEditor>();
    else if (window == QLatin1String("worksheet"))
        own = std::make_unique<frmSpreadsheet>();
    else if (window == QLatin1String("workbook"))
        own = std::make_unique<frmNewSpreadsheet>();
    if (own)
        w = own.get();
    QVERIFY(w->menuBar()->actions().size() > 3);
    const QStringList problems = problemsOf(w);
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u'\n')));
}

void TstAccessKeys::everyDialog_data()
{
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<bool>("enterPresses");
    for (const char *d : {"login", "options", "new plan", "plan files", "import a file", "import plan", "master",
                          "print plan", "save parts", "page numbers", "sheet options", "table", "terms"})
        QTest::newRow(d) << QString::fromLatin1(d) << true;
    // Choosing a plan in the list acts at once; Cancel is its only button, not one Enter should press.
    QTest::newRow("plan list") << "plan list" << false;
    // Enter opens the checklist's chosen row, not Close.
    QTest::newRow("checklist") << "checklist" << false;
}

void TstAccessKeys::everyDialog()
{
    QFETCH(QString, dialog);
    QFETCH(bool, enterPresses);
    const std::map<QString, std::function<QDialog *()>> make = {
        {"login", [] { return new mainwindow::frmLogin; }},
        {"options", [] { return new mainwindow::frmAppOptions; }},
        {"new plan", [] { return plans::frmPlanName::instance(); }},
        {"plan list",
         [this] {
             // The list shows only when there is a plan to choose.
             if (core::session.currentUser.isEmpty())
                 core::session.currentUser = QStringLiteral("USER");
             m_fx->makePlan(core::session.currentUser, QStringLiteral("Example Bakery"));
             core::commands.planMode = core::PlanMode::OpenPlan;
             plans::showPlanList();
             return plans::frmPlanList::loaded();
         }},
        {"plan files", [] { return plans::frmPlanFileList::load(); }},
        {"import a file", [] { return plans::frmImport::load(); }},
        {"import plan", [] { return new plans::frmImportPlan; }},
        {"master", [] { return plans::frmMaster::load(); }},
        {"print plan", [] { return new output::frmPrintPlan; }},
        {"save parts", [] { return new output::frmSaveParts; }},
        {"page numbers", [] { return new output::frmPrintNums; }},
        {"sheet options", [] { return new frmSSShowOpt; }},
        {"table", [] { return new frmTableDlg; }},
        {"terms", [] { return &wizard::frmTerms::instance(); }},
        {"checklist", [] { return mainwindow::frmChecklist2::instance(); }},
    };
    // The program's single-instance dialogs are shown from their shared copy, the rest made here.
    QPointer<QDialog> d(make.at(dialog)());
    QVERIFY(d);
    const auto done = qScopeGuard([&] {
        if (d)
            d->deleteLater();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    });
    d->show();
    QVERIFY(QTest::qWaitForWindowExposed(d.data()));
    const QStringList problems = keys::problemsOf(d.data(), dialog);
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u'\n')));
    if (enterPresses)
        QVERIFY2(keys::defaultButton(d.data()), "no button that Enter presses");
}

// The program's questions ("Save changes to ...?" and the like): each button row carries keys of
// its own, Cancel included.
void TstAccessKeys::everyMessageBox_data()
{
    QTest::addColumn<int>("style");
    QTest::newRow("OK, Cancel") << int(rt::vbOKCancel);
    QTest::newRow("Abort, Retry, Ignore") << int(rt::vbAbortRetryIgnore);
    QTest::newRow("Yes, No, Cancel") << int(rt::vbYesNoCancel | rt::vbQuestion | rt::vbDefaultButton3);
    QTest::newRow("Yes, No") << int(rt::vbYesNo);
    QTest::newRow("Retry, Cancel") << int(rt::vbRetryCancel);
}

void TstAccessKeys::everyMessageBox()
{
    QFETCH(int, style);
    rt::Prompter *scripted = rt::setPrompter(nullptr); // the program's own boxes
    const auto restore = qScopeGuard([&] { rt::setPrompter(scripted); });
    QStringList problems;
    int buttons = 0;
    QTimer look;
    look.setInterval(20);
    connect(&look, &QTimer::timeout, this, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        look.stop();
        problems = keys::problemsOf(box, QStringLiteral("message box"));
        buttons = int(box->buttons().size());
        box->escapeButton() ? box->escapeButton()->click() : box->buttons().constFirst()->click();
    });
    look.start();
    rt::msgBox(QStringLiteral("Save changes to LINKED.VTS?"), style, QStringLiteral("Save Changes"));
    QVERIFY(buttons >= 2);
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u'\n')));
}

QTEST_MAIN(TstAccessKeys)
#include "tst_accesskeys.moc"
