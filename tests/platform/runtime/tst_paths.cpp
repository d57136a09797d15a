#include "common/test_env.h"
#include "platform/runtime/launcher.h"
#include "platform/runtime/paths.h"

#include <QDir>
#include <QtTest>

class TstPaths : public QObject {
    Q_OBJECT
private slots:
    void helpers_data();
    void helpers();
    void collapse_data();
    void collapse();
    void fileAndDirExist();
    void caseInsensitiveLookup();
    void commandLines_data();
    void commandLines();
};

void TstPaths::helpers_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("bare");
    QTest::addColumn<QString>("ext");
    QTest::addColumn<QString>("parent");
    QTest::newRow("backslashes") << "C:\\PLAN\\USER\\My Plan\\COVER.RTF"
                                 << "COVER.RTF"
                                 << "COVER"
                                 << "RTF"
                                 << "C:\\PLAN\\USER\\My Plan\\";
    QTest::newRow("slashes") << "/data/PLAN/USER/P1/COVER.RTF"
                             << "COVER.RTF"
                             << "COVER"
                             << "RTF"
                             << "/data/PLAN/USER/P1/";
    QTest::newRow("mixed") << "/data\\DOC/x.tar.gz"
                           << "x.tar.gz"
                           << "x"
                           << "tar.gz"
                           << "/data\\DOC/";
    QTest::newRow("first full stop") << "a.b.rtf"
                                     << "a.b.rtf"
                                     << "a"
                                     << "b.rtf"
                                     << "";
    QTest::newRow("dot only") << ".rtf"
                              << ".rtf"
                              << ""
                              << "rtf"
                              << "";
    QTest::newRow("no full stop") << "/DOC/README"
                                  << "README"
                                  << "README"
                                  << "README"
                                  << "/DOC/";
    QTest::newRow("ends in full stop") << "/DOC/name."
                                       << "name."
                                       << "name"
                                       << ""
                                       << "/DOC/";
    QTest::newRow("ends in separator") << "/DOC/"
                                       << ""
                                       << ""
                                       << ""
                                       << "/DOC/";
    QTest::newRow("empty") << ""
                           << ""
                           << ""
                           << ""
                           << "";
}

void TstPaths::helpers()
{
    QFETCH(QString, path);
    QFETCH(QString, name);
    QFETCH(QString, bare);
    QFETCH(QString, ext);
    QFETCH(QString, parent);
    QCOMPARE(rt::getFileName(path, true), name);
    QCOMPARE(rt::getFileName(path, false), bare);
    QCOMPARE(rt::getExtension(path), ext);
    QCOMPARE(rt::parentDir(path), parent);
}

void TstPaths::collapse_data()
{
    QTest::addColumn<QString>("in");
    QTest::addColumn<QString>("out");
    QTest::newRow("double") << "C:\\\\PLAN\\\\X"
                            << "C:\\PLAN\\X";
    QTest::newRow("triple") << "a\\\\\\b"
                            << "a\\b";
    QTest::newRow("network") << "\\\\server\\share"
                             << "\\server\\share";
    QTest::newRow("slashes") << "/data//TEMP//"
                             << "/data/TEMP/";
    QTest::newRow("none") << "/a/b"
                          << "/a/b";
}

void TstPaths::collapse()
{
    QFETCH(QString, in);
    QFETCH(QString, out);
    rt::collapseBackslashes(in);
    QCOMPARE(in, out);
}

void TstPaths::fileAndDirExist()
{
    TestEnv env;
    const QString empty = env.writeFile(QStringLiteral("empty.rtf"), QByteArray());
    QVERIFY(rt::fileExists(empty));
    QVERIFY(!rt::fileExists(env.root()));
    QVERIFY(!rt::fileExists(QString()));
    QVERIFY(!rt::fileExists(env.root() + QStringLiteral("/missing")));
    QVERIFY(rt::dirExists(env.root()));
    QVERIFY(!rt::dirExists(empty));
    QVERIFY(!rt::dirExists(QString()));
}

void TstPaths::caseInsensitiveLookup()
{
    TestEnv env;
    const QString real = env.writeFile(QStringLiteral("data/DOC/CoverI.rtf"), "x");
    QCOMPARE(rt::resolveCase(env.root() + QStringLiteral("/data/DOC/COVERI.RTF")), real);
    QCOMPARE(rt::resolveCase(env.root() + QStringLiteral("/DATA/doc/coveri.rtf")), real);
    QCOMPARE(rt::resolveCase(real), real);
    const QString missing = env.root() + QStringLiteral("/data/DOC/NOPE.RTF");
    QCOMPARE(rt::resolveCase(missing), missing);
    // Two spellings of one file compare equal once canonical.
    QCOMPARE(rt::canonicalPath(env.root() + QStringLiteral("/data/./DOC/COVERI.RTF")), rt::canonicalPath(real));
    QCOMPARE(rt::canonicalPath(env.root() + QStringLiteral("\\data\\DOC\\coveri.rtf")), rt::canonicalPath(real));
}

void TstPaths::commandLines_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QStringList>("parts");
    QTest::newRow("plain") << "libreoffice --writer" << QStringList{"libreoffice", "--writer"};
    QTest::newRow("quoted program") << "\"/opt/my app/run\" -n" << QStringList{"/opt/my app/run", "-n"};
    QTest::newRow("no expansion") << "ed $HOME;rm" << QStringList{"ed", "$HOME;rm"};
    QTest::newRow("empty quotes kept") << "prog \"\"" << QStringList{"prog", ""};
    QTest::newRow("empty") << "" << QStringList{};
}

void TstPaths::commandLines()
{
    QFETCH(QString, line);
    QFETCH(QStringList, parts);
    QCOMPARE(rt::splitCommandLine(line), parts);
}

QTEST_MAIN(TstPaths)
#include "tst_paths.moc"
