#pragma once
// Runs a piece of work in a child process and kills it (SIGKILL) part-way, as a crash or a power
// cut would: what the work leaves on disk is then what a user would find at the next start.
// The child gets a copy of the test's state; it must open its own database connection.

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QString>
#include <QtTest>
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

// Runs `work` in a child once to its end, to learn how long it takes, then `trials` times more,
// each child killed at a random moment of that span. `prepare` puts the files back as they were
// before each run; `check` looks at what a run left (true: the run ended, else it was killed) and
// gets the trial's description for its messages. Stops at the first trial whose check failed.
inline void killAtRandom(int trials, quint32 seed, const std::function<void()> &prepare,
                         const std::function<bool()> &work, const std::function<void(const QString &where)> &check)
{
    prepare();
    qint64 took = 0;
    const bool whole = runChild(work, -1, &took);
    QVERIFY2(whole, "the work did not run to its end in a child");
    check(QStringLiteral("a run to its end"));
    if (QTest::currentTestFailed())
        return;
    QRandomGenerator random(seed);
    for (int trial = 0; trial < trials; ++trial) {
        prepare();
        // A little past the whole span too: the last steps of the work are the ones that matter.
        const qint64 after = qint64(random.bounded(double(took) * 1.1));
        const bool ended = runChild(work, after);
        check(QStringLiteral("trial %1, killed after %2 of %3 us%4")
                  .arg(trial)
                  .arg(after)
                  .arg(took)
                  .arg(ended ? QStringLiteral(" (it had ended)") : QString()));
        if (QTest::currentTestFailed())
            return;
    }
}

} // namespace killed
