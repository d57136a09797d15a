// The zip bindings: archives that standard tools accept, jobs that carry nothing over from the ones
// before, and extraction that puts nothing anywhere but plain files by bare name into the
// extraction folder.
#include "platform/zip/vbunzbas.h"
#include "platform/zip/vbzipbas.h"
#include "platform/zip/zipprompts.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace vbzip;

namespace {

// Starts the program, waits at most 60 seconds for it, and returns only its standard output.
// Standard error is not read. The exit code goes to the caller only when a pointer is passed.
QByteArray run(const QString &program, const QStringList &args, int *exitCode = nullptr)
{
    QProcess p;
    p.start(program, args);
    p.waitForFinished(60000);
    if (exitCode)
        *exitCode = p.exitCode();
    return p.readAllStandardOutput();
}

void write(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    // A failed QVERIFY here records the failure and returns from this helper only, so the calling
    // test keeps running with the file unwritten.
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QByteArray read(const QString &path)
{
    QFile f(path);
    // A file that cannot be opened reads as an empty array, so comparisons below always expect
    // non-empty content.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Every file and link below a folder, relative to it.
QStringList tree(const QString &dir)
{
    // Hidden and system entries are included so that nothing an extraction put down escapes the
    // check. Results are sorted so comparisons do not depend on the order of the directory walk.
    QStringList found;
    QDirIterator it(dir, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        found << QDir(dir).relativeFilePath(it.next());
    found.sort();
    return found;
}

// Installs a prompter that records each question and answers from queues the test fills, then puts
// back the previous prompter when it goes out of scope. A message box is logged as
// "title|text|style" and takes the next queued answer, or AnswerCancel once the queue is empty. An
// input box is logged as "input|prompt" and takes the next queued input, or no value once the
// queue is empty.
struct PromptLog {
    QStringList asked;
    QList<int> answers; // message boxes, in order
    QList<std::optional<QString>> inputs;
    // Holds the prompter that was installed before. Because the destructor restores it, nested
    // logs must end in reverse order of creation.
    Prompter old;
    PromptLog()
    {
        // Both hooks capture this object, so they must not be called after the log is destroyed,
        // which the restoring destructor ensures.
        old = setPrompter({[this](const QString &text, int style, const QString &title) {
                               asked << title + u'|' + text + u'|' + QString::number(style);
                               return answers.isEmpty() ? int(AnswerCancel) : answers.takeFirst();
                           },
                           [this](const QString &prompt) {
                               asked << QStringLiteral("input|") + prompt;
                               return inputs.isEmpty() ? std::optional<QString>() : inputs.takeFirst();
                           }});
    }
    ~PromptLog() { setPrompter(old); }
};

} // namespace

class TestZipBindings : public QObject {
    Q_OBJECT
private slots:
    void roundTripPassesStandardTools()
    {
        ZipJob zip;
        UnzipJob unzip;
        QTemporaryDir src, out;
        // More than a hundred names: the list has no cap.
        QStringList names;
        // Names run from file000 to file119, with widths padded by arg. Each file repeats its line
        // i+1 times, so every file has its own length and a mix-up between entries would show in
        // the content comparison.
        for (int i = 0; i < 120; ++i) {
            const QString path = src.filePath(QStringLiteral("file%1.txt").arg(i, 3, 10, QChar(u'0')));
            write(path, QByteArray("line\r\n").repeated(i + 1));
            names << path;
        }
        // The RTF name has a space and mixed case, and its content has a non-ASCII byte. This
        // checks that the name and the raw bytes come back unchanged.
        write(src.filePath(QStringLiteral("Cover Page.RTF")), "{\\rtf1 caf\xe9}");
        names << src.filePath(QStringLiteral("Cover Page.RTF"));
        zip.ZIPnames = names;
        // The archive has a non-zip extension, but the standard tool is still expected to accept
        // it.
        zip.zipFileName = out.filePath(QStringLiteral("plan.par"));
        // Junking folders stores bare file names, which is what the listing comparison below
        // expects.
        zip.settings.fJunkDir = 1;
        QCOMPARE(VBZip32(zip), int(ZE_OK));

        int code = -1;
        // unzip -t tests every entry, and exit code 0 means the standard tool found no error.
        run(QStringLiteral("unzip"), {QStringLiteral("-t"), zip.zipFileName}, &code);
        QCOMPARE(code, 0);
        // unzip -Z1 prints one name per line. SkipEmptyParts drops the empty piece after the final
        // newline.
        QStringList listed = QString::fromUtf8(run(QStringLiteral("unzip"), {QStringLiteral("-Z1"), zip.zipFileName}))
                                 .split(u'\n', Qt::SkipEmptyParts);
        QStringList expected;
        for (const QString &n : names)
            expected << QFileInfo(n).fileName();
        listed.sort();
        expected.sort();
        QCOMPARE(listed, expected);

        const QString scratch = out.filePath(QStringLiteral("scratch"));
        QVERIFY(QDir().mkdir(scratch));
        unzip.settings.lpszZipFN = zip.zipFileName;
        unzip.settings.lpszExtractDir = scratch;
        QCOMPARE(unzipArchive(unzip), int(PK_OK));
        // The tree must equal the bare names exactly, so extraction created no folders and no
        // extra files.
        QCOMPARE(tree(scratch), expected);
        for (const QString &n : names)
            QCOMPARE(read(QDir(scratch).filePath(QFileInfo(n).fileName())), read(n));
        // Zip times are kept in two-second steps, so both times are halved before comparing. For
        // example, 1001 and 1000 both give 500.
        QCOMPARE(QFileInfo(QDir(scratch).filePath(QStringLiteral("file005.txt"))).lastModified().toSecsSinceEpoch() / 2,
                 QFileInfo(names[5]).lastModified().toSecsSinceEpoch() / 2);
    }

    // Each job starts from the starting values: what one caller set, the next does not see.
    void zipJobsDoNotInherit()
    {
        QTemporaryDir dir;
        QVERIFY(QDir().mkdir(dir.filePath(QStringLiteral("sub"))));
        const QString file = dir.filePath(QStringLiteral("sub/a.txt"));
        write(file, QByteArray(5000, 'a'));
        ZipJob first;
        // With a root folder set, the stored name is relative to it, which the listing below
        // confirms as sub/a.txt.
        first.settings.szRootDir = dir.path();
        // Level '0' stores without compression, so the archive must be larger than the 5000 bytes
        // of data.
        first.settings.fLevel = '0';
        first.ZIPnames = {file};
        first.zipFileName = dir.filePath(QStringLiteral("one.zip"));
        QCOMPARE(VBZip32(first), int(ZE_OK));
        QCOMPARE(run(QStringLiteral("unzip"), {QStringLiteral("-Z1"), first.zipFileName}).trimmed(),
                 QByteArray("sub/a.txt"));
        QVERIFY(QFileInfo(first.zipFileName).size() > 5000); // stored

        // The next job junks folders; it gets neither the level nor the root of the one before.
        ZipJob second;
        second.settings.fJunkDir = 1;
        second.ZIPnames = {file};
        second.zipFileName = dir.filePath(QStringLiteral("two.zip"));
        // 5000 identical bytes deflate to far less than 1000, so a small archive shows the level
        // from the first job was not carried over.
        QCOMPARE(VBZip32(second), int(ZE_OK));
        QCOMPARE(run(QStringLiteral("unzip"), {QStringLiteral("-Z1"), second.zipFileName}).trimmed(),
                 QByteArray("a.txt"));
        QVERIFY(QFileInfo(second.zipFileName).size() < 1000); // deflated

        // And a job that sets nothing stores the full path, not the folder the first one named.
        ZipJob third;
        third.ZIPnames = {file};
        third.zipFileName = dir.filePath(QStringLiteral("three.zip"));
        QCOMPARE(VBZip32(third), int(ZE_OK));
        // With no root and no junking, the stored name is the full cleaned path without its
        // leading slash. For example, /tmp/x/sub/a.txt is stored as tmp/x/sub/a.txt.
        QCOMPARE(run(QStringLiteral("unzip"), {QStringLiteral("-Z1"), third.zipFileName}).trimmed(),
                 QDir::cleanPath(file).mid(1).toUtf8());
    }

    // A listing job leaves the next job extracting; a password question left unanswered in one job
    // is asked again in the next.
    void unzipJobsDoNotInherit()
    {
        QTemporaryDir dir;
        write(dir.filePath(QStringLiteral("a.txt")), "secret a");
        PromptLog prompts;
        // The queued password is used up by the encrypting zip job's input prompt.
        prompts.inputs = {QStringLiteral("pw")};
        ZipJob zip;
        zip.settings.fJunkDir = 1;
        zip.settings.fEncrypt = 1;
        zip.ZIPnames = {dir.filePath(QStringLiteral("a.txt"))};
        zip.zipFileName = dir.filePath(QStringLiteral("x.zip"));
        QCOMPARE(VBZip32(zip), int(ZE_OK));

        const QString scratch = dir.filePath(QStringLiteral("scratch"));
        QVERIFY(QDir().mkdir(scratch));
        UnzipJob listing;
        listing.settings.lpszZipFN = zip.zipFileName;
        listing.settings.lpszExtractDir = scratch;
        // With nvflag set, the job only lists entries. The report counts one line and the folder
        // stays empty.
        listing.settings.nvflag = 1;
        UnzipReport report;
        QCOMPARE(unzipArchive(listing, &report), int(PK_OK));
        QCOMPARE(report.listingLines, 1);
        QVERIFY(tree(scratch).isEmpty());

        UnzipJob unanswered;
        unanswered.settings.lpszZipFN = zip.zipFileName;
        unanswered.settings.lpszExtractDir = scratch;
        prompts.asked.clear();
        // Queuing no value makes the password prompt go unanswered, which gives PK_WARN and writes
        // nothing.
        prompts.inputs = {std::nullopt};
        QCOMPARE(unzipArchive(unanswered, &report), int(PK_WARN));
        QCOMPARE(prompts.asked, QStringList{QStringLiteral("input|Please Enter The Password!")});
        // The report is reused from the listing job, so 0 here shows each call resets the count
        // rather than keeping the earlier 1.
        QCOMPARE(report.listingLines, 0);
        QVERIFY(tree(scratch).isEmpty());

        // The copy comes from a job whose password was never given. The question being asked again
        // shows that no answer state is carried over from the unanswered job.
        UnzipJob answered = unanswered;
        prompts.asked.clear();
        prompts.inputs = {QStringLiteral("pw")};
        QCOMPARE(unzipArchive(answered), int(PK_OK));
        QCOMPARE(prompts.asked, QStringList{QStringLiteral("input|Please Enter The Password!")});
        QCOMPARE(read(QDir(scratch).filePath(QStringLiteral("a.txt"))), QByteArray("secret a"));
    }

    void zipFailuresGiveCodes_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("archive");
        QTest::addColumn<int>("code");
        // Rows map a missing name list to ZE_NONE, a file that does not exist to ZE_NAME, an
        // existing non-zip file as the target to ZE_CREAT, and a target in a missing folder to
        // ZE_WRITE.
        QTest::newRow("no names") << QString() << QStringLiteral("a.zip") << int(ZE_NONE);
        QTest::newRow("missing file") << QStringLiteral("missing.txt") << QStringLiteral("a.zip") << int(ZE_NAME);
        QTest::newRow("archive not a zip")
            << QStringLiteral("there.txt") << QStringLiteral("there.txt") << int(ZE_CREAT);
        QTest::newRow("archive folder missing")
            << QStringLiteral("there.txt") << QStringLiteral("nofolder/a.zip") << int(ZE_WRITE);
    }
    void zipFailuresGiveCodes()
    {
        ZipJob zip;
        QFETCH(QString, name);
        QFETCH(QString, archive);
        QFETCH(int, code);
        QTemporaryDir dir;
        write(dir.filePath(QStringLiteral("there.txt")), "not a zip");
        if (!name.isEmpty())
            zip.ZIPnames = {dir.filePath(name)};
        zip.zipFileName = dir.filePath(archive);
        QCOMPARE(VBZip32(zip), code);
        // In every row, including the one where it is the target archive, the existing file must
        // keep its content after the failure.
        QCOMPARE(read(dir.filePath(QStringLiteral("there.txt"))), QByteArray("not a zip"));
    }

    // Archives made by another zip writer with what a hostile package could hold.
    void hostileArchivesAreRefused_data()
    {
        QTest::addColumn<QString>("script");
        // Each row is a Python statement spliced into a script that writes the archive with the
        // standard zipfile module.
        QTest::newRow("parent path") << QStringLiteral("z.writestr('../evil.txt', 'x')");
        QTest::newRow("deep parent path") << QStringLiteral("z.writestr('a/../../evil.txt', 'x')");
        QTest::newRow("absolute path") << QStringLiteral("z.writestr('/tmp/evil.txt', 'x')");
        QTest::newRow("backslash") << QStringLiteral("z.writestr('..\\\\evil.txt', 'x')");
        // Even a relative subfolder is refused, since extraction takes only bare names.
        QTest::newRow("folder part") << QStringLiteral("z.writestr('sub/evil.txt', 'x')");
        QTest::newRow("folder entry") << QStringLiteral("z.writestr('sub/', '')");
        // The file type goes into the upper 16 bits of external_attr with create_system set to
        // Unix, as Unix zip writers do.
        QTest::newRow("symlink") << QStringLiteral("i = zipfile.ZipInfo('link.txt'); i.create_system = 3; "
                                                   "i.external_attr = (0o120777 << 16); z.writestr(i, '/etc/passwd')");
        QTest::newRow("device") << QStringLiteral("i = zipfile.ZipInfo('dev'); i.create_system = 3; "
                                                  "i.external_attr = (0o020666 << 16); z.writestr(i, '')");
        QTest::newRow("duplicate names") << QStringLiteral("z.writestr('plan.db', 'a'); z.writestr('plan.db', 'b')");
        QTest::newRow("duplicate by case") << QStringLiteral("z.writestr('Plan.db', 'a'); z.writestr('PLAN.DB', 'b')");
        // 64 << 20 zero bytes, which is 67108864, deflate to a small entry.
        QTest::newRow("bomb") << QStringLiteral("z.writestr('big.txt', b'\\0' * (64 << 20), zipfile.ZIP_DEFLATED)");
        QTest::newRow("too many entries") << QStringLiteral("[z.writestr('f%d' % n, '') for n in range(10001)]");
        // The good entry comes first, so a refusal must also leave that entry unwritten.
        QTest::newRow("good then bad") << QStringLiteral("z.writestr('good.txt', 'x'); z.writestr('../bad.txt', 'x')");
    }
    void hostileArchivesAreRefused()
    {
        UnzipJob unzip;
        QFETCH(QString, script);
        QTemporaryDir dir;
        const QString archive = dir.filePath(QStringLiteral("hostile.par"));
        // Warnings are silenced because zipfile warns when it writes duplicate names, which two
        // rows do on purpose.
        const QString py = QStringLiteral("import sys, zipfile, warnings\nwarnings.simplefilter('ignore')\n"
                                          "z = zipfile.ZipFile(sys.argv[1], 'w')\n%1\nz.close()\n")
                               .arg(script);
        int code = -1;
        run(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), py, archive}, &code);
        QCOMPARE(code, 0);
        // The extraction folder sits two levels down, so entries climbing one or two parents would
        // still land inside the temporary folder, where the tree check sees them.
        const QString scratch = dir.filePath(QStringLiteral("a/b/importplan"));
        QVERIFY(QDir().mkpath(scratch));
        unzip.settings.lpszZipFN = archive;
        unzip.settings.lpszExtractDir = scratch;
        PromptLog prompts;
        // VBUnZip32 reports through a message box rather than a return value, so the result is
        // checked from the prompt log.
        VBUnZip32(unzip);
        // Exactly one message is expected: an empty title, the text "3", and style 0.
        QCOMPARE(prompts.asked, QStringList{QStringLiteral("|3|0")});
        // Only the folders made above and the archive may exist, so not even a partial or good
        // entry was written.
        QCOMPARE(tree(dir.path()), (QStringList{QStringLiteral("a"), QStringLiteral("a/b"),
                                                QStringLiteral("a/b/importplan"), QStringLiteral("hostile.par")}));
    }

    // An entry whose data runs past the size it declares is cut off, and what the archive already
    // put down is taken back.
    void entryLongerThanDeclaredIsTakenBack()
    {
        UnzipJob unzip;
        QTemporaryDir dir;
        const QString archive = dir.filePath(QStringLiteral("liar.zip"));
        // The script rewrites the last local header at offset 22 and the last central header at
        // offset 24, which hold the uncompressed size in the zip format. It sets both to 10, so
        // b.txt claims 10 bytes but inflates to 4000.
        const QString py = QStringLiteral(
            "import sys, zipfile, struct\n"
            "z = zipfile.ZipFile(sys.argv[1], 'w')\n"
            "z.writestr('a.txt', 'first')\nz.writestr('b.txt', b'y' * 4000, zipfile.ZIP_DEFLATED)\nz.close()\n"
            "d = bytearray(open(sys.argv[1], 'rb').read())\n"
            "for sig, off in ((b'PK\\x03\\x04', 22), (b'PK\\x01\\x02', 24)):\n"
            "    p = d.rfind(sig)\n"
            "    struct.pack_into('<I', d, p + off, 10)\n"
            "open(sys.argv[1], 'wb').write(bytes(d))\n");
        int code = -1;
        run(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), py, archive}, &code);
        QCOMPARE(code, 0);
        const QString scratch = dir.filePath(QStringLiteral("scratch"));
        QVERIFY(QDir().mkdir(scratch));
        unzip.settings.lpszZipFN = archive;
        unzip.settings.lpszExtractDir = scratch;
        const int result = unzipArchive(unzip);
        // Either error code is accepted. Only the absence of b.txt is checked below.
        QVERIFY2(result == PK_BADERR || result == PK_ERR, qPrintable(QString::number(result)));
        QVERIFY(!QFile::exists(QDir(scratch).filePath(QStringLiteral("b.txt"))));
    }

    // The overwrite question and its answers; a link in the way is never written through.
    void existingFilesFollowTheAnswer_data()
    {
        QTest::addColumn<QList<int>>("answers");
        QTest::addColumn<QByteArray>("a");
        QTest::addColumn<QByteArray>("b");
        QTest::addColumn<int>("questions");
        QTest::addColumn<int>("result");
        // Answers are consumed in entry order, one per existing file.
        QTest::newRow("yes, yes") << QList<int>{AnswerYes, AnswerYes} << QByteArray("new a") << QByteArray("new b") << 2
                                  << int(PK_OK);
        // Skipping one file turns the result into PK_WARN even though the other was overwritten.
        QTest::newRow("no, yes") << QList<int>{AnswerNo, AnswerYes} << QByteArray("old a") << QByteArray("new b") << 2
                                 << int(PK_WARN);
        // Cancel on the first question stops the job, so only one question is asked and both old
        // files stay.
        QTest::newRow("cancel overwrites none")
            << QList<int>{AnswerCancel} << QByteArray("old a") << QByteArray("old b") << 1 << int(PK_WARN);
    }
    void existingFilesFollowTheAnswer()
    {
        ZipJob zip;
        UnzipJob unzip;
        QFETCH(QList<int>, answers);
        QFETCH(QByteArray, a);
        QFETCH(QByteArray, b);
        QFETCH(int, questions);
        QFETCH(int, result);
        QTemporaryDir dir;
        write(dir.filePath(QStringLiteral("a.txt")), "new a");
        write(dir.filePath(QStringLiteral("b.txt")), "new b");
        zip.ZIPnames = {dir.filePath(QStringLiteral("a.txt")), dir.filePath(QStringLiteral("b.txt"))};
        zip.settings.fJunkDir = 1;
        zip.zipFileName = dir.filePath(QStringLiteral("x.zip"));
        QCOMPARE(VBZip32(zip), 0);
        const QString scratch = dir.filePath(QStringLiteral("scratch"));
        QVERIFY(QDir().mkdir(scratch));
        write(QDir(scratch).filePath(QStringLiteral("a.txt")), "old a");
        write(QDir(scratch).filePath(QStringLiteral("b.txt")), "old b");
        unzip.settings.lpszZipFN = zip.zipFileName;
        unzip.settings.lpszExtractDir = scratch;
        PromptLog prompts;
        prompts.answers = answers;
        QCOMPARE(unzipArchive(unzip), result);
        QCOMPARE(prompts.asked.size(), questions);
        // The style is compared as the number formed by combining the two style flags.
        QCOMPARE(prompts.asked.first(), QStringLiteral("VBUnZip32 - File Already Exists!|Overwrite a.txt?|%1")
                                            .arg(StyleYesNoCancel | StyleExclamation));
        QCOMPARE(read(QDir(scratch).filePath(QStringLiteral("a.txt"))), a);
        QCOMPARE(read(QDir(scratch).filePath(QStringLiteral("b.txt"))), b);
    }

    void linkInTheWayIsNotFollowed()
    {
        ZipJob zip;
        UnzipJob unzip;
        QTemporaryDir dir;
        write(dir.filePath(QStringLiteral("a.txt")), "new a");
        write(dir.filePath(QStringLiteral("victim.txt")), "precious");
        zip.ZIPnames = {dir.filePath(QStringLiteral("a.txt"))};
        zip.settings.fJunkDir = 1;
        zip.zipFileName = dir.filePath(QStringLiteral("x.zip"));
        QCOMPARE(VBZip32(zip), 0);
        const QString scratch = dir.filePath(QStringLiteral("scratch"));
        QVERIFY(QDir().mkdir(scratch));
        // scratch/a.txt is made a link to a file outside the extraction folder.
        QVERIFY(
            QFile::link(dir.filePath(QStringLiteral("victim.txt")), QDir(scratch).filePath(QStringLiteral("a.txt"))));
        unzip.settings.lpszZipFN = zip.zipFileName;
        unzip.settings.lpszExtractDir = scratch;
        // With noflag set, the test expects PK_OK. The link is replaced by a plain file with the
        // archive's bytes, and the link's target keeps its content.
        unzip.settings.noflag = 1;
        QCOMPARE(unzipArchive(unzip), int(PK_OK));
        QCOMPARE(read(dir.filePath(QStringLiteral("victim.txt"))), QByteArray("precious"));
        QVERIFY(!QFileInfo(QDir(scratch).filePath(QStringLiteral("a.txt"))).isSymLink());
        QCOMPARE(read(QDir(scratch).filePath(QStringLiteral("a.txt"))), QByteArray("new a"));
    }

    void notAZipShowsItsCode_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("text") << QByteArray("plain text, no zip");
        QTest::newRow("empty") << QByteArray();
        // Only the signature of the end record, with none of its fields after it.
        QTest::newRow("truncated header") << QByteArray("PK\x05\x06", 4);
    }
    void notAZipShowsItsCode()
    {
        UnzipJob unzip;
        QFETCH(QByteArray, bytes);
        QTemporaryDir dir;
        write(dir.filePath(QStringLiteral("bad.par")), bytes);
        unzip.settings.lpszZipFN = dir.filePath(QStringLiteral("bad.par"));
        unzip.settings.lpszExtractDir = dir.path();
        PromptLog prompts;
        VBUnZip32(unzip);
        // The single message has an empty title, the PK_NOZIP number as its text, and style 0.
        QCOMPARE(prompts.asked, QStringList{QStringLiteral("|%1|0").arg(int(PK_NOZIP))});
    }

    void listingHasItsColumns()
    {
        ZipJob zip;
        UnzipJob unzip;
        QTemporaryDir dir;
        write(dir.filePath(QStringLiteral("a.txt")), QByteArray(1234, 'a'));
        QFile f(dir.filePath(QStringLiteral("a.txt")));
        QVERIFY(f.open(QIODevice::ReadWrite));
        // A fixed modification time makes the date and time columns of the listing predictable.
        QVERIFY(f.setFileTime(QDateTime(QDate(2026, 3, 7), QTime(9, 5, 0)), QFileDevice::FileModificationTime));
        f.close();
        zip.ZIPnames = {f.fileName()};
        zip.settings.fJunkDir = 1;
        zip.zipFileName = dir.filePath(QStringLiteral("x.zip"));
        QCOMPARE(VBZip32(zip), 0);
        unzip.settings.lpszZipFN = zip.zipFileName;
        // No extraction folder is set because nvflag only lists.
        unzip.settings.nvflag = 1;
        UnzipReport report;
        QCOMPARE(unzipArchive(unzip, &report), 0);
        // Listing lines end in CRLF. Splitting gives the header, the one entry, and a third piece.
        const QStringList lines = report.listing.split(QStringLiteral("\r\n"));
        QCOMPARE(lines.size(), 3);
        // Every line is 80 columns wide, with the headings at fixed columns 52, 61 and 70.
        QCOMPARE(lines[0].size(), 80);
        QCOMPARE(lines[0].indexOf(QStringLiteral("Size")), 52);
        QCOMPARE(lines[0].indexOf(QStringLiteral("Date")), 61);
        QCOMPARE(lines[0].indexOf(QStringLiteral("Time")), 70);
        // The name is padded to 50 columns, then come the right-aligned size, the date as
        // month/day/two-digit year, and the hour without a leading zero.
        QCOMPARE(lines[1].trimmed(),
                 QStringLiteral("a.txt") + QString(45, u' ') + QStringLiteral("   1234  03/07/26   9:05"));
        QCOMPARE(lines[1].size(), 80);
        QCOMPARE(report.listingLines, 1);
        // Only a.txt and the archive exist, so listing wrote nothing.
        QVERIFY(tree(dir.path()).size() == 2); // nothing extracted
    }

    void bareNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("bare");
        QTest::newRow("plain") << QStringLiteral("Cover Page.RTF") << true;
        // Dots inside a name are allowed; only "." and ".." by themselves are refused.
        QTest::newRow("dots inside") << QStringLiteral("a..b") << true;
        QTest::newRow("empty") << QString() << false;
        QTest::newRow("dot") << QStringLiteral(".") << false;
        QTest::newRow("dot dot") << QStringLiteral("..") << false;
        QTest::newRow("slash") << QStringLiteral("a/b") << false;
        QTest::newRow("backslash") << QStringLiteral("a\\b") << false;
        // A colon marks a drive, so it is refused along with both kinds of separator and control
        // characters.
        QTest::newRow("drive") << QStringLiteral("c:x") << false;
        QTest::newRow("control") << QStringLiteral("a\nb") << false;
    }
    void bareNames()
    {
        QFETCH(QString, name);
        QFETCH(bool, bare);
        // isBareEntryName is checked on its own, apart from any archive.
        QCOMPARE(isBareEntryName(name), bare);
    }
};

// Runs with a core application only, which is enough for these tests because questions go through
// the installed prompter.
QTEST_GUILESS_MAIN(TestZipBindings)
#include "tst_zipbindings.moc"
