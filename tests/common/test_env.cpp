/*
 * Gives each test a temporary root with windir and data folders. It installs the refusing prompter
 * and points the settings folder at windir through a SettingsFolder guard held in an optional. The
 * free helpers read and write test files.
 */
#include "test_env.h"

#include "common/scripted_prompter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtTest>

TestEnv::TestEnv()
{
    installRefusingPrompter();
    QDir().mkpath(windir());
    QDir().mkpath(dataDir());
    // Emplaced after the folders exist; when TestEnv goes, the guard puts back the previous
    // settings folder.
    m_settings.emplace(windir());
}

QString TestEnv::writeFile(const QString &relative, const QByteArray &bytes) const
{
    const QString path = m_dir.path() + QLatin1Char('/') + relative;
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(bytes);
    return path;
}

QString fixturePath(const QString &relative)
{
    return QStringLiteral(QUORVIN_TESTS_DIR "/fixtures/") + relative;
}

QByteArray readAll(const QString &path)
{
    QFile f(path);
    // The marker lets a missing file compare differently from an empty one.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

void writeAll(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    // A failed open records the failure and returns from writeAll only, so the calling test should
    // check QTest::currentTestFailed().
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}
