// Settings-file benchmark: writing N new keys into one section of a profile file held in memory,
// then reading each back, then saving and loading it again. Prints the milliseconds of each step
// for N = 100 … 50,000; a write should cost about the same at any size.
//   bench_profile [largest N]
#include "platform/runtime/profile.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextStream>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int largest = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 50000;
    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;
    QTextStream out(stdout);
    out << "keys\twrite ms\tread ms\tsave ms\tload ms\tus per write\n";
    for (const int n : {100, 1000, 5000, 10000, 20000, 50000}) {
        if (n > largest)
            break;
        const QString path = dir.filePath(QStringLiteral("bench%1.ini").arg(n));
        rt::ProfileFile ini(path);
        ini.load();
        QElapsedTimer t;
        t.start();
        for (int i = 0; i < n; ++i)
            ini.setValue(QStringLiteral("Section%1").arg(i % 4), QStringLiteral("Key%1").arg(i), QString::number(i));
        const double write = t.nsecsElapsed() / 1e6;
        t.restart();
        int found = 0;
        for (int i = 0; i < n; ++i)
            found +=
                ini.value(QStringLiteral("section%1").arg(i % 4), QStringLiteral("key%1").arg(i)) == QString::number(i);
        const double read = t.nsecsElapsed() / 1e6;
        t.restart();
        if (!ini.save())
            return 2;
        const double save = t.nsecsElapsed() / 1e6;
        t.restart();
        rt::ProfileFile again(path);
        again.load();
        const double load = t.nsecsElapsed() / 1e6;
        if (found != n || again.value(QStringLiteral("Section0"), QStringLiteral("Key0")) != QStringLiteral("0"))
            return 3;
        out << n << '\t' << write << '\t' << read << '\t' << save << '\t' << load << '\t' << write * 1000 / n << '\n';
        out.flush();
    }
    return 0;
}
