#pragma once
// Runs a piece of work in a child process and kills it (SIGKILL) part-way, as a crash or a power
// cut would: what the work leaves on disk is then what a user would find at the next start.
// The child gets a copy of the test's state; it must open its own database connection.

#include <QElapsedTimer>
#include <cerrno>
#include <csignal>
#include <functional>
#include <sys/types.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

namespace killed {

// Runs `work` in a child. With `afterUs` >= 0 the child is killed that many microseconds after it
// started, unless it ended first. True when the child ran to its end and `work` returned true;
// *tookUs gets the time the child ran.
inline bool runChild(const std::function<bool()> &work, qint64 afterUs = -1, qint64 *tookUs = nullptr)
{
    QElapsedTimer timer;
    timer.start();
    const pid_t pid = ::fork();
    if (pid == 0) {
        bool ok = false;
        try {
            ok = work();
        } catch (...) {
        }
        ::_exit(ok ? 0 : 3);
    }
    if (pid < 0)
        return false;
    if (afterUs >= 0) {
        const timespec pause{time_t(afterUs / 1000000), long(afterUs % 1000000) * 1000};
        ::nanosleep(&pause, nullptr);
        ::kill(pid, SIGKILL);
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (tookUs)
        *tookUs = timer.nsecsElapsed() / 1000;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace killed
