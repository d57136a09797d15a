// The format table and formats as cells see them: which format reaches a cell, equal formats
// shared, file positions kept, and locked cells found in small and in very large areas.
#include "platform/sheet/cellformats.h"

#include <QtTest>

using namespace sheet;

class TestSheetCellFormats : public QObject {
    Q_OBJECT
private slots:
    void effectiveFormat_data();
    void effectiveFormat();
    void internSharesAppendKeeps();
    void anyLocked_data();
    void anyLocked();
};

void TestSheetCellFormats::effectiveFormat_data()
{
    // Formats 1, 2, 3 given to the cell B2, row 2 and column B, each where the row says; the
    // sheet's own format is 4.
    QTest::addColumn<bool>("cellFormat");
    QTest::addColumn<bool>("rowFormat");
    QTest::addColumn<bool>("colFormat");
    QTest::addColumn<int>("expected");
    QTest::newRow("cell over row and column") << true << true << true << 1;
    QTest::newRow("row over column") << false << true << true << 2;
    QTest::newRow("column") << false << false << true << 3;
    QTest::newRow("sheet") << false << false << false << 4;
}

void TestSheetCellFormats::effectiveFormat()
{
    QFETCH(bool, cellFormat);
    QFETCH(bool, rowFormat);
    QFETCH(bool, colFormat);
    QFETCH(int, expected);
    SheetData sd;
    sd.defaultFormat = 4;
    sd.ensure(2, 2); // a stored cell without a format of its own
    if (cellFormat)
        sd.ensure(2, 2).format = 1;
    if (rowFormat)
        sd.rowFormats[2] = 2;
    if (colFormat)
        sd.colFormats[2] = 3;
    QCOMPARE(CellFormats::effectiveIndex(sd, 2, 2), expected);
    QCOMPARE(CellFormats::effectiveIndex(sd, 3, 3), 4); // a cell never written
}

void TestSheetCellFormats::internSharesAppendKeeps()
{
    CellFormats formats;
    CellFormat bold;
    bold.fontBold = true;
    QCOMPARE(formats.intern(CellFormat()), 0);
    QCOMPARE(formats.intern(bold), 1);
    QCOMPARE(formats.intern(CellFormat()), 0);
    // A reader keeps the positions its cells use, even for a format the table holds.
    QCOMPARE(formats.append(CellFormat()), 2);
    QCOMPARE(formats.size(), 3);
    QCOMPARE(formats.intern(CellFormat()), 0);
    QCOMPARE(formats.at(2), CellFormat());
}

void TestSheetCellFormats::anyLocked_data()
{
    // The sheet: everything unlocked (format 1) except what the row names; format 0 is locked.
    QTest::addColumn<QString>("locked"); // "cell", "row", "column", "sheet" or ""
    QTest::addColumn<bool>("wholeSheet");
    QTest::addColumn<bool>("expected");
    for (bool whole : {false, true}) {
        const char *size = whole ? "whole sheet" : "small area";
        QTest::addRow("nothing locked, %s", size) << QString() << whole << false;
        QTest::addRow("locked cell, %s", size) << QStringLiteral("cell") << whole << true;
        QTest::addRow("locked row, %s", size) << QStringLiteral("row") << whole << true;
        QTest::addRow("locked column, %s", size) << QStringLiteral("column") << whole << true;
        QTest::addRow("locked sheet, %s", size) << QStringLiteral("sheet") << whole << true;
        QTest::addRow("locked cell elsewhere, %s", size) << QStringLiteral("cell elsewhere") << whole << whole;
    }
}

void TestSheetCellFormats::anyLocked()
{
    QFETCH(QString, locked);
    QFETCH(bool, wholeSheet);
    QFETCH(bool, expected);
    CellFormats formats;
    CellFormat unlocked;
    unlocked.protectionLocked = false;
    QCOMPARE(formats.intern(CellFormat()), 0);
    QCOMPARE(formats.intern(unlocked), 1);
    SheetData sd;
    sd.defaultFormat = locked == QLatin1String("sheet") ? 0 : 1;
    if (locked == QLatin1String("cell"))
        sd.ensure(5, 5).format = 0;
    if (locked == QLatin1String("cell elsewhere"))
        sd.ensure(50, 50).format = 0;
    if (locked == QLatin1String("row"))
        sd.rowFormats[6] = 0;
    if (locked == QLatin1String("column"))
        sd.colFormats[7] = 0;
    const Range area = wholeSheet ? Range{1, 1, kMaxRows, kMaxCols} : Range{4, 4, 8, 8};
    QCOMPARE(formats.anyLocked(sd, area), expected);
}

QTEST_GUILESS_MAIN(TestSheetCellFormats)
#include "tst_sheetcellformats.moc"
