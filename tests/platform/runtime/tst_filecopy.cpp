#include "common/test_env.h"
#include "platform/runtime/filecopy.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtTest>

class TstFileCopy : public QObject {
    Q_OBJECT
private slots:
    void replaces();
    void failureKeepsTheTarget_data();
    void failureKeepsTheTarget();
};

void TstFileCopy::replaces()
{
    TestEnv env;
    const QString from = env.writeFile("from/COVER.RTF", "new");
    const QString to = env.writeFile("to/COVER.RTF", "old");
    const QDateTime dated(QDate(2020, 5, 6), QTime(7, 8, 9));
    {
        QFile f(from);
        QVERIFY(f.open(QIODevice::ReadWrite));
        QVERIFY(f.setFileTime(dated, QFileDevice::FileModificationTime));
        f.setPermissions(QFileDevice::ReadOwner); // a read-only template
    }
    QString error;
    QVERIFY(rt::copyFileOver(from, to, &error));
    QCOMPARE(readAll(to), QByteArray("new"));
    QVERIFY(QFileInfo(to).permissions() & QFileDevice::WriteOwner);
    QVERIFY(QFileInfo(to).lastModified() != dated);
    QVERIFY(rt::copyFileOver(from, env.root() + "/to/NEW.RTF", &error, rt::CopyTime::Source));
    QCOMPARE(QFileInfo(env.root() + "/to/NEW.RTF").lastModified(), dated);
    QCOMPARE(QDir(env.root() + "/to").entryList(QDir::Files | QDir::Hidden), (QStringList{"COVER.RTF", "NEW.RTF"}));
}

void TstFileCopy::failureKeepsTheTarget_data()
{
    QTest::addColumn<QString>("from"); // relative to the test folder
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("error");
    QTest::newRow("missing source") << "from/MISSING.RTF"
                                    << "to/COVER.RTF"
                                    << "cannot read ";
    QTest::newRow("source is a folder") << "from"
                                        << "to/COVER.RTF"
                                        << "cannot read ";
    QTest::newRow("target is a folder") << "from/COVER.RTF"
                                        << "to/SUB"
                                        << "cannot replace ";
    QTest::newRow("target folder missing") << "from/COVER.RTF"
                                           << "gone/COVER.RTF"
                                           << "cannot write ";
}

void TstFileCopy::failureKeepsTheTarget()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QString, error);
    TestEnv env;
    env.writeFile("from/COVER.RTF", "new");
    env.writeFile("to/COVER.RTF", "old");
    env.writeFile("to/SUB/inside", "kept");
    QString why;
    QVERIFY(!rt::copyFileOver(env.root() + "/" + from, env.root() + "/" + to, &why));
    QVERIFY2(why.startsWith(error), qPrintable(why));
    QCOMPARE(readAll(env.root() + "/to/COVER.RTF"), QByteArray("old"));
    QCOMPARE(readAll(env.root() + "/to/SUB/inside"), QByteArray("kept"));
    QCOMPARE(QDir(env.root() + "/to").entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             (QStringList{"COVER.RTF", "SUB"}));
    QVERIFY(!QFileInfo::exists(env.root() + "/gone"));
}

QTEST_GUILESS_MAIN(TstFileCopy)
#include "tst_filecopy.moc"
