/*
 * Checks the path helpers used at run time against tables of inputs. The helpers split a name into
 * file name, bare name, extension and parent folder, collapse doubled separators, test for files
 * and folders, find the on-disk spelling of a path given in any letter case, and split a command
 * line into program and arguments. Each data-driven slot pairs a _data function that builds named
 * rows with a body that fetches the columns and compares each helper's result.
 */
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
    const struct {
        // The extension starts after the first full stop, so "a.b.rtf" gives bare name "a" and
        // extension "b.rtf". A name with no full stop returns the whole name as its extension. The
        // parent keeps its trailing separator, whichever kind ends it.
        const char *row, *path, *name, *bare, *ext, *parent;
    } rows[] = {
        {"backslashes", "C:\\PLAN\\USER\\My Plan\\COVER.RTF", "COVER.RTF", "COVER", "RTF", "C:\\PLAN\\USER\\My Plan\\"},
        {"slashes", "/data/PLAN/USER/P1/COVER.RTF", "COVER.RTF", "COVER", "RTF", "/data/PLAN/USER/P1/"},
        {"mixed", "/data\\DOC/x.tar.gz", "x.tar.gz", "x", "tar.gz", "/data\\DOC/"},
        {"first full stop", "a.b.rtf", "a.b.rtf", "a", "b.rtf", ""},
        {"dot only", ".rtf", ".rtf", "", "rtf", ""},
        {"no full stop", "/DOC/README", "README", "README", "README", "/DOC/"},
        {"ends in full stop", "/DOC/name.", "name.", "name", "", "/DOC/"},
        {"ends in separator", "/DOC/", "", "", "", "/DOC/"},
        {"empty", "", "", "", "", ""},
    };
    for (const auto &r : rows)
        QTest::newRow(r.row) << r.path << r.name << r.bare << r.ext << r.parent;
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
    const struct {
        // Every run of two or more of the same separator becomes one, and the leading pair of a
        // network name is collapsed as well.
        const char *row, *in, *out;
    } rows[] = {
        {"double", "C:\\\\PLAN\\\\X", "C:\\PLAN\\X"},
        {"triple", "a\\\\\\b", "a\\b"},
        {"network", "\\\\server\\share", "\\server\\share"},
        {"slashes", "/data//TEMP//", "/data/TEMP/"},
        {"none", "/a/b", "/a/b"},
    };
    for (const auto &r : rows)
        QTest::newRow(r.row) << r.in << r.out;
}

void TstPaths::collapse()
{
    QFETCH(QString, in);
    QFETCH(QString, out);
    // collapseBackslashes edits its argument in place, so the fetched input itself is what gets
    // compared.
    rt::collapseBackslashes(in);
    QCOMPARE(in, out);
}

void TstPaths::fileAndDirExist()
{
    TestEnv env;
    const QString empty = env.writeFile(QStringLiteral("empty.rtf"), QByteArray());
    // An empty file still counts as a file, while a folder, an empty path and a missing name do
    // not; dirExists below answers the other way for the folder and the file.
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
    // resolveCase returns the spelling found on disk whatever the letter case of each part of the
    // path; a path with no match comes back exactly as given.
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
    // Double quotes group a part that holds blanks, $ and ; stay plain text with no shell
    // expansion, an empty quoted part is kept as an empty argument, and an empty line gives no
    // parts.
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
