/*
 * Exercises the INI-style profile reader and writer: looking up a key in a section, rewriting
 * values without disturbing other lines, reading numbers and truth values from text, keeping
 * per-user settings, and sharing one parsed copy of a file until it changes on disk. Most slots
 * write a file into a TestEnv folder, then call the free functions that take a path, or an
 * rt::ProfileFile loaded from it, and compare what reads back. Files over the size limit are
 * refused for both reading and writing.
 */
#include "common/test_env.h"
#include "platform/runtime/profile.h"
#include "platform/runtime/settings.h"

#include <QFile>
#include <QRegularExpression>
#include <QtTest>

class TstProfile : public QObject {
    Q_OBJECT
private slots:
    void reads_data();
    void reads();
    void writesKeepOtherLines();
    void writtenFileReadsAsWritten_data();
    void writtenFileReadsAsWritten();
    void longValueIsCut();
    void missingFileReadsDefaultAndWriteCreatesIt();
    void numbers_data();
    void numbers();
    void truth_data();
    void truth();
    void perUserSettings();
    void readOnceUntilChanged();
    void absurdSizeIsNotRead();
};

void TstProfile::reads_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("expected");
    // The first section ends its lines with CR LF and the second with LF alone, so every row also
    // checks that both endings split lines; singleUser's value carries blanks on both sides.
    const QByteArray ini = "[quorvin]\r\nmaindir=/data/q\r\nsingleUser = Yes \r\n; note=1\r\n"
                           "[Options]\nuseMaster= 1\nquoted=\"a b\"\nempty=\n";
    const struct {
        const char *row, *section, *key, *expected;
    } rows[] = {
        {"plain", "quorvin", "maindir", "/data/q"},
        {"section case", "QUORVIN", "maindir", "/data/q"},
        {"key case", "quorvin", "MAINDIR", "/data/q"},
        {"blanks trimmed", "quorvin", "singleuser", "Yes"},
        {"comment is no key", "quorvin", "; note", "<default>"},
        {"leading blank value", "options", "useMaster", "1"},
        {"quotes stripped", "options", "quoted", "a b"},
        {"empty value", "options", "empty", ""},
        {"missing key", "options", "nothing", "<default>"},
        {"missing section", "nowhere", "maindir", "<default>"},
        {"key in other section", "options", "maindir", "<default>"},
    };
    for (const auto &r : rows)
        QTest::newRow(r.row) << ini << r.section << r.key << r.expected;
}

void TstProfile::reads()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, expected);
    TestEnv env;
    const QString path = env.writeFile(QStringLiteral("QUORVIN.INI"), file);
    // "<default>" marks the rows where the key is not found, while a key with an empty value
    // returns the empty string rather than the default.
    QCOMPARE(rt::getPrivateProfileString(section, key, QStringLiteral("<default>"), path), expected);
}

void TstProfile::writesKeepOtherLines()
{
    TestEnv env;
    const QString path =
        env.writeFile(QStringLiteral("a.ini"), "; top comment\n[quorvin]\nmaindir=/x\n\n[options]\nuseMaster= 0\n");
    // The key is matched without regard to case, and its line is rewritten with the key as spelled
    // in this call, keeping the value's leading blank. A new key goes after the section's last
    // key, above the blank line before the next section, and a new section is added at the end
    // after a blank line.
    QVERIFY(rt::writePrivateProfileString(QStringLiteral("OPTIONS"), QStringLiteral("USEMASTER"), QStringLiteral(" 1"),
                                          path));
    QVERIFY(rt::writePrivateProfileString(QStringLiteral("quorvin"), QStringLiteral("planCount"), QStringLiteral(" 3"),
                                          path));
    QVERIFY(rt::writePrivateProfileString(QStringLiteral("new"), QStringLiteral("k"), QStringLiteral("v"), path));
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(f.readAll());
    QCOMPARE(text,
             QStringLiteral(
                 "; top comment\n[quorvin]\nmaindir=/x\nplanCount= 3\n\n[options]\nUSEMASTER= 1\n\n[new]\nk=v\n"));
    // profileInt reads the stored " 1" as 1 despite its leading blank.
    QCOMPARE(rt::profileInt(rt::getPrivateProfileString("options", "useMaster", "", path)), qint16(1));
}

// After a run of writes, every key reads from the file in memory as it reads from the saved file
// loaded afresh: what a write changes is found by the next look-up, first names win.
void TstProfile::writtenFileReadsAsWritten_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QStringList>("writes"); // section|key|value
    QTest::addColumn<QByteArray>("saved");
    // A write goes to the first section whose name matches in any case and to the first matching
    // key in it, so "A|j|4" lands in [a] while [A] keeps k=2.
    QTest::newRow("two sections of one name") << QByteArray("[a]\nk=1\n[A]\nk=2\n") << QStringList{"a|k|3", "A|j|4"}
                                              << QByteArray("[a]\nk=3\nj=4\n[A]\nk=2\n");
    QTest::newRow("two keys of one name")
        << QByteArray("[s]\nK=1\nk=2\n") << QStringList{"s|k|3", "S|K|4"} << QByteArray("[s]\nK=4\nk=2\n");
    QTest::newRow("lines before any section")
        << QByteArray("k=0\n[s]\n") << QStringList{"s|k|1"} << QByteArray("k=0\n[s]\nk=1\n");
    // A section named x]y is written as [x]y], which reads back as section x. The write to x
    // therefore lands under it, and the next write to x]y finds no such section and adds a second
    // heading.
    QTest::newRow("heading that reads shorter")
        << QByteArray() << QStringList{"x]y|k|1", "x|j|2", "x]y|k|3"} << QByteArray("[x]y]\nk=1\nj=2\n\n[x]y]\nk=3\n");
    // Writing key a=b gives the line a=b=1, which reads as key a, so the write to a replaces that
    // line.
    QTest::newRow("key holding an equal sign")
        << QByteArray("[s]\n") << QStringList{"s|a=b|1", "s|a|2"} << QByteArray("[s]\na=2\n");
    QTest::newRow("blank lines stay below")
        << QByteArray("[s]\nk=1\n\n\n[t]\n") << QStringList{"s|j|2", "s|k|3", "t|z|1", "s|i|4"}
        << QByteArray("[s]\nk=3\nj=2\ni=4\n\n\n[t]\nz=1\n");
    QTest::newRow("comment is no key") << QByteArray("[s]\n;k=1\n") << QStringList{"s|k|2", "s|;k|3"}
                                       << QByteArray("[s]\n;k=1\nk=2\n;k=3\n");
    // Three hundred writes spread over three sections of 100 keys each; the empty expected bytes
    // skip the byte-for-byte check, leaving only the comparison with a fresh load.
    QTest::newRow("many keys") << QByteArray() << [] {
        QStringList w;
        for (int i = 0; i < 300; ++i)
            w << QStringLiteral("s%1|k%2|%3").arg(i % 3).arg(i % 100).arg(i);
        return w;
    }() << QByteArray();
}

void TstProfile::writtenFileReadsAsWritten()
{
    QFETCH(QByteArray, file);
    QFETCH(QStringList, writes);
    QFETCH(QByteArray, saved);
    TestEnv env;
    const QString path = env.writeFile(QStringLiteral("a.ini"), file);
    rt::ProfileFile ini(path);
    QVERIFY(ini.load());
    QStringList sections{"a", "A", "s", "S", "t", "x", "x]y", "nowhere"}, keys{"k", "K", "j", "a", "a=b", ";k", "z"};
    for (const QString &w : writes) {
        const QStringList parts = w.split(QLatin1Char('|'));
        ini.setValue(parts[0], parts[1], parts[2]);
        // Only names made of word characters are looked up at once, because a name holding ], = or
        // ; is not found again under the same name, as the rows above show.
        static const QRegularExpression plain(QStringLiteral("^\\w+$"));
        if (plain.match(parts[0]).hasMatch() && plain.match(parts[1]).hasMatch())
            QCOMPARE(ini.value(parts[0], parts[1], "<none>"), parts[2]); // found by the next look-up
        sections << parts[0];
        keys << parts[1];
    }
    QVERIFY(ini.save());
    if (!saved.isEmpty()) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), saved);
    }
    rt::ProfileFile fresh(path);
    QVERIFY(fresh.load());
    QCOMPARE(fresh.sections(), ini.sections());
    // Every name written is tried in every section, so a key that ended up in the wrong section
    // shows as a difference between the copy in memory and the one on disk.
    for (const QString &section : std::as_const(sections))
        for (const QString &key : std::as_const(keys))
            QVERIFY2(ini.value(section, key, "<none>") == fresh.value(section, key, "<none>"),
                     qPrintable(section + QLatin1Char('/') + key));
}

void TstProfile::longValueIsCut()
{
    TestEnv env;
    const QString longValue(200, QLatin1Char('x'));
    const QString path = env.writeFile(QStringLiteral("a.ini"), "[quorvin]\nmaindir=" + longValue.toUtf8() + "\n");
    // getPrivateProfileString cuts the 200-character value to 127 characters, while
    // getPrivateProfileStringWhole returns all of it.
    QCOMPARE(rt::getPrivateProfileString("quorvin", "maindir", "", path).size(), 127);
    QCOMPARE(rt::getPrivateProfileStringWhole("quorvin", "maindir", "", path), longValue);
}

void TstProfile::missingFileReadsDefaultAndWriteCreatesIt()
{
    TestEnv env;
    const QString path = env.root() + QStringLiteral("/none.ini");
    QCOMPARE(rt::getPrivateProfileString("quorvin", "maindir", "", path), QString());
    // The write creates the missing file, and the read then trims the leading blank of " 0".
    QVERIFY(rt::writePrivateProfileString("quorvin", "planCount", " 0", path));
    QCOMPARE(rt::getPrivateProfileString("quorvin", "plancount", "", path), QStringLiteral("0"));
    // A folder that cannot be written fails the write instead of pretending.
    QVERIFY(!rt::writePrivateProfileString("quorvin", "x", "1", env.root() + QStringLiteral("/no/such/dir/a.ini")));
}

void TstProfile::numbers_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("expected");
    QTest::newRow("empty") << "" << 0;
    QTest::newRow("no number") << "abc" << 0;
    QTest::newRow("leading blank") << " 1" << 1;
    QTest::newRow("number then words") << "3 recent" << 3;
    // profileInt rounds halves to the even neighbour, reads only the leading number and clamps to
    // the qint16 range, so 40000 gives 32767.
    QTest::newRow("half to even down") << "2.5" << 2;
    QTest::newRow("half to even up") << "3.5" << 4;
    QTest::newRow("negative") << "-7" << -7;
    QTest::newRow("too big is clamped") << "40000" << 32767;
    QTest::newRow("too small is clamped") << "-40000" << -32768;
    QTest::newRow("exponent") << "1e2" << 100;
    QTest::newRow("sign only") << "-" << 0;
}

void TstProfile::numbers()
{
    QFETCH(QString, text);
    QFETCH(int, expected);
    QCOMPARE(int(rt::profileInt(text)), expected);
}

void TstProfile::truth_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("expected"); // -1 = neither
    QTest::newRow("True") << "True" << 1;
    QTest::newRow("false") << "false" << 0;
    QTest::newRow("TRUE") << "TRUE" << 1;
    QTest::newRow("1") << "1" << 1;
    QTest::newRow("0") << "0" << 0;
    // Any nonzero number reads as true and words compare without case; text that is neither gives
    // an empty optional, shown here as -1.
    QTest::newRow("-1") << "-1" << 1;
    QTest::newRow("garbage") << "maybe" << -1;
    QTest::newRow("empty") << "" << -1;
}

void TstProfile::truth()
{
    QFETCH(QString, text);
    QFETCH(int, expected);
    const auto b = rt::toBool(text);
    QCOMPARE(b.has_value() ? int(*b) : -1, expected);
}

void TstProfile::perUserSettings()
{
    TestEnv env;
    // getSetting returns the given default while nothing is saved under the key.
    QCOMPARE(rt::getSetting("quorvin", "settings", "archivecount", "2"), QStringLiteral("2"));
    QVERIFY(rt::saveSetting("quorvin", "settings", "editorpath", "\"/usr/bin/my editor\" --new "));
    QVERIFY(rt::saveSetting("quorvin", "settings", "CAW intro hide", "True"));
    QVERIFY(rt::saveSetting("quorvin", "dialog", "zipdialog", "False"));
    // Values come back verbatim, quotes and trailing blanks included; keys ignore case.
    QCOMPARE(rt::getSetting("quorvin", "settings", "editorpath"), QStringLiteral("\"/usr/bin/my editor\" --new "));
    QCOMPARE(rt::getSetting("quorvin", "Settings", "caw intro hide"), QStringLiteral("True"));
    QCOMPARE(rt::getSetting("quorvin", "dialog", "zipdialog", "True"), QStringLiteral("False"));
    QCOMPARE(rt::getSetting("quorvin", "dialog", "exportdialog", "True"), QStringLiteral("True"));
    // An empty value is stored like any other: the next read gives the empty string, not the
    // default x.
    QVERIFY(rt::saveSetting("quorvin", "settings", "editorpath", ""));
    QCOMPARE(rt::getSetting("quorvin", "settings", "editorpath", "x"), QString());
}

// Look-ups share one reading of the file; a change on disk (another copy wrote it) is read again.
void TstProfile::readOnceUntilChanged()
{
    TestEnv env;
    const QString ini = env.root() + "/QUORVIN.INI";
    env.writeFile("QUORVIN.INI", "[quorvin]\nmaindir=/data/one\n");
    // While the file is unchanged, readProfileFile hands back the same shared object, which the
    // pointer comparison on the next line checks.
    const auto first = rt::readProfileFile(ini, rt::ProfileFile::Classic);
    QVERIFY(first);
    QCOMPARE(rt::readProfileFile(ini, rt::ProfileFile::Classic), first);
    QCOMPARE(rt::getPrivateProfileString("quorvin", "maindir", "", ini), QStringLiteral("/data/one"));
    // Written in place, one byte longer; then through our own atomic write.
    env.writeFile("QUORVIN.INI", "[quorvin]\nmaindir=/data/two2\n");
    // The rewrite is one byte longer, and the look-up sees the change on disk instead of serving
    // the earlier reading.
    QCOMPARE(rt::getPrivateProfileString("quorvin", "maindir", "", ini), QStringLiteral("/data/two2"));
    QVERIFY(rt::writePrivateProfileString("quorvin", "maindir", "/data/3", ini));
    QCOMPARE(rt::getPrivateProfileString("quorvin", "maindir", "", ini), QStringLiteral("/data/3"));
    // Once the file is removed, the look-up falls back to the default rather than keeping the last
    // reading.
    QVERIFY(QFile::remove(ini));
    QCOMPARE(rt::getPrivateProfileString("quorvin", "maindir", "gone", ini), QStringLiteral("gone"));
}

// A settings file far larger than settings take (valid lines, then garbage) is damaged: it is not
// read (defaults come back at once) and never written over.
void TstProfile::absurdSizeIsNotRead()
{
    TestEnv env;
    const QString ini = env.root() + "/QUORVIN.INI";
    // A valid header and key followed by maxProfileFileSize garbage bytes puts the file over the
    // limit by the length of its valid lines.
    const QByteArray bytes = "[quorvin]\nmaindir=/data\n" + QByteArray(rt::maxProfileFileSize, 'g');
    env.writeFile("QUORVIN.INI", bytes);
    QVERIFY(rt::profileFileTooLarge(ini));
    QVERIFY(!rt::readProfileFile(ini, rt::ProfileFile::Classic));
    QCOMPARE(rt::getPrivateProfileString("quorvin", "maindir", "none", ini), QStringLiteral("none"));
    // The write is refused too, and the size compared below shows the damaged file was left as it
    // was.
    QVERIFY(!rt::writePrivateProfileString("quorvin", "maindir", "/other", ini));
    QFile f(ini);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.size(), bytes.size());
}

QTEST_GUILESS_MAIN(TstProfile)
#include "tst_profile.moc"
