#include "test_env.h"

#include "common/scripted_prompter.h"
#include "platform/runtime/folders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

TestEnv::TestEnv()
{
    installRefusingPrompter();
    QDir().mkpath(windir());
    QDir().mkpath(dataDir());
    rt::setWindowsDirectoryForTests(windir());
}

TestEnv::~TestEnv()
{
    rt::setWindowsDirectoryForTests(QString());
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
