#pragma once
// A throw-away settings folder and data directory for one test.

#include "common/seam_guards.h"

#include <QString>
#include <QTemporaryDir>
#include <optional>

class TestEnv {
public:
    TestEnv(); // points the settings folder at a fresh temporary folder until it goes
    QString root() const { return m_dir.path(); }
    QString windir() const { return m_dir.path() + QStringLiteral("/windir"); }
    QString dataDir() const { return m_dir.path() + QStringLiteral("/data"); }
    // Writes a file (making its folders); returns its path.
    QString writeFile(const QString &relative, const QByteArray &bytes) const;

private:
    QTemporaryDir m_dir;
    std::optional<guards::SettingsFolder> m_settings;
};

// The bytes of a file, or "<missing>" when it cannot be read.
QByteArray readAll(const QString &path);
// Writes a file, making its folders; a failure fails the running test.
void writeAll(const QString &path, const QByteArray &bytes);

// Path of a file under tests/fixtures.
QString fixturePath(const QString &relative);
