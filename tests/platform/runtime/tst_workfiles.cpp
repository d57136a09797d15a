// Work in progress on disk: what a job killed part-way leaves (a scratch folder, a hidden part file)
// is removed by the next sweep or the next run of the same job, while the work of a running job
// and everything else in the folder stays.
#include "common/killed_child.h"
#include "common/test_env.h"
#include "platform/runtime/printtarget.h"
#include "platform/runtime/workfiles.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QtTest>
#include <csignal>
#include <sys/resource.h>
#include <unistd.h>

namespace {

// The names in `folder`, hidden ones too, sorted.
QStringList names(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// The rest of a job that is killed before it ends.
void waitToBeKilled()
{
    ::sleep(60);
}

// Runs `work` in a child that is killed while its work is under way (in waitToBeKilled()).
void runKilled(const std::function<void()> &work)
{
    const bool ended = killed::runChild(
        [&work] {
            work();
            return true;
        },
        700 * 1000);
    QVERIFY(!ended);
}

// Entries that merely look like work of ours, or are not ours: a sweep leaves them alone.
QStringList makeLookAlikes(const QString &folder, const QStringList &dirs, const QStringList &files,
                           const QString &link, const QString &outside)
{
    for (const QString &d : dirs)
        QDir().mkpath(folder + QLatin1Char('/') + d + QStringLiteral("/inside"));
    for (const QString &f : files)
        writeAll(folder + QLatin1Char('/') + f, "keep");
    QDir().mkpath(outside);
    writeAll(outside + QStringLiteral("/precious"), "keep");
    QFile::link(outside, folder + QLatin1Char('/') + link);
    return dirs + files + QStringList{link};
}

} // namespace

class TstWorkFiles : public QObject {
    Q_OBJECT
private slots:
    void killedScratchFoldersAreRemoved();
    void killedPartFilesAreRemoved();
    void pdfFailureKeepsTheOldFile();
    void pdfCutShortKeepsTheOldFile();
    void pdfGivesArabicLettersBack();
};

void TstWorkFiles::killedScratchFoldersAreRemoved()
{
    TestEnv env;
    const QString temp = env.root() + QStringLiteral("/TEMP");
    QVERIFY(QDir().mkpath(temp));
    // A print run that is still going (this process).
    rt::ScratchFolder running(temp, QStringLiteral("print"));
    QVERIFY(running.isValid());
    writeAll(running.filePath(QStringLiteral("part.rtf")), "busy");
    QStringList kept = makeLookAlikes(temp, {"zip-abc", "zip-ABCDEFG", "other-ABCDEF", "Zip-ABCDEF", "importplan"},
                                      {"print-FILE00", ".zip-ABCDEF"}, QStringLiteral("print-LINKED"),
                                      env.root() + QStringLiteral("/outside"));
    if (::geteuid() == 0) { // another user's folder of the same pattern
        QDir().mkpath(temp + QStringLiteral("/zip-OTHERS"));
        QVERIFY(::chown(QFile::encodeName(temp + QStringLiteral("/zip-OTHERS")).constData(), 65534, 65534) == 0);
        kept << QStringLiteral("zip-OTHERS");
    }
    kept << QFileInfo(running.path()).fileName();
    kept.sort();

    // A save to zip killed part-way leaves its folder with what it had written.
    runKilled([&] {
        rt::ScratchFolder folder(temp, QStringLiteral("zip"));
        writeAll(folder.filePath(QStringLiteral("plan.doc")), "half");
        waitToBeKilled();
    });
    QCOMPARE(names(temp).size(), kept.size() + 1);

    // The start-up sweep takes it, and only it.
    QCOMPARE(rt::removeAbandonedScratch(temp, {QStringLiteral("zip"), QStringLiteral("print")}), 1);
    QCOMPARE(names(temp), kept);
    QCOMPARE(readAll(running.filePath(QStringLiteral("part.rtf"))), QByteArray("busy"));
    QCOMPARE(readAll(env.root() + QStringLiteral("/outside/precious")), QByteArray("keep"));

    // A killed print run's folder goes with the next print run.
    runKilled([&] {
        const rt::ScratchFolder folder(temp, QStringLiteral("print"));
        writeAll(folder.filePath(QStringLiteral("x.rtf")), "half");
        waitToBeKilled();
    });
    QCOMPARE(names(temp).size(), kept.size() + 1);
    {
        rt::ScratchFolder next(temp, QStringLiteral("print"));
        QVERIFY(next.isValid());
        QCOMPARE(names(temp).size(), kept.size() + 1); // the killed one gone, this one there
    }
    QCOMPARE(names(temp), kept);
}

void TstWorkFiles::killedPartFilesAreRemoved()
{
    TestEnv env;
    const QString folder = env.root() + QStringLiteral("/out");
    const QString target = folder + QStringLiteral("/plan.pdf");
    writeAll(target, "the old print");
    // A job into the same file that is still going (this process).
    rt::WorkMark runningMark;
    const auto running = rt::createPartFile(target, runningMark);
    QVERIFY(running->isOpen());
    QVERIFY(runningMark.isHeld());
    QStringList kept = makeLookAlikes(folder, {".plan.pdf.FOLDER"},
                                      {".plan.pdf.abc", ".other.pdf.ABCDEF", "plan.pdf.ABCDEF", ".plan.pdf.ABCDEFG"},
                                      QStringLiteral(".plan.pdf.LINKED"), env.root() + QStringLiteral("/outside"));
    kept << QStringLiteral("plan.pdf") << QFileInfo(running->fileName()).fileName();
    kept.sort();

    runKilled([&] {
        rt::WorkMark mark;
        const auto part = rt::createPartFile(target, mark);
        part->write("%PDF-1.4 half");
        part->flush();
        waitToBeKilled();
    });
    QCOMPARE(names(folder).size(), kept.size() + 1);
    QCOMPARE(rt::removeAbandonedParts(target), 1);
    QCOMPARE(names(folder), kept);
    QVERIFY(QFile::exists(running->fileName()));
    QCOMPARE(readAll(target), QByteArray("the old print"));

    // The next job into the file takes a killed one's part first.
    runKilled([&] {
        rt::WorkMark mark;
        const auto part = rt::createPartFile(target, mark);
        part->write("%PDF-1.4 half");
        waitToBeKilled();
    });
    QCOMPARE(names(folder).size(), kept.size() + 1);
    {
        rt::WorkMark mark;
        QVERIFY(rt::createPartFile(target, mark)->isOpen());
    }
    QCOMPARE(names(folder), kept);
}

void TstWorkFiles::pdfFailureKeepsTheOldFile()
{
    TestEnv env;
    const QString folder = env.root() + QStringLiteral("/out");
    // A file that cannot be replaced (a folder stands at its name), and one whose folder is gone.
    QVERIFY(QDir().mkpath(folder + QStringLiteral("/plan.pdf/old")));
    for (const QString &target : {folder + QStringLiteral("/plan.pdf"), folder + QStringLiteral("/gone/plan.pdf")}) {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(target);
        {
            rt::PdfOutput output(&printer);
            QPainter painter;
            const bool began = painter.begin(&printer);
            if (began) {
                painter.drawText(100, 100, QStringLiteral("new"));
                QVERIFY(painter.end());
            }
            QVERIFY(!output.commit());
            QCOMPARE(output.target(), target);
            QCOMPARE(output.error(),
                     began ? QStringLiteral("Is a directory") : QStringLiteral("No such file or directory"));
        }
        QCOMPARE(printer.outputFileName(), target);
    }
    QCOMPARE(names(folder), QStringList{QStringLiteral("plan.pdf")}); // no part left beside it
    QCOMPARE(names(folder + QStringLiteral("/plan.pdf")), QStringList{QStringLiteral("old")});

    // Printed well, the new file takes the old one's place.
    const QString target = folder + QStringLiteral("/new.pdf");
    writeAll(target, "old");
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(target);
    {
        rt::PdfOutput output(&printer);
        QPainter painter(&printer);
        painter.drawText(100, 100, QStringLiteral("new"));
        QVERIFY(painter.end());
        QCOMPARE(readAll(target), QByteArray("old")); // untouched until the print is whole
        QVERIFY(output.commit());
    }
    QVERIFY(readAll(target).startsWith("%PDF"));
    QCOMPARE(names(folder), (QStringList{"new.pdf", "plan.pdf"}));
}

void TstWorkFiles::pdfCutShortKeepsTheOldFile()
{
    // The system refuses the PDF writer's writes part-way, as on a full disk (here a file-size
    // limit stands in for one). The writer itself reports nothing: the part is found short, the
    // old file stays, the reason is the system's, and no part is left.
    TestEnv env;
    const QString folder = env.root() + QStringLiteral("/out");
    QVERIFY(QDir().mkpath(folder));
    const QString target = folder + QStringLiteral("/plan.pdf");
    writeAll(target, "old");
    rlimit before{};
    QCOMPARE(::getrlimit(RLIMIT_FSIZE, &before), 0);
    const auto handler = ::signal(SIGXFSZ, SIG_IGN);
    const auto restore = qScopeGuard([&] {
        ::setrlimit(RLIMIT_FSIZE, &before);
        ::signal(SIGXFSZ, handler);
    });
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(target);
    {
        rt::PdfOutput output(&printer);
        QPainter painter;
        QVERIFY(painter.begin(&printer));
        rlimit small = before;
        small.rlim_cur = 2048;
        QCOMPARE(::setrlimit(RLIMIT_FSIZE, &small), 0);
        for (int line = 0; line < 100; ++line)
            painter.drawText(100, 100 + 60 * line, QStringLiteral("Line %1 of a page that does not fit").arg(line));
        painter.end();
        QVERIFY(!output.commit());
        QCOMPARE(output.error(), QStringLiteral("File too large"));
        QCOMPARE(readAll(target), QByteArray("old"));
    }
    QCOMPARE(names(folder), QStringList{QStringLiteral("plan.pdf")});
    QCOMPARE(readAll(target), QByteArray("old"));

    // A print that stops before it is put in place (the painter or the printer reports the
    // failure first) still learns the system's reason.
    QCOMPARE(::setrlimit(RLIMIT_FSIZE, &before), 0);
    printer.setOutputFileName(target);
    {
        rt::PdfOutput output(&printer);
        QPainter painter;
        QVERIFY(painter.begin(&printer));
        rlimit none = before;
        none.rlim_cur = 0;
        QCOMPARE(::setrlimit(RLIMIT_FSIZE, &none), 0);
        painter.drawText(100, 100, QStringLiteral("Nothing of this reaches the disk"));
        painter.end();
        QCOMPARE(output.failure(), QStringLiteral("File too large"));
    }
    QCOMPARE(names(folder), QStringList{QStringLiteral("plan.pdf")});
    QCOMPARE(readAll(target), QByteArray("old"));
}

QTEST_MAIN(TstWorkFiles)
// Arabic printed into a PDF file is drawn shaped; copied or searched, the file gives back the
// letters printed, not the shaped forms (the reader needs poppler-utils).
void TstWorkFiles::pdfGivesArabicLettersBack()
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QSKIP("poppler-utils is not installed");
    TestEnv env;
    const QString target = env.root() + QStringLiteral("/arabic.pdf");
    const QString letters = QString::fromUtf8("مخبز المثال");
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(target);
    {
        rt::PdfOutput output(&printer);
        QPainter painter(&printer);
        painter.setFont(QFont(QStringLiteral("DejaVu Sans"), 12));
        painter.drawText(300, 300, letters);
        QVERIFY(painter.end());
        QVERIFY(output.commit());
    }
    QProcess reader;
    reader.start(QStringLiteral("pdftotext"), {target, QStringLiteral("-")});
    QVERIFY(reader.waitForFinished());
    QString text = QString::fromUtf8(reader.readAllStandardOutput());
    text.remove(QRegularExpression(QStringLiteral("[\u202A-\u202E\f]")));
    QCOMPARE(text.trimmed(), letters);
}

#include "tst_workfiles.moc"
