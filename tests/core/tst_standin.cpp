#include "common/core_fixture.h"
#include "common/scripted_prompter.h"
#include "core/globals.h"
#include "core/openers.h"
#include "core/plancopy.h"
#include "core/planstate.h"
#include "core/slots.h"

#include <QDir>
#include <QtTest>

using namespace core;

// The stand-in windows hold plain text only: whatever they could not give back byte for byte is
// left alone, its window said to be not available yet, and copied unchanged by Save Plan As.
class TstStandIn : public QObject {
    Q_OBJECT
private slots:
    void refusedFilesStayAsTheyAre_data();
    void refusedFilesStayAsTheyAre();
};

void TstStandIn::refusedFilesStayAsTheyAre_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("fromTemplate"); // the bytes are the template's; the plan has no file yet
    QTest::addColumn<char>("opener");       // D document, W worksheet, B workbook
    QTest::addColumn<QString>("message");
    const QString doc = QStringLiteral("The document window is not available yet.");
    const QString sheet = QStringLiteral("The worksheet window is not available yet.");
    const QString book = QStringLiteral("The workbook window is not available yet.");
    const QByteArray rtf("{\\rtf1\\ansi\\deff0 {\\fonttbl {\\f0 Arial;}}\\f0 Cover \\b sheet\\b0\\par}");
    const QByteArray ole2("\xd0\xcf\x11\xe0\xa1\xb1\x1a\xe1\x00\x00\x3e\x00\x03\x00\xfe\xff", 16);
    const QByteArray vts("{\"format\": \"Quorvin workbook\", \"version\": 1, \"sheets\": []}\n");
    QTest::newRow("RTF document") << "COVER.RTF" << rtf << false << 'D' << doc;
    QTest::newRow("RTF template") << "TOC.RTF" << rtf << true << 'D' << doc;
    QTest::newRow("text not in UTF-8") << "COVER.RTF" << QByteArray("Caf\xe9 plan\n") << false << 'D' << doc;
    QTest::newRow("Windows line ends") << "COVER.RTF" << QByteArray("line one\r\nline two\r\n") << false << 'D' << doc;
    QTest::newRow("binary worksheet") << "INSUP.XLS" << ole2 << false << 'W' << sheet;
    QTest::newRow("binary worksheet template") << "CASHIN.XLS" << ole2 << true << 'W' << sheet;
    QTest::newRow("workbook as worksheet") << "LINKED.VTS" << vts << false << 'W' << sheet;
    QTest::newRow("workbook") << "LINKED.VTS" << vts << false << 'B' << book;
}

void TstStandIn::refusedFilesStayAsTheyAre()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, bytes);
    QFETCH(bool, fromTemplate);
    QFETCH(char, opener);
    QFETCH(QString, message);
    CoreFixture fx;
    QVERIFY(fx.start());
    const QString dir =
        fx.makePlan(QStringLiteral("USER"), QStringLiteral("P1"), fromTemplate ? QStringList() : QStringList{file});
    openPlan(dir);
    const QString path = dir + file;
    writeAll(fromTemplate ? dirs.docDir + file : path, bytes);
    ScriptedPrompter prompts;
    prompts.expect(QStringLiteral("Quorvin"), message);
    if (opener == 'D')
        openDocument(path, ReadOnly::No, true, false);
    else if (opener == 'W')
        openWorksheet(path, ReadOnly::No);
    else
        openWizardWorksheet(path, ReadOnly::No);
    QVERIFY_PROMPTS(prompts);
    QCOMPARE(readAll(path), bytes); // a new plan file is its template's copy
    // No window holds the file, so nothing can write it as text.
    const bool document = opener == 'D';
    QCOMPARE(document ? DocIndex(path) : sheetIndex(path), -1);
    for (const auto &w : document ? docWindows : sheetWindows)
        QVERIFY(!w || !w->isVisible());
    // Save Plan As copies it byte for byte.
    const QString copy = fx.makePlan(QStringLiteral("USER"), QStringLiteral("Copy"));
    prompts.expect(QStringLiteral("Save Plan As"),
                   "A copy of the plan \"P1\" has been saved as the new plan \"Copy\", as its open "
                   "windows show it now.\r\n\r\n\"P1\" is still the open plan: changes in its windows "
                   "are saved in it only when you save them.  To work on the copy, open \"Copy\" with "
                   "File > Open Plan.");
    savePlanAs(copy);
    QVERIFY_PROMPTS(prompts);
    QCOMPARE(readAll(copy + file), bytes);
    // Closing the plan asks nothing and leaves it as it was.
    closePlan(CloseMode::ByUser);
    QVERIFY_PROMPTS(prompts);
    QCOMPARE(readAll(path), bytes);
}

QTEST_MAIN(TstStandIn)
#include "tst_standin.moc"
