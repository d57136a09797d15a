/*
 * Stores per-user settings as one Verbatim profile file per application, named after the
 * lower-cased application name, in the folder that windowsDirectory returns. Reads go through the
 * shared cache of readProfileFile. Writes create the folder, load the file afresh, set the key and
 * save it.
 */
#include "settings.h"

#include "folders.h"
#include "profile.h"

#include <QDir>

namespace rt {

QString settingsFilePath(const QString &app)
{
    return windowsDirectory() + QLatin1Char('/') + app.toLower() + QStringLiteral("-user.ini");
}

QString getSetting(const QString &app, const QString &section, const QString &key, const QString &defaultValue)
{
    const std::shared_ptr<const ProfileFile> f = readProfileFile(settingsFilePath(app), ProfileFile::Verbatim);
    return f ? f->value(section, key, defaultValue) : defaultValue;
}

bool saveSetting(const QString &app, const QString &section, const QString &key, const QString &value)
{
    QDir().mkpath(windowsDirectory());
    ProfileFile f(settingsFilePath(app), ProfileFile::Verbatim);
    if (!f.load())
        return false;
    f.setValue(section, key, value);
    return f.save();
}

} // namespace rt
