// The guarded calls: one operation each, errors turned into numbers, outputs kept on failure.
#include "platform/sheet/workbook.h"
#include "worksheets/sswrappers.h"

#include <QtTest>

using namespace sheet;

class TestSsWrappers : public QObject {
    Q_OBJECT
private slots:
    void noWorkbook();
    void selection();
    void failedGetterKeepsOutput();
    void errorText();
    void protectionErrors();
    void settings();
};

void TestSsWrappers::noWorkbook()
{
    // The value 7 is a sentinel: a failed getter must leave its output parameter untouched, so v
    // still reads 7 after the call on a null workbook.
    qint16 v = 7;
    QVERIFY(ssInitTable(nullptr) != 0);
    QVERIFY(ssGetViewScale(nullptr, v) != 0);
    QCOMPARE(v, qint16(7));
    // The buffer is prefilled with 16 spaces so the comparison below can show that a failed text
    // lookup writes nothing into it.
    QString buffer(16, QLatin1Char(' '));
    QVERIFY(ssErrorNumberToText(nullptr, 20029, buffer, 16) != 0);
    QCOMPARE(buffer, QString(16, QLatin1Char(' ')));
}

void TestSsWrappers::selection()
{
    Workbook b;
    QCOMPARE(ssSetSelection(&b, 2, 3, 4, 5), qint16(0));
    qint32 r1 = 0, c1 = 0, r2 = 0, c2 = 0;
    QCOMPARE(ssGetSelection(&b, 0, r1, c1, r2, c2), qint16(0));
    QCOMPARE(QList<qint32>({r1, c1, r2, c2}), QList<qint32>({2, 3, 4, 5}));
    qint16 count = 0;
    QCOMPARE(ssGetSelectionCount(&b, count), qint16(0));
    QCOMPARE(count, qint16(1));
    // Rows and columns of -1 select the whole sheet, which reads back as rows 1 to 16384 and
    // columns 1 to 256.
    QCOMPARE(ssSetSelection(&b, -1, -1, 0, 0), qint16(0));
    QCOMPARE(ssGetSelection(&b, 0, r1, c1, r2, c2), qint16(0));
    QCOMPARE(QList<qint32>({r1, c1, r2, c2}), QList<qint32>({1, 1, 16384, 256}));
    QCOMPARE(ssSetActiveCell(&b, 1, 1), qint16(0));
    QCOMPARE(b.selection(), QStringLiteral("A1"));
}

void TestSsWrappers::failedGetterKeepsOutput()
{
    Workbook b;
    qint32 r1 = -5, c1 = -6, r2 = -7, c2 = -8;
    // Only one range is selected, so index 3 is out of range; the four negative sentinels must
    // survive the ErrBadArgument return.
    QCOMPARE(ssGetSelection(&b, 3, r1, c1, r2, c2), qint16(ErrBadArgument));
    QCOMPARE(QList<qint32>({r1, c1, r2, c2}), QList<qint32>({-5, -6, -7, -8}));
    // Row 0 is rejected, and column 300 lies past the 256-column maximum that settings() reads
    // back.
    QVERIFY(ssSetSelection(&b, 0, 1, 1, 1) != 0);
    QVERIFY(ssSetActiveCell(&b, 1, 300) != 0);
}

void TestSsWrappers::errorText()
{
    Workbook b;
    QString buffer(1024, QLatin1Char(' '));
    QCOMPARE(ssErrorNumberToText(&b, 20029, buffer, 1024), qint16(0));
    // On success the whole buffer is replaced with the workbook's own message text, not padded
    // into the 1024 spaces.
    QCOMPARE(buffer, b.errorNumberToText(20029));
    QVERIFY(!buffer.trimmed().isEmpty());
    QString kept = QStringLiteral("kept");
    QVERIFY(ssErrorNumberToText(&b, 1, kept, 1024) != 0);
    QCOMPARE(kept, QStringLiteral("kept"));
}

void TestSsWrappers::protectionErrors()
{
    Workbook b;
    b.setNumberRC(1, 1, 1);
    // -1 is passed as the true value, matching the -1 that ssGetShowFormulas reports for a true
    // setting.
    QCOMPARE(ssSetEnableProtection(&b, -1), qint16(0));
    QVERIFY(b.enableProtection());
    QCOMPARE(ssSetSelection(&b, 1, 1, 1, 1), qint16(0));
    // While the sheet is protected, both edits return 20029 and change nothing, as the unchanged
    // value 1 at row 1, column 1 shows.
    QCOMPARE(ssEditClear(&b, 3), qint16(20029));
    QCOMPARE(b.numberRC(1, 1), 1.0);
    QCOMPARE(ssEditInsert(&b, 4), qint16(20029));
    // Unlocking the selected cell is enough for the clear to succeed even though sheet protection
    // is still enabled.
    QCOMPARE(ssSetProtection(&b, 0, 0), qint16(0));
    QCOMPARE(ssEditClear(&b, 3), qint16(0));
    QCOMPARE(b.typeRC(1, 1), int(TypeEmpty));
    QCOMPARE(ssEditCopy(&b), qint16(0));
    QCOMPARE(ssEditCut(&b), qint16(0));
    QCOMPARE(ssSetEnableProtection(&b, 0), qint16(0));
    QVERIFY(!b.enableProtection());
    b.setNumberRC(1, 2, 5);
    // With protection off, inserting at A1 moves the 5 from column 2 into column 3.
    QCOMPARE(ssEditInsert(&b, 4), qint16(0));
    QCOMPARE(b.numberRC(1, 3), 5.0);
}

void TestSsWrappers::settings()
{
    Workbook b;
    qint16 v = 0;
    QCOMPARE(ssSetViewScale(&b, 75), qint16(0));
    QCOMPARE(ssGetViewScale(&b, v), qint16(0));
    QCOMPARE(v, qint16(75));
    // 401 is refused, and the scale set before it stays at 75.
    QVERIFY(ssSetViewScale(&b, 401) != 0);
    QCOMPARE(b.viewScale(), 75);
    QCOMPARE(ssGetMinCol(&b, v), qint16(0));
    QCOMPARE(v, qint16(1));
    QCOMPARE(ssGetMaxCol(&b, v), qint16(0));
    QCOMPARE(v, qint16(256));
    b.setShowFormulas(true);
    QCOMPARE(ssGetShowFormulas(&b, v), qint16(0));
    QCOMPARE(v, qint16(-1));
    QCOMPARE(ssGetShowSelections(&b, v), qint16(0));
    QCOMPARE(v, qint16(2));
    QCOMPARE(ssGetShowHScrollBar(&b, v), qint16(0));
    QCOMPARE(ssGetShowVScrollBar(&b, v), qint16(0));
    QCOMPARE(ssSetAutoRecalc(&b, 0), qint16(0));
    QVERIFY(!b.autoRecalc());
    QCOMPARE(ssSetPrintHeader(&b, QStringLiteral("H")), qint16(0));
    QCOMPARE(ssSetPrintFooter(&b, QString()), qint16(0));
    QCOMPARE(b.printHeader(), QStringLiteral("H"));
    b.setNumberRC(1, 1, 1);
    // Initialising the table empties the cells and turns automatic recalculation back on after it
    // was switched off above.
    QCOMPARE(ssInitTable(&b), qint16(0));
    QCOMPARE(b.typeRC(1, 1), int(TypeEmpty));
    QVERIFY(b.autoRecalc());
}

// No GUI application is created, so these calls must not need widgets.
QTEST_GUILESS_MAIN(TestSsWrappers)
#include "tst_sswrappers.moc"
