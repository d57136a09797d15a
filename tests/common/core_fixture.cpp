/*
 * Sets up a test's installed data directory and settings file, starts the core on them, and adds
 * plan rows and files. The destructor clears the core state that tests leave behind. The
 * constructor writes what start and makePlan then work on. makePlan builds its paths from
 * core::dirs and writes through core::database() as they stand when it is called.
 */
#include "core_fixture.h"

#include "standin_window.h"

#include "core/ctask.h"
#include "core/globals.h"
#include "core/init.h"
#include "core/install.h"
#include "core/slots.h"
#include "platform/base/clock.h"
#include "platform/db/recordset.h"
#include "platform/runtime/profile.h"

#include <QDir>
#include <QFile>

CoreFixture::CoreFixture(bool singleUser)
{
    installStandInWindows();
    QString message;
    // The same message string is handed to both install steps.
    core::installDataDirectory(QString(), mainDir(), &message);
    core::writeDefaultSettingsFile(iniPath(), mainDir(), &message);
    // Added after the default settings file is in place, into that same file.
    if (singleUser)
        rt::writePrivateProfileString(QStringLiteral("quorvin"), QStringLiteral("singleUser"), QStringLiteral("Y"),
                                      iniPath());
}

CoreFixture::~CoreFixture()
{
    // The tasks are deleted, then the list is emptied, so it holds no pointers to deleted objects
    // once windows are destroyed and globals are reset.
    qDeleteAll(core::externalTasks);
    core::externalTasks.clear();
    core::destroyAllWindows();
    core::resetGlobals();
}

QString CoreFixture::iniPath() const
{
    return windir() + QStringLiteral("/QUORVIN.INI");
}

bool CoreFixture::start()
{
    // Globals are reset first, so state left by an earlier start in the same fixture does not
    // carry over into initApp.
    core::resetGlobals();
    return core::initApp();
}

QString CoreFixture::makePlan(const QString &user, const QString &plan, const QStringList &files, bool linked,
                              bool newbiz)
{
    // For user "ann" and plan "p1" this gives planRoot + "ann/p1/", with a trailing slash so file
    // names can be appended directly.
    const QString dir = core::dirs.planRoot + user + QLatin1Char('/') + plan + QLatin1Char('/');
    // mkpath also makes the plan folder itself, as the parent of archive.
    QDir().mkpath(dir + QStringLiteral("archive"));
    QDir().mkpath(core::dirs.backupRoot + user + QLatin1Char('/') + plan);
    auto rs = db::Recordset::select(core::database(), QStringLiteral("plan"));
    rs.addNew();
    rs.setField(QStringLiteral("username_tx"), user);
    rs.setField(QStringLiteral("plan_tx"), plan);
    rs.setField(QStringLiteral("create_dt"), rt::now());
    rs.setField(QStringLiteral("desc_tx"), QStringLiteral("test plan"));
    rs.setField(QStringLiteral("linked"), linked);
    rs.setField(QStringLiteral("newbiz"), newbiz);
    rs.update();
    // Each file gets the bytes "content of " plus its name, and a checklist row; a file that
    // cannot be opened is not written, but its row is still added.
    for (const QString &f : files) {
        QFile file(dir + f);
        if (file.open(QIODevice::WriteOnly))
            file.write("content of " + f.toUtf8());
        auto cl = db::Recordset::select(core::database(), QStringLiteral("checklist"));
        cl.addNew();
        cl.setField(QStringLiteral("username_tx"), user);
        cl.setField(QStringLiteral("plan_tx"), plan);
        cl.setField(QStringLiteral("filename_tx"), f);
        cl.setField(QStringLiteral("start_dt"), rt::now());
        cl.update();
    }
    // The returned path keeps its trailing slash.
    return dir;
}
