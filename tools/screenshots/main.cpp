// screenshots [OUTDIR]: renders the main window, the start-screen pages, the login and the options
// dialog and the checklist to PNG files in OUTDIR (build/screenshots by default), so that they can
// be looked at. It runs on a throw-away installation with one plan, offscreen unless
// QT_QPA_PLATFORM says otherwise; QT_SCALE_FACTOR=1.5 draws them at 150 %.

#include "common/core_fixture.h"
#include "core/planstate.h"
#include "mainwindow/frmappoptions.h"
#include "mainwindow/frmchecklist2.h"
#include "mainwindow/frmlogin.h"
#include "mainwindow/frmmain.h"
#include "mainwindow/frmshowpicture.h"
#include "mainwindow/main_fixture.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <cstdio>

using namespace mainwindow;

namespace {

class Shots {
public:
    explicit Shots(const QString &dir) : m_dir(dir) {}
    void save(QWidget *w, const QString &name)
    {
        const QString path = m_dir + QLatin1Char('/') + name + QStringLiteral(".png");
        const QPixmap pm = w->grab();
        if (pm.isNull() || !pm.save(path)) {
            std::fprintf(stderr, "screenshots: could not write %s\n", qPrintable(path));
            m_failed = true;
        }
    }
    bool failed() const { return m_failed; }

private:
    QString m_dir;
    bool m_failed = false;
};

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() > 2 || (args.size() == 2 && args[1].startsWith(QLatin1Char('-')))) {
        std::fprintf(stderr, "usage: screenshots [OUTDIR]\n");
        return 2;
    }
    const QString dir = args.size() == 2 ? args[1] : QStringLiteral(QUORVIN_BINARY_DIR "/screenshots");
    if (!QDir().mkpath(dir)) {
        std::fprintf(stderr, "screenshots: could not make %s\n", qPrintable(dir));
        return 1;
    }
    Shots shots(dir);

    CoreFixture fx(true);
    const auto main = startMainWindow();
    if (!main) {
        std::fprintf(stderr, "screenshots: the main window did not start\n");
        return 1;
    }
    const QString planDir =
        fx.makePlan(QStringLiteral("USER"), QStringLiteral("Bakery"), {QStringLiteral("COVER.RTF")});
    core::openPlan(planDir);
    main->show();
    QCoreApplication::processEvents();
    shots.save(main.get(), QStringLiteral("main_window"));

    // The Create/Edit Plan menu, opened, drawn on its own.
    for (QAction *a : main->menuBar()->actions())
        if (a->objectName() == QLatin1String("mnuMain") && a->menu()) {
            a->menu()->adjustSize();
            shots.save(a->menu(), QStringLiteral("menu_create_edit_plan"));
        }

    const struct {
        const char *page, *caption;
        bool close, exit;
    } pages[] = {
        {"start1", "Quorvin", false, true},
        {"newplan", "New Plan", true, false},
        {"lastedit", "Open Last Edited Plan", true, false},
    };
    for (const auto &p : pages) {
        frmShowPicture s(main.get());
        s.setWindowTitle(QString::fromLatin1(p.caption));
        s.setPicture(QString::fromLatin1(p.page), p.close, p.exit, true);
        // Show a hint as the pointer over the first region would.
        s.Picture1_MouseMove(QPointF(s.hotRegions().first().rect.center()));
        shots.save(&s, QStringLiteral("start_screen_") + QString::fromLatin1(p.page));
    }

    frmLogin login(main.get());
    login.txtUserName->setText(QStringLiteral("alice"));
    login.show();
    QCoreApplication::processEvents();
    shots.save(&login, QStringLiteral("login"));

    frmAppOptions options(main.get());
    options.show();
    QCoreApplication::processEvents();
    shots.save(&options, QStringLiteral("options"));

    frmChecklist2 *cl = frmChecklist2::instance();
    cl->show();
    QCoreApplication::processEvents();
    shots.save(cl, QStringLiteral("checklist"));

    std::printf("screenshots: %s\n", qPrintable(QDir(dir).absolutePath()));
    return shots.failed() ? 1 : 0;
}
