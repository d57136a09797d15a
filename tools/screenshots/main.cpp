// screenshots [OUTDIR]: renders every landed window (the main window and its menus, the start
// screen's pages, the login, the options, the checklist, the plan dialogs in their modes, the
// notice dialog, the about box, the splash and the help viewer) to PNG files in OUTDIR, so that
// they can be looked at. It runs on a throw-away installation with a few plans, offscreen on a
// 1920 x 1080 screen unless QT_QPA_PLATFORM says otherwise. QT_SCALE_FACTOR=1.5 draws them at 150 %; OUTDIR is then
// build/screenshots-150 by default, else build/screenshots. SHOT_PALETTE=dark and SHOT_FONT_POINTS=N
// draw them in a dark palette or a larger font.

#include "common/core_fixture.h"
#include "common/scripted_prompter.h"
#include "mainwindow/landed_windows.h"
#include "mainwindow/main_fixture.h"
#include "platform/runtime/application.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPalette>
#include <QPixmap>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <cmath>
#include <cstdio>

namespace {

QString defaultDir()
{
    const double scale = qEnvironmentVariable("QT_SCALE_FACTOR", QStringLiteral("1")).toDouble();
    const QString base = QStringLiteral(QUORVIN_BINARY_DIR "/screenshots");
    if (scale <= 0 || qFuzzyCompare(scale, 1.0))
        return base;
    return base + QLatin1Char('-') + QString::number(std::lround(scale * 100));
}

} // namespace

int main(int argc, char **argv)
{
    // Offscreen, on a screen of a usual desktop's size: windows are sized against the screen,
    // and the plugin's own small screen would cut them at 150 %.
    const QTemporaryDir screenDir;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        QFile config(screenDir.filePath(QStringLiteral("screen.json")));
        if (config.open(QIODevice::WriteOnly))
            config.write(R"({"screens": [{"name": "desktop", "x": 0, "y": 0, "width": 1920, "height": 1080,)"
                         R"( "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
        config.close();
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + config.fileName().toUtf8());
    }
    rt::Application app(argc, argv);
    // SHOT_PALETTE=dark draws them in a dark palette, SHOT_FONT_POINTS=14 in a larger font: how a
    // user with such a desktop sees them.
    if (qEnvironmentVariable("SHOT_PALETTE") == QLatin1String("dark")) {
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
        QPalette dark(QColor(53, 53, 56), QColor(40, 40, 42));
        dark.setColor(QPalette::WindowText, QColor(230, 230, 230));
        dark.setColor(QPalette::Text, QColor(230, 230, 230));
        dark.setColor(QPalette::ButtonText, QColor(230, 230, 230));
        dark.setColor(QPalette::Base, QColor(35, 35, 38));
        dark.setColor(QPalette::ToolTipBase, QColor(70, 66, 40));
        dark.setColor(QPalette::ToolTipText, QColor(240, 236, 210));
        dark.setColor(QPalette::Link, QColor(120, 170, 255));
        dark.setColor(QPalette::Highlight, QColor(60, 120, 210));
        QApplication::setPalette(dark);
    }
    if (const int points = qEnvironmentVariableIntValue("SHOT_FONT_POINTS"); points > 0) {
        QFont f = QApplication::font();
        f.setPointSize(points);
        QApplication::setFont(f);
    }
    const QStringList args = app.arguments();
    if (args.size() > 2 || (args.size() == 2 && args[1].startsWith(QLatin1Char('-')))) {
        std::fprintf(stderr, "usage: screenshots [OUTDIR]\n");
        return 2;
    }
    // Made absolute now: the installation below changes the working folder.
    const QString dir = QDir(args.size() == 2 ? args[1] : defaultDir()).absolutePath();
    if (!QDir().mkpath(dir)) {
        std::fprintf(stderr, "screenshots: could not make %s\n", qPrintable(dir));
        return 1;
    }

    // The windows' own questions and messages are answered at once.
    ScriptedPrompter prompts;
    CoreFixture fx(true);
    const auto main = startMainWindow();
    if (!main) {
        std::fprintf(stderr, "screenshots: the main window did not start\n");
        return 1;
    }
    bool failed = false;
    for (const LandedWindow &w : landedWindows(fx, main.get())) {
        QWidget *widget = w.open();
        if (!widget) {
            std::fprintf(stderr, "screenshots: %s did not open\n", qPrintable(w.name));
            failed = true;
            continue;
        }
        QCoreApplication::processEvents();
        const QString path = dir + QLatin1Char('/') + w.name + QStringLiteral(".png");
        const QPixmap pm = widget->grab();
        if (pm.isNull() || !pm.save(path)) {
            std::fprintf(stderr, "screenshots: could not write %s\n", qPrintable(path));
            failed = true;
        }
        if (widget != main.get())
            widget->hide();
    }
    std::printf("screenshots: %s\n", qPrintable(dir));
    return failed ? 1 : 0;
}
