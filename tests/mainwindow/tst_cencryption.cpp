// The encryption class: the same call twice gives the input back, chunking and progress as the
// file grows, and its failure reports.

#include "common/scripted_prompter.h"
#include "mainwindow/cencryption.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace mainwindow;

// CEncryption is checked as a cipher that undoes itself: enciphering the result again with the
// same Password gives the input back, for strings through EncryptString and for files through
// EncryptFile. Each case sets Password and, for files, InputFileName and OutputFileName before the
// call. Strings keep their length and files their size. A file is read in chunks, with one
// FileProgress signal at the start and one after each chunk. The output file is replaced whole,
// and failures come out as messages that a ScriptedPrompter checks in order.
class TstCEncryption : public QObject {
    Q_OBJECT
private slots:
    void stringRoundTrip_data();
    void stringRoundTrip();
    void fileRoundTrip_data();
    void fileRoundTrip();
    void outputReplaced();
    void failures();
};

void TstCEncryption::stringRoundTrip_data()
{
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("text");
    const struct {
        const char *tag;
        QString password;
        QString text;
    } rows[] = {
        {"plain", "secret", "A business plan"},
        {"one character password", "k", "xyz"},
        {"beyond Latin", QStringLiteral("pässwörd"), QStringLiteral("Größe € ✓")},
        {"long password", QString(200, QLatin1Char('\xff')), QString(500, QLatin1Char('q'))},
        {"empty text", "", ""},
    };
    for (const auto &r : rows)
        QTest::newRow(r.tag) << r.password << r.text;
}

void TstCEncryption::stringRoundTrip()
{
    QFETCH(QString, password);
    QFETCH(QString, text);
    ScriptedPrompter none;
    CEncryption c;
    c.Password = password;
    const QString once = c.EncryptString(text);
    // The cipher works unit by unit, so the enciphered string is exactly as long as the text, and
    // that includes the empty row.
    QCOMPARE(once.size(), text.size());
    if (!text.isEmpty())
        QVERIFY(once != text);
    // The same call on the enciphered string, with the same password, must give the original back.
    QCOMPARE(c.EncryptString(once), text);
    if (!text.isEmpty()) {
        // A password that differs only by a trailing character must not undo the cipher.
        c.Password = password + QLatin1Char('!');
        QVERIFY(c.EncryptString(once) != text);
    }
    // `none` was given no expectation, so this passes only if no call in the round trip showed a
    // message.
    QVERIFY_PROMPTS(none);
}

void TstCEncryption::fileRoundTrip_data()
{
    QTest::addColumn<int>("size");
    // The count includes the 0 sent before anything is read.
    QTest::addColumn<int>("events"); // FileProgress calls
    QTest::newRow("empty") << 0 << 1;
    QTest::newRow("one byte") << 1 << 2;
    QTest::newRow("32767") << 32767 << 2;
    QTest::newRow("32768, one chunk") << 32768 << 2;
    // The chunk size is 32768. One byte more needs a second chunk: 0, then one event per chunk,
    // gives 3.
    QTest::newRow("32769, two chunks") << 32769 << 3;
    // 100000 bytes fill ceil(100000 / 32768) = 4 chunks, so 1 + 4 = 5 events.
    QTest::newRow("100000") << 100000 << 5;
}

void TstCEncryption::fileRoundTrip()
{
    QFETCH(int, size);
    QFETCH(int, events);
    QTemporaryDir dir;
    QByteArray data(size, Qt::Uninitialized);
    // (i*7+3) & 0xFF steps through all 256 byte values before repeating, so no run of equal bytes
    // hides a cipher that does nothing.
    for (int i = 0; i < size; ++i)
        data[i] = char((i * 7 + 3) & 0xFF);
    QFile in(dir.filePath(QStringLiteral("in.bin")));
    QVERIFY(in.open(QIODevice::WriteOnly));
    in.write(data);
    in.close();
    CEncryption c;
    QList<float> progress;
    connect(&c, &CEncryption::FileProgress, this, [&](float f) { progress << f; });
    c.Password = QStringLiteral("pw");
    c.InputFileName = in.fileName();
    c.OutputFileName = dir.filePath(QStringLiteral("out.bin"));
    c.EncryptFile();
    QCOMPARE(progress.size(), events);
    // Even an empty file reports 0 first. Only a file with bytes reaches 1.
    QCOMPARE(progress.first(), 0.0f);
    if (size > 0)
        QCOMPARE(progress.last(), 1.0f);
    QFile out(c.OutputFileName);
    QVERIFY(out.open(QIODevice::ReadOnly));
    const QByteArray enciphered = out.readAll();
    out.close();
    QCOMPARE(enciphered.size(), size);
    if (size > 0)
        QVERIFY(enciphered != data);
    // The enciphered file becomes the input, and it must come back as the original bytes.
    c.InputFileName = c.OutputFileName;
    c.OutputFileName = dir.filePath(QStringLiteral("back.bin"));
    c.EncryptFile();
    QFile back(c.OutputFileName);
    QVERIFY(back.open(QIODevice::ReadOnly));
    QCOMPARE(back.readAll(), data);
    // A string of the same bytes enciphers the same way as the file.
    if (size == 2) {
        CEncryption s;
        s.Password = QStringLiteral("pw");
        // Two file bytes are packed into one UTF-16 unit, low byte first. With i = 0 and 1 the
        // pattern gives 3 and 10, so the unit is 0x0A03.
        const QString text = QString(QChar(char16_t(quint8(data[0]) | quint8(data[1]) << 8)));
        const QString e = s.EncryptString(text);
        // Only the low byte is compared with the file's first enciphered byte.
        QCOMPARE(quint8(e[0].unicode() & 0xFF), quint8(enciphered[0]));
    }
}

void TstCEncryption::outputReplaced()
{
    QTemporaryDir dir;
    QFile in(dir.filePath(QStringLiteral("in")));
    QVERIFY(in.open(QIODevice::WriteOnly));
    in.write("short");
    in.close();
    QFile old(dir.filePath(QStringLiteral("out")));
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write(QByteArray(1000, 'x'));
    old.close();
    CEncryption c;
    c.Password = QStringLiteral("p");
    c.InputFileName = in.fileName();
    c.OutputFileName = old.fileName();
    c.EncryptFile();
    // The old output held 1000 bytes. After the call it is the 5 bytes of "short", so the file was
    // truncated and not partly overwritten.
    QCOMPARE(QFileInfo(old.fileName()).size(), qint64(5));
}

void TstCEncryption::failures()
{
    QTemporaryDir dir;
    ScriptedPrompter prompts;
    // The expectations are matched in order: the missing input first, then one report from the
    // empty-password string and one from the empty-password file.
    prompts.expect(QStringLiteral("EncryptFile"), QStringLiteral("Error: 53. File not found"))
        .expect(QStringLiteral("EncryptByte"), QStringLiteral("Error: 9. Subscript out of range"))
        .expect(QStringLiteral("EncryptByte"), QStringLiteral("Error: 9. Subscript out of range"));
    CEncryption c;
    c.Password = QStringLiteral("p");
    c.InputFileName = dir.filePath(QStringLiteral("missing"));
    c.OutputFileName = dir.filePath(QStringLiteral("out"));
    // The input file does not exist, which gives the first, "File not found", message.
    c.EncryptFile();
    // An empty password with something to encipher: reported once, then the call ends.
    c.Password.clear();
    QCOMPARE(c.EncryptString(QStringLiteral("abc")), QString());
    QFile in(dir.filePath(QStringLiteral("in")));
    QVERIFY(in.open(QIODevice::WriteOnly));
    in.write(QByteArray(70000, 'a'));
    in.close();
    c.InputFileName = in.fileName();
    // The 70000 bytes span three chunks, yet the empty password is reported only once, by the
    // third expectation.
    c.EncryptFile();
    // With nothing to encipher, the empty password gives an empty result and no message.
    QCOMPARE(c.EncryptString(QString()), QString());
    QVERIFY_PROMPTS(prompts);
}

QTEST_MAIN(TstCEncryption)
#include "tst_cencryption.moc"
