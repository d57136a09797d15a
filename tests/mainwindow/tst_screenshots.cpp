// Renders the main window, the start-screen pages, the login and the options dialog and the
// checklist to PNG files under build/screenshots/, so that they can be looked at.

#include "common/core_fixture.h"
#include "core/globals.h"
#include "core/planstate.h"
#include "mainwindow/frmappoptions.h"
#include "mainwindow/frmchecklist2.h"
#include "mainwindow/frmlogin.h"
#include "mainwindow/frmmain.h"
#include "mainwindow/frmshowpicture.h"
#include "platform/runtime/dialogs.h"

#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QtTest>

using namespace mainwindow;

// Screenshot test whose one slot renders each screen in turn; save() writes into m_dir, which
// render() sets first, so save() only works after that.
class TstScreenshots : public QObject {
    Q_OBJECT
private slots:
    void render();

private:
    // Grabs the widget and writes it to m_dir/name.png; a null grab or a failed write fails the
    // test, and the message shows the path.
    void save(QWidget *w, const QString &name);
    QString m_dir;
};

void TstScreenshots::save(QWidget *w, const QString &name)
{
    const QString path = m_dir + QLatin1Char('/') + name + QStringLiteral(".png");
    const QPixmap pm = w->grab();
    QVERIFY(!pm.isNull());
    QVERIFY2(pm.save(path), qPrintable(path));
}

void TstScreenshots::render()
{
    // The result of mkpath is not checked; a folder that could not be made shows up as a failed
    // write in save().
    m_dir = QStringLiteral(QUORVIN_BINARY_DIR) + QStringLiteral("/screenshots");
    QDir().mkpath(m_dir);
    frmMain::splashMilliseconds = 0;
    CoreFixture fx(true);
    // Every modal dialog given to the hook gets 0 back at once, so nothing waits for a user.
    rt::setModalHook([](QDialog *) { return 0; });
    frmMain main;
    QVERIFY(main.Form_Load());
    main.tiStart->stop();
    const QString dir = fx.makePlan(QStringLiteral("USER"), QStringLiteral("Bakery"), {QStringLiteral("COVER.RTF")});
    core::openPlan(dir);
    main.show();
    // Lets the shown window lay out and paint before it is grabbed.
    QCoreApplication::processEvents();
    save(&main, QStringLiteral("main_window"));

    // The Create/Edit Plan menu, opened, drawn on its own.
    for (QAction *a : main.menuBar()->actions())
        if (a->objectName() == QLatin1String("mnuMain") && a->menu()) {
            // The menu was never shown, so it gets its size hint here before the grab.
            a->menu()->adjustSize();
            save(a->menu(), QStringLiteral("menu_create_edit_plan"));
        }

    // Each row gives the page name for setPicture, the window caption, and the close and exit
    // flags passed on to it; the name also ends the file name, so "newplan" gives
    // start_screen_newplan.png.
    const struct {
        const char *page, *caption;
        bool close, exit;
    } pages[] = {{"start1", "Quorvin", false, true},
                 {"newplan", "New Plan", true, false},
                 {"lastedit", "Open Last Edited Plan", true, false}};
    for (const auto &p : pages) {
        // Each page window lives only for its own pass of the loop.
        frmShowPicture s(&main);
        s.setWindowTitle(QString::fromLatin1(p.caption));
        s.setPicture(QString::fromLatin1(p.page), p.close, p.exit, true);
        // Show a hint as the pointer over the first region would.
        s.Picture1_MouseMove(QPointF(s.hotRegions().first().rect.center()));
        save(&s, QStringLiteral("start_screen_") + QString::fromLatin1(p.page));
    }

    frmLogin login(&main);
    login.txtUserName->setText(QStringLiteral("alice"));
    login.show();
    QCoreApplication::processEvents();
    save(&login, QStringLiteral("login"));
    login.cmdNewUser->setFocus();

    frmAppOptions options(&main);
    options.show();
    QCoreApplication::processEvents();
    save(&options, QStringLiteral("options"));

    // The checklist comes from instance() rather than being built here, so it is not destroyed
    // when render() returns.
    frmChecklist2 *cl = frmChecklist2::instance();
    cl->show();
    QCoreApplication::processEvents();
    save(cl, QStringLiteral("checklist"));
}

// Supplies main(), which creates the application and runs the test slot.
QTEST_MAIN(TstScreenshots)
#include "tst_screenshots.moc"
