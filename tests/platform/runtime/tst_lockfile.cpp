// Lock files beside files opened for editing: their text, whose they are, when they are stale,
// and the holds a process counts on them.
#include "common/other_process.h"
#include "platform/runtime/folders.h"
#include "platform/runtime/lockfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QtTest>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// What another system account sees of a lock in a folder both may write: a child process that
// turns into that account tries to take the lock of `file`. Empty when it took it, else who holds
// it as the child names them; nothing when the test cannot become another account (not run as
// root).
std::optional<QString> takeAsAnotherAccount(const QString &file)
{
    const passwd *nobody = ::getpwnam("nobody");
    if (::geteuid() != 0 || !nobody)
        return std::nullopt;
    const uid_t uid = nobody->pw_uid;
    const gid_t gid = nobody->pw_gid;
    int up[2];
    if (::pipe(up) != 0)
        return std::nullopt;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(up[0]);
        if (::setgid(gid) != 0 || ::setuid(uid) != 0)
            ::_exit(2);
        rt::setLockUserName(QStringLiteral("Nobody"));
        rt::LockOwner holder;
        const QByteArray said = rt::takeFileLock(file, &holder) ? QByteArray() : holder.describe().toUtf8();
        (void)!::write(up[1], said.constData(), size_t(said.size()));
        // The lock it took (if any) goes with it.
        rt::releaseFileLock(file);
        ::_exit(0);
    }
    ::close(up[1]);
    QByteArray said;
    char buffer[256];
    ssize_t n;
    while ((n = ::read(up[0], buffer, sizeof buffer)) != 0) {
        if (n > 0)
            said.append(buffer, n);
        else if (errno != EINTR)
            break;
    }
    ::close(up[0]);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return std::nullopt;
    return QString::fromUtf8(said);
}

// Sets the file-creation mask for the scope.
class MaskScope {
public:
    explicit MaskScope(mode_t mask) : m_old(::umask(mask)) {}
    ~MaskScope() { ::umask(m_old); }

private:
    mode_t m_old;
};

} // namespace

class TstLockFile : public QObject {
    Q_OBJECT
private slots:
    void init() { QVERIFY(m_dir.isValid()); }
    void lockText_data();
    void lockText();
    void whoseLock();
    void holdsAreCounted();
    void changedFileIsSeen();
    void readableByOtherAccounts_data();
    void readableByOtherAccounts();
    void unreadableLockIsHeld_data();
    void unreadableLockIsHeld();
    void staleMarksSwept();

private:
    QString path(const QString &name) const { return m_dir.path() + u'/' + name; }
    static void write(const QString &file, const QByteArray &bytes)
    {
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
    QTemporaryDir m_dir;
};

void TstLockFile::lockText_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("readable");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("host");
    QTest::addColumn<qint64>("pid");
    QTest::newRow("ours") << QByteArray("Ann,ann,pc7,15.12.2026 04:30,file:///home/ann/.config/quorvin#4711;") << true
                          << "Ann"
                          << "pc7" << qint64(4711);
    // Another office program's lock names no process.
    QTest::newRow("office program") << QByteArray(",ann,pc7,15.12.2026 04:30,file:///home/ann/.config/office/4;")
                                    << true << ""
                                    << "pc7" << qint64(0);
    QTest::newRow("escaped") << QByteArray("Smith\\, Ann\\;,ann,pc7,15.12.2026 04:30,file:///x#12;") << true
                             << "Smith, Ann;"
                             << "pc7" << qint64(12);
    QTest::newRow("cut short") << QByteArray("Ann,ann,pc7") << false << ""
                               << "" << qint64(0);
    QTest::newRow("too few fields") << QByteArray("Ann,ann,pc7;") << false << ""
                                    << "" << qint64(0);
    QTest::newRow("empty") << QByteArray() << false << ""
                           << "" << qint64(0);
}

void TstLockFile::lockText()
{
    QFETCH(QByteArray, text);
    QFETCH(bool, readable);
    const QString lock = rt::lockFilePath(path("A.RTF"));
    QCOMPARE(QFileInfo(lock).fileName(), QStringLiteral(".~lock.A.RTF#"));
    write(lock, text);
    const std::optional<rt::LockOwner> owner = rt::readLockFile(lock);
    QCOMPARE(bool(owner), readable);
    if (!owner)
        return;
    QTEST(owner->name, "name");
    QTEST(owner->host, "host");
    QTEST(owner->pid, "pid");
    QCOMPARE(owner->sysUser, QStringLiteral("ann"));
}

// A lock of this process is ours; one of a live process of this computer, or of another computer,
// or of a program that names no process, holds the file; one of a process that is gone is stale.
void TstLockFile::whoseLock()
{
    const QString file = path("B.RTF");
    rt::setLockUserName(QStringLiteral("Me, myself"));
    QVERIFY(rt::takeFileLock(file));
    const std::optional<rt::LockOwner> mine = rt::readLockFile(rt::lockFilePath(file));
    QVERIFY(mine);
    QCOMPARE(mine->name, QStringLiteral("Me, myself"));
    QCOMPARE(mine->pid, qint64(::getpid()));
    QVERIFY(rt::isOwnLock(*mine));
    QVERIFY(!rt::isStaleLock(*mine));
    QVERIFY(!rt::otherLockHolder(file));
    rt::releaseFileLock(file);
    QVERIFY(!QFileInfo::exists(rt::lockFilePath(file)));

    rt::LockOwner other = *mine;
    other.instance = QStringLiteral("file:///elsewhere");
    QVERIFY(!rt::isOwnLock(other)); // another copy of the program in this process's place
    other.host = QStringLiteral("some-other-computer");
    other.pid = 1;
    QVERIFY(!rt::isStaleLock(other)); // its processes cannot be looked for
    other.host = QSysInfo::machineHostName();
    other.pid = 0;
    QVERIFY(!rt::isStaleLock(other));

    OtherProcess child({file});
    QVERIFY(child.tookAll());
    rt::LockOwner holder;
    QVERIFY(!rt::takeFileLock(file, &holder));
    QCOMPARE(holder.pid, child.pid());
    QCOMPARE(holder.name, QStringLiteral("Ann"));
    QVERIFY(rt::otherLockHolder(file));
    QCOMPARE(rt::filesHeldByOthers(m_dir.path()).size(), 1);
    QCOMPARE(rt::filesHeldByOthers(m_dir.path()).first().fileName, QStringLiteral("B.RTF"));
    child.kill9();
    QVERIFY(rt::isStaleLock(*rt::readLockFile(rt::lockFilePath(file))));
    QVERIFY(rt::filesHeldByOthers(m_dir.path()).isEmpty());
    QVERIFY(rt::takeFileLock(file)); // taken over
    QVERIFY(rt::isOwnLock(*rt::readLockFile(rt::lockFilePath(file))));
    rt::releaseFileLock(file);

    // A damaged lock names no one: it does not keep the file shut.
    write(rt::lockFilePath(file), "garbage");
    QVERIFY(rt::takeFileLock(file));
    QVERIFY(rt::isOwnLock(*rt::readLockFile(rt::lockFilePath(file))));
    rt::releaseFileLock(file);
    QVERIFY(!QFileInfo::exists(rt::lockFilePath(file)));
}

// Two windows of one process on one file: the lock stays until the last lets go, and a lock
// someone else put in place meanwhile is left alone.
void TstLockFile::holdsAreCounted()
{
    const QString file = path("C.VTS");
    QVERIFY(rt::takeFileLock(file));
    QVERIFY(rt::takeFileLock(file));
    rt::releaseFileLock(file);
    QVERIFY(QFileInfo::exists(rt::lockFilePath(file)));
    rt::releaseFileLock(file);
    QVERIFY(!QFileInfo::exists(rt::lockFilePath(file)));
    rt::releaseFileLock(file); // one too many: nothing happens

    QVERIFY(rt::takeFileLock(file));
    const QByteArray theirs("Bob,bob,other-pc,15.12.2026 05:00,file:///b#99;");
    write(rt::lockFilePath(file), theirs);
    rt::releaseFileLock(file);
    QFile lock(rt::lockFilePath(file));
    QVERIFY(lock.open(QIODevice::ReadOnly));
    QCOMPARE(lock.readAll(), theirs);

    // A folder that takes no files: no lock, and the file is not kept from editing.
    QVERIFY(rt::takeFileLock(path("missing folder/D.RTF")));
    rt::releaseFileLock(path("missing folder/D.RTF"));
}

// Marks of a plan left by processes that were killed go when the plan is next opened; a live
// process's mark stays.
void TstLockFile::staleMarksSwept()
{
    const QString plan = path("Example Bakery");
    auto marks = [&] {
        return QDir(m_dir.path()).entryList({QStringLiteral(".~lock.Example Bakery#*")}, QDir::Files | QDir::Hidden);
    };
    OtherProcess killed({}, QStringLiteral("Ann"), {plan});
    OtherProcess alive({}, QStringLiteral("Bob"), {plan});
    killed.kill9();
    QCOMPARE(marks().size(), 2);
    rt::takeSharedLock(plan);
    QCOMPARE(marks().size(), 2); // Bob's and ours
    QCOMPARE(rt::otherSharedHolders(plan).size(), 1);
    QCOMPARE(rt::otherSharedHolders(plan).first().name, QStringLiteral("Bob"));
    rt::releaseSharedLock(plan);
    alive.close();
    QVERIFY(marks().isEmpty());
}

void TstLockFile::changedFileIsSeen()
{
    const QString file = path("E.RTF");
    QCOMPARE(rt::stampOf(file), rt::FileStamp{});
    write(file, "one");
    const rt::FileStamp first = rt::stampOf(file);
    QVERIFY(first.exists);
    QCOMPARE(first, rt::stampOf(file));
    // Same size, written within the same moment: the content still tells.
    const QDateTime when = QFileInfo(file).lastModified();
    write(file, "two");
    QFile f(file);
    QVERIFY(f.open(QIODevice::ReadWrite));
    QVERIFY(f.setFileTime(when, QFileDevice::FileModificationTime));
    f.close();
    QVERIFY(!(rt::stampOf(file) == first));
}

void TstLockFile::readableByOtherAccounts_data()
{
    QTest::addColumn<int>("mask");
    QTest::addColumn<int>("mode");
    QTest::newRow("022") << 022 << 0644;
    QTest::newRow("002") << 002 << 0664;
    QTest::newRow("077") << 077 << 0600;
}

// Locks and plan marks are made as any new file: other accounts sharing the folder read who holds
// the file as far as the user's file-creation mask lets them.
void TstLockFile::readableByOtherAccounts()
{
    QFETCH(int, mask);
    QFETCH(int, mode);
    const MaskScope scope(mode_t(mask & 0777));
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("F.RTF"));
    const QString plan = folder.filePath(QStringLiteral("PLAN"));
    QVERIFY(rt::takeFileLock(file));
    rt::takeSharedLock(plan);
    const QStringList made = QDir(folder.path()).entryList({QStringLiteral(".~lock.*")}, QDir::Files | QDir::Hidden);
    QCOMPARE(made.size(), 2); // no scratch file is left beside them
    for (const QString &name : made) {
        struct stat st {};
        QVERIFY(::stat(QFile::encodeName(folder.filePath(name)).constData(), &st) == 0);
        QCOMPARE(int(st.st_mode & 0777), mode);
    }
    rt::releaseFileLock(file);
    rt::releaseSharedLock(plan);
}

void TstLockFile::unreadableLockIsHeld_data()
{
    QTest::addColumn<int>("mask");
    QTest::addColumn<bool>("named");
    QTest::newRow("readable") << 022 << true;
    QTest::newRow("kept to its account") << 077 << false;
}

// Another account finds this process's lock: it reads who holds the file when it may, and when it
// may not read the lock, the file is still held, by the account that owns the lock.
void TstLockFile::unreadableLockIsHeld()
{
    QFETCH(int, mask);
    QFETCH(bool, named);
    QVERIFY(::chmod(QFile::encodeName(m_dir.path()).constData(), 01777) == 0);
    const QString file = path("G.VTS");
    const MaskScope scope(mode_t(mask & 0777));
    rt::setLockUserName(QStringLiteral("Me"));
    QVERIFY(rt::takeFileLock(file));
    const QString me = rt::thisLockOwner().sysUser;
    const std::optional<QString> seen = takeAsAnotherAccount(file);
    if (!seen) {
        if (named) {
            rt::releaseFileLock(file);
            QSKIP("needs root to act as another account");
        }
        // This account's own lock, made unreadable, stands for another account's.
        QVERIFY(::chmod(QFile::encodeName(rt::lockFilePath(file)).constData(), 0) == 0);
        const std::optional<rt::LockOwner> owner = rt::readLockFile(rt::lockFilePath(file));
        QVERIFY(owner);
        QCOMPARE(owner->describe(), me);
        QVERIFY(!rt::isOwnLock(*owner));
        QVERIFY(!rt::isStaleLock(*owner));
        QVERIFY(rt::otherLockHolder(file));
        rt::releaseFileLock(file);
        QFile::remove(rt::lockFilePath(file));
        return;
    }
    QVERIFY2(!seen->isEmpty(), "the other account took a held file");
    if (named)
        QVERIFY2(seen->startsWith(QStringLiteral("Me (") + me + QStringLiteral(" on ")), qPrintable(*seen));
    else
        QCOMPARE(*seen, me);
    QVERIFY(rt::holdsFileLock(file));
    QVERIFY(rt::isOwnLock(*rt::readLockFile(rt::lockFilePath(file))));
    rt::releaseFileLock(file);
    QVERIFY(!QFileInfo::exists(rt::lockFilePath(file)));
}

QTEST_GUILESS_MAIN(TstLockFile)
#include "tst_lockfile.moc"
