#include "common/test_env.h"
#include "platform/runtime/folders.h"

#include <QDir>
#include <QtTest>

class TstFolders : public QObject {
    Q_OBJECT
private slots:
    void writeCheck_data();
    void writeCheck();
};

void TstFolders::writeCheck_data()
{
    QTest::addColumn<QString>("folder"); // under the test's folder, or absolute
    QTest::addColumn<bool>("ok");
    QTest::newRow("writable folder") << "plans" << true;
    QTest::newRow("missing folder") << "no/such/folder" << false;
    QTest::newRow("no file may be made there, whoever asks") << "/proc" << false;
}

void TstFolders::writeCheck()
{
    QFETCH(QString, folder);
    QFETCH(bool, ok);
    TestEnv env;
    const QString dir = folder.startsWith(QLatin1Char('/')) ? folder : env.root() + QLatin1Char('/') + folder;
    if (ok)
        QVERIFY(QDir().mkpath(dir));
    const QStringList before = QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    const rt::WriteCheck check = rt::checkWritable(dir);
    QCOMPARE(check.ok, ok);
    QVERIFY(!check.diskFull);
    QCOMPARE(check.reason.isEmpty(), ok);
    // The probe leaves nothing behind (where one could be made: /proc's listing changes by itself).
    if (ok)
        QCOMPARE(QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), before);
}

QTEST_GUILESS_MAIN(TstFolders)
#include "tst_folders.moc"
