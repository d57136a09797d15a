// Every writer of the program's files, cut short and refused:
// - killed (SIGKILL) at random moments, as a crash or a power cut would end it: the file is the old
//   one or the whole new one, and after the next start no part file is left anywhere in the data
//   directory or beside the user's PDF;
// - on a read-only disk: the writer says so, in the system's own words, and the file keeps its bytes.
// QUORVIN_KILL_TRIALS sets the trials per writer (a few on every run; 100 for the full run).
#include "common/core_fixture.h"
#include "common/killed_child.h"
#include "common/scripted_prompter.h"
#include "core/globals.h"
#include "plans/archive.h"
#include "platform/base/savefile.h"
#include "platform/runtime/filecopy.h"
#include "platform/runtime/paths.h"
#include "platform/runtime/printtarget.h"
#include "platform/runtime/profile.h"
#include "platform/sheet/sheeterror.h"
#include "platform/sheet/workbook.h"
#include "platform/text/documentfile.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QPainter>
#include <QPrinter>
#include <QSet>
#include <QTemporaryDir>
#include <QtTest>
#include <sys/mount.h>
#include <unistd.h>

namespace {

// A writer: puts new content into `target`; false with the reason in *error.
using Writer = std::function<bool(const QString &target, QString *error)>;

QByteArray largeRtf()
{
    QByteArray rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 ";
    for (int i = 0; i < 12000; ++i)
        rtf += "A paragraph of the plan that the killed save was writing, line " + QByteArray::number(i) + ".\\par\n";
    return rtf + "}";
}

bool writeBook(const QString &target, int type, QString *error)
{
    sheet::Workbook book;
    for (int r = 1; r <= 1000; ++r)
        for (int c = 1; c <= 8; ++c)
            book.setNumberRC(r, c, r * 100.0 + c);
    book.setTextRC(1, 1, QStringLiteral("new"));
    try {
        book.write(target, type);
    } catch (const sheet::SheetError &e) {
        *error = e.text();
        return false;
    }
    return true;
}

bool printPdf(const QString &target, QString *error)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(target);
    rt::PdfOutput output(&printer);
    {
        QPainter painter;
        if (!painter.begin(&printer)) {
            *error = output.failure();
            return false;
        }
        for (int page = 0; page < 20; ++page) {
            if (page > 0)
                printer.newPage();
            for (int line = 0; line < 60; ++line)
                painter.drawText(200, 200 + line * 120,
                                 QStringLiteral("Page %1, line %2 of the printed plan").arg(page).arg(line));
        }
        painter.end();
    }
    if (!output.commit()) {
        *error = output.error();
        return false;
    }
    return true;
}

struct WriterCase {
    Writer write;
    QString target; // relative to the data directory, or "outside/" for the user's own folder
};

// Every writer by name. `main` is the data directory, `outside` a folder of the user's own.
QMap<QString, WriterCase> writers()
{
    QMap<QString, WriterCase> w;
    w.insert(QStringLiteral("document"),
             {[](const QString &t, QString *e) { return wp::writeDocumentFile(t, largeRtf(), e); },
              QStringLiteral("PLAN/USER/P1/COVER.RTF")});
    w.insert(QStringLiteral("workbook"), {[](const QString &t, QString *e) { return writeBook(t, sheet::FileVts, e); },
                                          QStringLiteral("PLAN/USER/P1/LINKED.VTS")});
    w.insert(QStringLiteral("Excel workbook"),
             {[](const QString &t, QString *e) { return writeBook(t, sheet::FileExcel97, e); },
              QStringLiteral("PLAN/USER/P1/BRKEVEN.XLS")});
    w.insert(QStringLiteral("backup copy"), {[](const QString &t, QString *e) {
                                                 const QString from = core::dirs.tempDir + QStringLiteral("source.rtf");
                                                 return rt::copyFileOver(from, t, e);
                                             },
                                             QStringLiteral("BACKUP/USER/P1/COVER.RTF")});
    w.insert(QStringLiteral("archived version"), {[](const QString &t, QString *) {
                                                      plans::archivePlanFile(t);
                                                      return !plans::newestArchiveEntry(t).isEmpty();
                                                  },
                                                  QStringLiteral("PLAN/USER/P1/COVER.RTF")});
    w.insert(QStringLiteral("settings"), {[](const QString &t, QString *e) {
                                              rt::ProfileFile file(t);
                                              if (!file.load())
                                                  return false;
                                              // A large file (2 MB) in few keys, so that the save takes long enough
                                              // to be killed in.
                                              for (int i = 0; i < 1000; ++i)
                                                  file.setValue(QStringLiteral("Recent"),
                                                                QStringLiteral("File%1").arg(i),
                                                                QString(2000, QLatin1Char('n')));
                                              if (file.save())
                                                  return true;
                                              *e = QStringLiteral("not saved");
                                              return false;
                                          },
                                          QStringLiteral("USER.INI")});
    w.insert(QStringLiteral("print to PDF"), {printPdf, QStringLiteral("outside/plan.pdf")});
    return w;
}

// Every file and folder under `root`, hidden ones too.
QSet<QString> everythingUnder(const QString &root)
{
    QSet<QString> out;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        out.insert(it.next());
    return out;
}

int killTrials()
{
    const int trials = qEnvironmentVariableIntValue("QUORVIN_KILL_TRIALS");
    return trials > 0 ? trials : 3;
}

// A folder made read-only for the length of a test: a read-only bind mount of it where this
// process may mount (root), else its permission bits (which bind only other users than root).
class ReadOnlyFolder {
public:
    explicit ReadOnlyFolder(const QString &path) : m_path(QFile::encodeName(path))
    {
        if (::geteuid() == 0) {
            if (::mount(m_path.constData(), m_path.constData(), nullptr, MS_BIND, nullptr) != 0)
                return;
            if (::mount(nullptr, m_path.constData(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0) {
                ::umount(m_path.constData());
                return;
            }
            m_mounted = true;
            m_ok = true;
        } else {
            m_permissions = QFile::permissions(path);
            m_ok = QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        }
    }
    ~ReadOnlyFolder()
    {
        if (m_mounted)
            ::umount2(m_path.constData(), MNT_DETACH);
        else if (m_ok)
            QFile::setPermissions(QFile::decodeName(m_path), m_permissions);
    }
    bool ok() const { return m_ok; }
    // A read-only disk (root's bind mount) rather than a folder the user may not write.
    bool isDisk() const { return m_mounted; }

private:
    QByteArray m_path;
    bool m_ok = false, m_mounted = false;
    QFileDevice::Permissions m_permissions;
};

// One writer's scene: a started data directory with the plan's files and a folder of the user's
// own beside it, each file holding its old content; the file the writer writes.
struct WriterScene {
    CoreFixture fx;
    QTemporaryDir outsideDir;
    QString outside = outsideDir.filePath(QStringLiteral("outside/"));
    QString target;
    bool ready = false;

    explicit WriterScene(const WriterCase &w)
    {
        if (!fx.start() || !prepare())
            return;
        target = w.target.startsWith(QLatin1String("outside/")) ? outside + w.target.mid(8)
                                                                : fx.mainDir() + QLatin1Char('/') + w.target;
        ready = true;
    }
    // Every file and folder of the scene.
    QSet<QString> everything() const { return everythingUnder(fx.dataDir()) + everythingUnder(outside); }

private:
    bool prepare()
    {
        const QString main = fx.mainDir() + QLatin1Char('/');
        for (const char *dir : {"PLAN/USER/P1", "BACKUP/USER/P1", "TEMP"})
            if (!QDir().mkpath(main + QLatin1String(dir)))
                return false;
        if (!QDir().mkpath(outside))
            return false;
        writeAll(main + QStringLiteral("PLAN/USER/P1/COVER.RTF"), "{\\rtf1 old\\par}");
        writeAll(main + QStringLiteral("BACKUP/USER/P1/COVER.RTF"), "{\\rtf1 old\\par}");
        writeAll(main + QStringLiteral("TEMP/source.rtf"), largeRtf());
        writeAll(main + QStringLiteral("USER.INI"), "[Recent]\nFile1=old\n");
        writeAll(outside + QStringLiteral("plan.pdf"), "old");
        QString error;
        if (!writeBook(main + QStringLiteral("PLAN/USER/P1/LINKED.VTS"), sheet::FileVts, &error) ||
            !writeBook(main + QStringLiteral("PLAN/USER/P1/BRKEVEN.XLS"), sheet::FileExcel97, &error)) {
            qWarning() << "the scene's workbooks cannot be written:" << error;
            return false;
        }
        return true;
    }
};

} // namespace

class TstKilledWriters : public QObject {
    Q_OBJECT
private slots:
    void killedLeavesNoParts_data();
    void killedLeavesNoParts();
    void readOnlyDiskSaysSo_data();
    void readOnlyDiskSaysSo();
};

void TstKilledWriters::killedLeavesNoParts_data()
{
    QTest::addColumn<QString>("writer");
    for (const QString &name : writers().keys())
        QTest::newRow(qPrintable(name)) << name;
}

// Killed at random moments, then the program starts again: the file is whole (old or new), and
// nothing but the files that were there (and the versions of the archive) is anywhere.
void TstKilledWriters::killedLeavesNoParts()
{
    QFETCH(QString, writer);
    const WriterCase w = writers().value(writer);
    WriterScene scene(w);
    QVERIFY(scene.ready);
    CoreFixture &fx = scene.fx;
    const QString &target = scene.target;
    const QString archive = fx.mainDir() + QStringLiteral("/PLAN/USER/P1/archive");
    QSet<QString> before;
    const QByteArray old = readAll(target);
    killed::killAtRandom(
        killTrials(), 20261216,
        [&] {
            writeAll(target, old);
            before = scene.everything();
        },
        [&] {
            QString error;
            return w.write(target, &error);
        },
        [&](const QString &where) {
            ScriptedPrompter quiet;
            QVERIFY2(fx.start(), qPrintable(where));
            const QSet<QString> after = scene.everything();
            for (const QString &p : after - before) {
                // The archive keeps versions under their stamps; nothing else is new.
                const bool version = writer == QLatin1String("archived version") && p.startsWith(archive) &&
                                     !QFileInfo(p).fileName().startsWith(QLatin1Char('.'));
                QVERIFY2(version, qPrintable(where + QStringLiteral(": left ") + p));
            }
            QVERIFY2(QFileInfo(target).isFile(), qPrintable(where));
        });
}

void TstKilledWriters::readOnlyDiskSaysSo_data()
{
    killedLeavesNoParts_data();
}

// A writer onto a read-only disk (or, without the right to mount, a folder the user may not
// write) fails, says why in the system's words, and leaves the file as it was.
void TstKilledWriters::readOnlyDiskSaysSo()
{
    QFETCH(QString, writer);
    const WriterCase w = writers().value(writer);
    WriterScene scene(w);
    QVERIFY(scene.ready);
    const QString &target = scene.target;
    const QByteArray old = readAll(target);
    const QSet<QString> before = scene.everything();
    QString error;
    bool wrote = false;
    bool disk = false;
    ScriptedPrompter told;
    {
        const ReadOnlyFolder readOnly(QFileInfo(target).absolutePath());
        if (!readOnly.ok())
            QSKIP("neither a read-only mount nor a write-protected folder can be made here");
        if (!readOnly.isDisk() && ::geteuid() == 0)
            QSKIP("root writes whatever the permission bits say");
        disk = readOnly.isDisk();
        wrote = w.write(target, &error);
    }
    QVERIFY(!wrote);
    QCOMPARE(readAll(target), old);
    QCOMPARE(scene.everything(), before);
    // The settings tell no one here: a data directory that cannot be written is said at start-up.
    if (writer == QLatin1String("settings"))
        return;
    // The archive says it in a message of its own.
    for (const rt::MessageRequest &m : std::as_const(told.seen))
        error += m.text;
    const QString cause = disk ? QStringLiteral("read-only") : QStringLiteral("Permission denied");
    QVERIFY2(error.contains(cause, Qt::CaseInsensitive), qPrintable(writer + QStringLiteral(": ") + error));
}

QTEST_MAIN(TstKilledWriters)
#include "tst_killedwriters.moc"
