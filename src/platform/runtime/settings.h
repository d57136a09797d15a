#pragma once
// The per-user settings store: values addressed by application, section and key, all text.
// It lives in the settings folder as one profile file per application.

#include <QString>

namespace rt {
QString getSetting(const QString &app, const QString &section, const QString &key,
                   const QString &defaultValue = QString());
bool saveSetting(const QString &app, const QString &section, const QString &key, const QString &value);
// The file behind an application's store.
QString settingsFilePath(const QString &app);
} // namespace rt
