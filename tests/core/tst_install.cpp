#include "common/test_env.h"
#include "core/install.h"
#include "platform/db/database.h"
#include "platform/runtime/profile.h"

#include <QDir>
#include <QFile>
#include <QtTest>

class TstInstall : public QObject {
    Q_OBJECT
private slots:
    void firstInstallThenLeftAlone();
    void settingsFileWrittenOnlyWhenMissing();
};

void TstInstall::firstInstallThenLeftAlone()
{
    TestEnv env;
    const QString image = env.root() + "/image";
    env.writeFile("image/DOC/COVER.RTF", "{\\rtf1 cover}");
    const QString data = env.root() + "/data/quorvin";
    QString message;
    QVERIFY(core::installDataDirectory(image, data, &message));
    for (const char *sub :
         {"DOC", "PLAN/MASTER", "PLAN/USER/MASTER", "PLAN/USER/ZIPPED", "BACKUP/MASTER", "BACKUP/USER/MASTER", "TEMP"})
        QVERIFY2(QDir(data + "/" + sub).exists(), sub);
    QVERIFY(QFile::exists(data + "/DOC/COVER.RTF"));
    QVERIFY(!QDir(data + ".installing").exists());
    db::Database d;
    d.open(data + "/QUORVIN.MDB");
    QVERIFY(d.scalar("select count(*) from file where index_nb > 0").toInt() >= 35);
    d.close();
    // A user's data is never overwritten: a second install leaves the folder as it is.
    env.writeFile("data/quorvin/PLAN/USER/Mine/COVER.RTF", "my work");
    env.writeFile("image/DOC/COVER.RTF", "{\\rtf1 new cover}");
    QVERIFY(core::installDataDirectory(image, data, &message));
    QFile mine(data + "/PLAN/USER/Mine/COVER.RTF");
    QVERIFY(mine.open(QIODevice::ReadOnly));
    QCOMPARE(mine.readAll(), QByteArray("my work"));
    QFile doc(data + "/DOC/COVER.RTF");
    QVERIFY(doc.open(QIODevice::ReadOnly));
    QCOMPARE(doc.readAll(), QByteArray("{\\rtf1 cover}"));
    // A file where the folder should be is not taken for a data directory.
    env.writeFile("plain", "x");
    QVERIFY(!core::installDataDirectory(image, env.root() + "/plain", &message));
}

void TstInstall::settingsFileWrittenOnlyWhenMissing()
{
    TestEnv env;
    const QString ini = env.windir() + "/QUORVIN.INI";
    QString message;
    QVERIFY(core::writeDefaultSettingsFile(ini, env.root() + "/data/quorvin/", &message));
    QCOMPARE(rt::getPrivateProfileString("quorvin", "maindir", "", ini), env.root() + "/data/quorvin");
    QCOMPARE(rt::getPrivateProfileString("quorvin", "singleUser", "", ini), QStringLiteral("N"));
    for (const char *key : {"maxRecentPlans", "maxRecentDocuments", "maxRecentWorksheets"})
        QCOMPARE(rt::profileInt(rt::getPrivateProfileString("options", key, "", ini)), qint16(4));
    rt::writePrivateProfileString("quorvin", "singleUser", "Y", ini);
    QVERIFY(core::writeDefaultSettingsFile(ini, "/elsewhere", &message));
    QCOMPARE(rt::getPrivateProfileString("quorvin", "singleUser", "", ini), QStringLiteral("Y"));
    QCOMPARE(rt::getPrivateProfileString("quorvin", "maindir", "", ini), env.root() + "/data/quorvin");
}

QTEST_GUILESS_MAIN(TstInstall)
#include "tst_install.moc"
