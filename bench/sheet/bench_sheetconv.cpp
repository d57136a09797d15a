// Converts a generated CSV of 10,000 rows (five numbers and five chained formulas a row) to CSV
// with sheetconv, and with Gnumeric's ssconvert when it is installed, as whole processes; prints
// the median wall-clock and processor times of each and their ratio.
//   bench_sheetconv [runs] [rows]
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <sys/resource.h>

namespace {

// Sums user and system time of all children that have ended and been waited for so far. The caller
// therefore takes a difference around one run: a utime of 1.2 s plus an stime of 0.3 s gives 1.5.
double childCpuSeconds()
{
    rusage u{};
    getrusage(RUSAGE_CHILDREN, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

struct Times {
    double wall = 0, cpu = 0;
};

// Runs program to its end; wall and processor seconds, or a negative wall time when it failed.
Times run(const QString &program, const QStringList &args)
{
    QProcess p;
    // The child's error output goes straight to this program's stderr.
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    const double cpu0 = childCpuSeconds();
    QElapsedTimer t;
    t.start();
    p.start(program, args);
    // The wait lasts up to 600,000 ms, that is 10 minutes. A timeout, a crash or a nonzero exit
    // marks failure with a wall time of -1, but the processor time is still measured.
    const bool ok = p.waitForFinished(600000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    return {ok ? t.nsecsElapsed() / 1e9 : -1, childCpuSeconds() - cpu0};
}

double median(QList<double> v)
{
    std::sort(v.begin(), v.end());
    return v.isEmpty() ? 0 : v[v.size() / 2];
}

// trimmed drops the final newline, so the last entry is the last non-empty line. An unreadable
// file gives an empty array.
QByteArray lastLine(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    const QList<QByteArray> lines = f.readAll().trimmed().split('\n');
    return lines.last().trimmed();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 3;
    const int rows = argc > 2 ? std::max(1, atoi(argv[2])) : 10000;
    QTemporaryDir dir;
    const QString in = dir.filePath(QStringLiteral("in.csv"));
    QByteArray csv;
    for (int r = 1; r <= rows; ++r) {
        const QByteArray n = QByteArray::number(r);
        csv += n + ',' + QByteArray::number(r * 2.5) + ',' + QByteArray::number(r % 7 + 1) + ',' +
               QByteArray::number(1000 - r) + ',' + QByteArray::number(r * 0.01) + ',';
        csv += "=A" + n + "+B" + n + ",=F" + n + "*C" + n + ",=G" + n + "-D" + n + ",=H" + n + "+E" + n + "*2,";
        csv += r > 1 ? "=I" + n + "+J" + QByteArray::number(r - 1) + '\n' : QByteArray("=I1\n");
    }
    QFile f(in);
    if (!f.open(QIODevice::WriteOnly) || f.write(csv) != csv.size())
        return 1;
    f.close();
    std::printf("%d rows x (5 numbers + 5 chained formulas), %.1f KB\n", rows, csv.size() / 1024.0);

    // This is empty when ssconvert is not on the PATH, and then only sheetconv is timed.
    const QString ssconvert = QStandardPaths::findExecutable(QStringLiteral("ssconvert"));
    const QString ours = dir.filePath(QStringLiteral("ours.csv")), theirs = dir.filePath(QStringLiteral("theirs.csv"));
    QList<double> ourWall, ourCpu, theirWall, theirCpu;
    for (int i = 0; i < runs; ++i) {
        const Times a = run(QStringLiteral(SHEETCONV_PATH), {in, ours});
        if (a.wall < 0) {
            std::printf("sheetconv failed\n");
            return 1;
        }
        ourWall << a.wall;
        ourCpu << a.cpu;
        if (ssconvert.isEmpty())
            continue;
        const Times b = run(ssconvert, {in, theirs});
        if (b.wall < 0) {
            std::printf("ssconvert failed\n");
            return 1;
        }
        theirWall << b.wall;
        theirCpu << b.cpu;
    }
    std::printf("%-12s %10s %10s   (median of %d)\n", "", "wall s", "cpu s", runs);
    std::printf("%-12s %10.3f %10.3f\n", "sheetconv", median(ourWall), median(ourCpu));
    if (ssconvert.isEmpty()) {
        std::printf("ssconvert is not installed: no comparison\n");
        return 0;
    }
    std::printf("%-12s %10.3f %10.3f\n", "ssconvert", median(theirWall), median(theirCpu));
    // A ratio below 1 means sheetconv took less time than ssconvert.
    std::printf("ratio        %10.3f %10.3f\n", median(ourWall) / median(theirWall), median(ourCpu) / median(theirCpu));
    // The two last rows are printed so the converted results can be compared by eye.
    std::printf("last row: %s\n     and: %s\n", lastLine(ours).constData(), lastLine(theirs).constData());
    return 0;
}
