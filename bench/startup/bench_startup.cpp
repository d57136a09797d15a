// Start-up benchmark: time from process start to the end of the main window's load, in ms, on
// a freshly installed data directory, without the splash's deliberate wait (the splash is shown
// and hidden, but not held for its seconds). Runs the start-up in fresh child processes and
// prints each run and the median.
//   bench_startup [runs]
#include "core/install.h"
#include "mainwindow/frmmain.h"
#include "platform/runtime/folders.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>
#include <time.h>
#include <unistd.h>

namespace {
// Milliseconds since this process started, from the kernel's record of its start time.
double msSinceProcessStart()
{
    QFile stat(QStringLiteral("/proc/self/stat"));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray text = stat.readAll();
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    const double startTicks = fields.value(19).toDouble(); // field 22 overall
    timespec ts{};
    clock_gettime(CLOCK_BOOTTIME, &ts);
    const double nowMs = ts.tv_sec * 1000.0 + ts.tv_nsec / 1e6;
    return nowMs - startTicks * 1000.0 / sysconf(_SC_CLK_TCK);
}

int child(int argc, char **argv)
{
    QElapsedTimer inMain;
    inMain.start();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The splash's wait is a fixed pause, not work: leave it out of the figure.
    mainwindow::frmMain::splashMilliseconds = 0;
    mainwindow::frmMain main;
    const bool ok = main.Form_Load();
    const double sinceStart = msSinceProcessStart();
    QTextStream(stdout) << (ok ? "ok " : "failed ") << sinceStart << ' ' << inMain.nsecsElapsed() / 1e6 << '\n';
    return ok ? 0 : 1;
}
} // namespace

int main(int argc, char **argv)
{
    if (argc > 1 && QByteArray(argv[1]) == "--child")
        return child(argc, argv);
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? QByteArray(argv[1]).toInt() : 10;
    QTemporaryDir dir;
    const QString windir = dir.path() + QStringLiteral("/windir");
    const QString data = dir.path() + QStringLiteral("/data");
    rt::setWindowsDirectoryForTests(windir);
    QString message;
    if (!core::installDataDirectory(QStringLiteral(QUORVIN_DATA_DIR), data, &message) ||
        !core::writeDefaultSettingsFile(windir + QStringLiteral("/QUORVIN.INI"), data, &message)) {
        QTextStream(stderr) << message << '\n';
        return 1;
    }
    QList<double> totals, inMain;
    QTextStream out(stdout);
    out << "start-up to the end of the main window's load, without the splash's "
        << mainwindow::frmMain::splashMilliseconds << " ms wait (ms): process start, main()\n";
    for (int i = 0; i < runs; ++i) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QUORVIN_WINDIR"), windir);
        p.setProcessEnvironment(env);
        p.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--child")});
        p.waitForFinished(60000);
        const QStringList f = QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char(' '));
        if (f.size() < 3 || f[0] != QLatin1String("ok")) {
            out << "run " << i + 1 << " failed\n";
            continue;
        }
        totals << f[1].toDouble();
        inMain << f[2].trimmed().toDouble();
        out << "run " << i + 1 << ": " << f[1] << "  " << f[2].trimmed() << '\n';
    }
    if (totals.isEmpty())
        return 1;
    std::sort(totals.begin(), totals.end());
    std::sort(inMain.begin(), inMain.end());
    out << "median: " << totals[totals.size() / 2] << " ms from process start, " << inMain[inMain.size() / 2]
        << " ms from main()\n";
    return 0;
}
