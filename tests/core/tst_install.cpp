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
    void repairAddsWhatIsMissing();
    void repairLeavesADamagedDatabase();
    void generatedImageLaidOver();
    void programsAndTopFiles();
    void changedLibraryPutBack();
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
    // A user's data is never overwritten: a second install leaves the plans as they are; the
    // library is the installation's, and the one it replaces is kept.
    env.writeFile("data/quorvin/PLAN/USER/Mine/COVER.RTF", "my work");
    env.writeFile("image/DOC/COVER.RTF", "{\\rtf1 new cover}");
    QVERIFY(core::installDataDirectory(image, data, &message));
    QCOMPARE(readAll(data + "/PLAN/USER/Mine/COVER.RTF"), QByteArray("my work"));
    QCOMPARE(readAll(data + "/DOC/COVER.RTF"), QByteArray("{\\rtf1 new cover}"));
    QCOMPARE(readAll(data + "/DOC/COVER (changed copy).RTF"), QByteArray("{\\rtf1 cover}"));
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

// An installation run on a data directory that exists adds what is missing (a newer image brings
// new library documents; a lost database or folder comes back) and never replaces or removes
// anything.
void TstInstall::repairAddsWhatIsMissing()
{
    TestEnv env;
    const QString image = env.root() + "/image";
    const QString data = env.root() + "/data/quorvin";
    env.writeFile("image/DOC/COVER.RTF", "{\\rtf1 cover}");
    env.writeFile("image/DOC/LOWER.RTF", "{\\rtf1 lower}");
    QString message;
    QVERIFY(core::installDataDirectory(image, data, &message));
    // The user's own changes, a file kept in other letters, and what got lost.
    env.writeFile("data/quorvin/PLAN/USER/Mine/COVER.RTF", "my work");
    env.writeFile("data/quorvin/DOC/COVER.RTF", "my own cover");
    QFile::rename(data + "/DOC/LOWER.RTF", data + "/DOC/lower.rtf");
    QVERIFY(QFile::remove(data + "/QUORVIN.MDB"));
    QVERIFY(QDir(data + "/TEMP").removeRecursively());
    // A newer image.
    env.writeFile("image/DOC/COVER.RTF", "{\\rtf1 new cover}");
    env.writeFile("image/DOC/NEW.RTF", "{\\rtf1 new}");
    env.writeFile("image/DOC/pictures/LOGO.BMP", "BM");
    QVERIFY(core::installDataDirectory(image, data, &message));
    QCOMPARE(message, "Repaired " + data +
                          ". Added:\n"
                          "  the folder TEMP\n"
                          "  the database QUORVIN.MDB\n"
                          "  DOC/NEW.RTF\n"
                          "  DOC/pictures/LOGO.BMP\n"
                          "Put back the installation's copy of these library files, which had been changed (each "
                          "changed copy is kept beside it):\n"
                          "  DOC/COVER.RTF, kept as DOC/COVER (changed copy).RTF");
    QCOMPARE(readAll(data + "/DOC/NEW.RTF"), QByteArray("{\\rtf1 new}"));
    QCOMPARE(readAll(data + "/DOC/pictures/LOGO.BMP"), QByteArray("BM"));
    QCOMPARE(readAll(data + "/DOC/COVER.RTF"), QByteArray("{\\rtf1 new cover}"));
    QCOMPARE(readAll(data + "/DOC/COVER (changed copy).RTF"), QByteArray("my own cover"));
    QCOMPARE(readAll(data + "/DOC/lower.rtf"), QByteArray("{\\rtf1 lower}"));
    QVERIFY(!QFile::exists(data + "/DOC/LOWER.RTF"));
    QCOMPARE(readAll(data + "/PLAN/USER/Mine/COVER.RTF"), QByteArray("my work"));
    QVERIFY(QDir(data + "/TEMP").exists());
    db::Database d;
    d.open(data + "/QUORVIN.MDB");
    QVERIFY(d.scalar("select count(*) from file where index_nb > 0").toInt() >= 35);
    d.close();
    // Nothing left to add.
    QVERIFY(core::installDataDirectory(image, data, &message));
    QCOMPARE(message, data + " has everything the installation brings; nothing was added.");
}

// Library files changed in the data directory (an example, a template, instructions) are put back from the
// installation; each changed copy is kept beside it, and the step says what it did. Files the installation does not
// bring stay.
void TstInstall::changedLibraryPutBack()
{
    TestEnv env;
    const QString image = env.root() + "/image";
    const QString data = env.root() + "/data/quorvin";
    const QStringList library{"DOC/COVER.RTF", "DOC/COVERE.RTF", "DOC/COVERI.RTF", "DOC/INSUPE.VTS"};
    for (const QString &f : library)
        env.writeFile("image/" + f, "installed " + f.toUtf8());
    env.writeFile("image/COAInstructions.htm", "help");
    QString message;
    QVERIFY(core::installDataDirectory(image, data, &message));
    env.writeFile("data/quorvin/DOC/COVERE.RTF", "the user's cover");
    env.writeFile("data/quorvin/DOC/COVER.RTF", "the user's template");
    env.writeFile("data/quorvin/DOC/COVERI.RTF", "the user's instructions");
    env.writeFile("data/quorvin/COAInstructions.htm", "changed help");
    env.writeFile("data/quorvin/DOC/MINE.RTF", "the user's own");
    QVERIFY(core::installDataDirectory(image, data, &message));
    QVERIFY2(message.startsWith("Repaired " + data + ".\nPut back the installation's copy of these library files"),
             qPrintable(message));
    for (const char *line : {"  DOC/COVER.RTF, kept as DOC/COVER (changed copy).RTF",
                             "  DOC/COVERE.RTF, kept as DOC/COVERE (changed copy).RTF",
                             "  DOC/COVERI.RTF, kept as DOC/COVERI (changed copy).RTF"})
        QVERIFY2(message.contains(QLatin1String(line)), line);
    QVERIFY(!message.contains("INSUPE"));
    for (const QString &f : library)
        QCOMPARE(readAll(data + "/" + f), "installed " + f.toUtf8());
    QCOMPARE(readAll(data + "/DOC/COVERE (changed copy).RTF"), QByteArray("the user's cover"));
    QCOMPARE(readAll(data + "/DOC/COVER (changed copy).RTF"), QByteArray("the user's template"));
    QCOMPARE(readAll(data + "/DOC/COVERI (changed copy).RTF"), QByteArray("the user's instructions"));
    // The help page beside the library is the user's to edit.
    QCOMPARE(readAll(data + "/COAInstructions.htm"), QByteArray("changed help"));
    QCOMPARE(readAll(data + "/DOC/MINE.RTF"), QByteArray("the user's own"));
    // Once more: nothing to do. Changed again: the first changed copy stays, the second is numbered.
    QVERIFY(core::installDataDirectory(image, data, &message));
    QCOMPARE(message, data + " has everything the installation brings; nothing was added.");
    env.writeFile("data/quorvin/DOC/COVERE.RTF", "changed again");
    QVERIFY(core::installDataDirectory(image, data, &message));
    QVERIFY(message.endsWith("  DOC/COVERE.RTF, kept as DOC/COVERE (changed copy 2).RTF"));
    QCOMPARE(readAll(data + "/DOC/COVERE (changed copy).RTF"), QByteArray("the user's cover"));
    QCOMPARE(readAll(data + "/DOC/COVERE (changed copy 2).RTF"), QByteArray("changed again"));
}

void TstInstall::programsAndTopFiles()
{
    TestEnv env;
    const QString image = env.root() + "/image";
    const QString data = env.root() + "/data/quorvin";
    env.writeFile("image/DOC/COVER.RTF", "{\\rtf1 cover}");
    env.writeFile("image/COAInstructions.htm", "<html>help</html>");
    env.writeFile("image/db/schema.sql", "not for the data directory");
    env.writeFile("build/amort", "program 1");
    QFile::setPermissions(env.root() + "/build/amort",
                          QFile::permissions(env.root() + "/build/amort") | QFileDevice::ExeOwner);
    const QStringList programs{env.root() + "/build/amort"};
    QString message;
    QVERIFY(core::installDataDirectory(image, data, &message, programs));
    QCOMPARE(readAll(data + "/COAInstructions.htm"), QByteArray("<html>help</html>"));
    QCOMPARE(readAll(data + "/amort"), QByteArray("program 1"));
    QVERIFY(QFileInfo(data + "/amort").isExecutable());
    QVERIFY(!QFileInfo::exists(data + "/db") && !QFileInfo::exists(data + "/schema.sql"));

    // A data directory from before: the page and the program are added; a user's edit of the
    // page stays; a newer build of the program replaces the old one.
    QVERIFY(QFile::remove(data + "/COAInstructions.htm"));
    QVERIFY(QFile::remove(data + "/amort"));
    QVERIFY(core::installDataDirectory(image, data, &message, programs));
    QCOMPARE(message, "Repaired " + data + ". Added:\n  COAInstructions.htm\n  amort");
    env.writeFile("data/quorvin/COAInstructions.htm", "edited");
    env.writeFile("build/amort", "program 2");
    QVERIFY(core::installDataDirectory(image, data, &message, programs));
    QCOMPARE(message, "Repaired " + data + ". Added:\n  amort (a newer build)");
    QCOMPARE(readAll(data + "/amort"), QByteArray("program 2"));
    QVERIFY(QFileInfo(data + "/amort").isExecutable());
    QCOMPARE(readAll(data + "/COAInstructions.htm"), QByteArray("edited"));
    QVERIFY(core::installDataDirectory(image, data, &message, programs));
    QCOMPARE(message, data + " has everything the installation brings; nothing was added.");

    // A program that was never built is said so, and nothing is half-copied.
    QVERIFY(!core::installDataDirectory(image, data, &message, {env.root() + "/build/missing"}));
    QVERIFY(message.contains("was not found"));
}

void TstInstall::repairLeavesADamagedDatabase()
{
    TestEnv env;
    const QString data = env.root() + "/data/quorvin";
    QString message;
    QVERIFY(core::installDataDirectory(QString(), data, &message));
    writeAll(data + "/QUORVIN.MDB", "not a database");
    QVERIFY(QDir(data + "/TEMP").removeRecursively());
    QVERIFY(!core::installDataDirectory(QString(), data, &message));
    QCOMPARE(message, "Repaired " + data +
                          ". Added:\n"
                          "  the folder TEMP\n"
                          "The database " +
                          data +
                          "/QUORVIN.MDB is damaged or is not a database file.  It is left as it is: move it aside "
                          "and run the installation again to create a new, empty one.");
    QCOMPARE(readAll(data + "/QUORVIN.MDB"), QByteArray("not a database"));
}

// The workbooks the build makes come from a second image: a first install takes both images, a
// repair adds a generated file that went missing, and a name both images hold comes from the first.
void TstInstall::generatedImageLaidOver()
{
    TestEnv env;
    const QStringList images{env.root() + "/image", env.root() + "/built"};
    const QString data = env.root() + "/data/quorvin";
    env.writeFile("image/DOC/COVER.RTF", "{\\rtf1 cover}");
    env.writeFile("built/DOC/LINKED.VTS", "linked");
    env.writeFile("built/DOC/COVER.RTF", "not this one");
    QString message;
    QVERIFY(core::installDataDirectory(images, data, &message));
    QCOMPARE(readAll(data + "/DOC/LINKED.VTS"), QByteArray("linked"));
    QCOMPARE(readAll(data + "/DOC/COVER.RTF"), QByteArray("{\\rtf1 cover}"));
    QVERIFY(QFile::remove(data + "/DOC/LINKED.VTS"));
    env.writeFile("built/DOC/PROFORM.XLS", "proform");
    QVERIFY(core::installDataDirectory(images, data, &message));
    QCOMPARE(message, "Repaired " + data + ". Added:\n  DOC/LINKED.VTS\n  DOC/PROFORM.XLS");
}

QTEST_GUILESS_MAIN(TstInstall)
#include "tst_install.moc"
