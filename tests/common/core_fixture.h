#pragma once
// An installed data directory and settings file in a temporary folder, with helpers to start the
// core on it. Each test function makes its own; when it goes, it forgets the external programs,
// closes the windows, resets the core's state and lets the clock run again.

#include "common/test_env.h"

#include <QDateTime>
#include <QString>
#include <optional>

class CoreFixture : public TestEnv {
public:
    // Installs the data directory and writes QUORVIN.INI (single-user when asked).
    explicit CoreFixture(bool singleUser = true);
    ~CoreFixture();
    QString iniPath() const;
    QString mainDir() const { return dataDir() + QStringLiteral("/quorvin"); }
    // Runs initApp; false when it failed.
    bool start();
    // A plan folder with a plan row (and optionally checklist rows for the files written into it).
    QString makePlan(const QString &user, const QString &plan, const QStringList &files = {}, bool linked = false,
                     bool newbiz = true);
    // Stops the clock at `now` until the next call or until the fixture goes.
    void setNow(const QDateTime &now) { m_clock.emplace(now); }

private:
    std::optional<guards::FixedClock> m_clock;
};
