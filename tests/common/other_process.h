#pragma once
// Another copy of the program, in a child process, working on the same data directory: it opens
// files for editing (takes their locks) as another user and holds them until it is told to close
// them, or until it is killed (SIGKILL), as a crash would end it. While it holds them it may do
// some work of its own (save them again and again, say) as this process goes on.

#include "platform/runtime/lockfile.h"

#include <QString>
#include <QStringList>
#include <cerrno>
#include <csignal>
#include <functional>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

class OtherProcess {
public:
    // Starts the child; it takes the locks of `paths` as user `user`, and marks the plan folders
    // `plans` open; once this process knows, the child runs `whileHolding`.
    explicit OtherProcess(const QStringList &paths, const QString &user = QStringLiteral("Ann"),
                          const QStringList &plans = {}, const std::function<void()> &whileHolding = {})
    {
        int up[2], down[2];
        if (::pipe(up) != 0 || ::pipe(down) != 0)
            return;
        m_pid = ::fork();
        m_started = m_pid;
        if (m_pid == 0) {
            ::close(up[0]);
            ::close(down[1]);
            rt::setLockUserName(user);
            bool all = true;
            for (const QString &p : paths)
                all = rt::takeFileLock(p) && all;
            for (const QString &p : plans)
                rt::takeSharedLock(p);
            const char took = all ? '1' : '0';
            (void)!::write(up[1], &took, 1);
            if (whileHolding)
                whileHolding();
            char c;
            while (::read(down[0], &c, 1) < 0 && errno == EINTR) {
            }
            // Closed in order: its locks go.
            for (const QString &p : paths)
                rt::releaseFileLock(p);
            for (const QString &p : plans)
                rt::releaseSharedLock(p);
            ::_exit(0);
        }
        ::close(up[1]);
        ::close(down[0]);
        m_toChild = down[1];
        char took = 0;
        while (::read(up[0], &took, 1) < 0 && errno == EINTR) {
        }
        ::close(up[0]);
        m_tookAll = took == '1';
    }
    ~OtherProcess() { close(); }
    OtherProcess(const OtherProcess &) = delete;
    OtherProcess &operator=(const OtherProcess &) = delete;

    // The child took every lock it was asked to.
    bool tookAll() const { return m_tookAll; }
    qint64 pid() const { return m_started; }
    // Closes the child's files in order and waits for it to end.
    void close()
    {
        if (m_toChild >= 0) {
            ::close(m_toChild);
            m_toChild = -1;
        }
        reap();
    }
    // Ends the child at once, leaving its locks behind.
    void kill9()
    {
        if (m_pid > 0)
            ::kill(m_pid, SIGKILL);
        reap();
        if (m_toChild >= 0) {
            ::close(m_toChild);
            m_toChild = -1;
        }
    }

private:
    void reap()
    {
        if (m_pid <= 0)
            return;
        int status = 0;
        while (::waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
        }
        m_pid = -1;
    }
    pid_t m_pid = -1;
    pid_t m_started = -1;
    int m_toChild = -1;
    bool m_tookAll = false;
};
