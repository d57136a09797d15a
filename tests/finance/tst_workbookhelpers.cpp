// The routines every sheet builder shares: capturing a block of rows, origin lookups, label
// names, and the sheet-wide passes of Finish; and telling an unfilled workbook template from a
// filled one, as the workbook command does before it opens the plan's workbook or starts the
// wizard.
#include "common/linked_workbook.h"
#include "finance/workbookhelpers.h"

#include <QTemporaryDir>
#include <QtTest>

using wizard::CSSRow;
using wizard::OriginMap;
using wizard::RowCollection;

// Qt Test runs each private slot in turn through QTEST_MAIN below; a slot with a matching _data
// slot runs once for each row added there, and QFETCH reads that row's columns by name.
class TstWorkbookHelpers : public QObject {
    Q_OBJECT
private slots:
    void workbookIsFresh_data();
    void workbookIsFresh();
    void fillRowCollection_data();
    void fillRowCollection();
    void fillRowCollectionUndefinedName();
    void loadRowKeepsValues();
    void originLookups_data();
    void originLookups();
    void textAfterNumber_data();
    void textAfterNumber();
    void formulasToValues();
    void setCellValueKeepsType_data();
    void setCellValueKeepsType();
    void lockFormulaCells_data();
    void lockFormulaCells();
    void clearRowPageBreaks();
    void deleteSheetObjects();
};

void TstWorkbookHelpers::workbookIsFresh_data()
{
    QTest::addColumn<QString>("content"); // none, fresh (carries _firsttime), filled, damaged
    QTest::addColumn<QString>("onDisk");  // the file's name on disk
    QTest::addColumn<QString>("asked");   // the name the plan gives
    QTest::addColumn<bool>("fresh");

    // Each table entry becomes one data row, with its first field as the row's tag. The last entry
    // writes the file in lower case and asks for it in upper case, and still expects it to be
    // found as fresh.
    const struct {
        const char *row, *content, *onDisk, *asked;
        bool fresh;
    } rows[] = {
        {"unfilled template", "fresh", "LINKED.VTS", "LINKED.VTS", true},
        {"filled", "filled", "LINKED.VTS", "LINKED.VTS", false},
        {"damaged counts as filled", "damaged", "LINKED.VTS", "LINKED.VTS", false},
        {"missing counts as filled", "none", "LINKED.VTS", "LINKED.VTS", false},
        {"name in another case", "fresh", "linked.vts", "LINKED.VTS", true},
    };
    for (const auto &r : rows)
        QTest::newRow(r.row) << r.content << r.onDisk << r.asked << r.fresh;
}

void TstWorkbookHelpers::workbookIsFresh()
{
    QFETCH(QString, content);
    QFETCH(QString, onDisk);
    QFETCH(QString, asked);
    QFETCH(bool, fresh);
    QTemporaryDir dir;
    // Every content kind, "none" included, must report a successful write here, or the row fails
    // before workbookIsFresh is asked. The directory and its file are removed when `dir` goes out
    // of scope.
    QVERIFY(writeLinkedWorkbook(dir.filePath(onDisk), content));
    QCOMPARE(wizard::workbookIsFresh(dir.filePath(asked)), fresh);
}

// Column B of rows 1.. as given ("" an empty cell); column D of each row holds its row number,
// so that whole-row deletion shows. The name `_blk` stands on B2.
static void fillColumnB(sheet::Workbook &b, const QStringList &cells)
{
    // An empty string skips setTextRC and leaves B empty, but D is written for every row, so each
    // row counts as used. For example, {"Top", "Heading", "a"} gives B1..B3 = Top, Heading, a and
    // D1..D3 = 1, 2, 3.
    for (int i = 0; i < cells.size(); ++i) {
        if (!cells.at(i).isEmpty())
            b.setTextRC(i + 1, 2, cells.at(i));
        b.setNumberRC(i + 1, 4, i + 1);
    }
    b.setDefinedName(QStringLiteral("_blk"), QStringLiteral("Sheet1!$B$2"));
}

// Reads B1 to B`rows`, with an empty cell compared as "", so a deleted row shows as the text of
// the row that moved up into its place.
static QStringList columnB(const sheet::Workbook &b, int rows)
{
    QStringList out;
    for (int r = 1; r <= rows; ++r)
        out << b.textRC(r, 2);
    return out;
}

// Reading starts `offset` rows below B2. With no end label it stops at the first empty B cell.
// With a label it keeps empty rows and stops at the first cell holding the label anywhere in its
// text, in any case, or else after the last used row. The records' rows are then deleted. For
// example, in "empty cell ends" reading starts at B3, takes a and b, and stops at row 5. Rows 3
// and 4 go, so c moves up to row 4. In every row, activeRow is the start row plus the record
// count: 3 + 2 = 5.
void TstWorkbookHelpers::fillRowCollection_data()
{
    QTest::addColumn<QStringList>("cells"); // column B from row 1
    QTest::addColumn<int>("offset");        // below `_blk` on B2
    QTest::addColumn<QString>("endLabel");
    QTest::addColumn<QStringList>("read");  // column B of the records
    QTest::addColumn<int>("firstIndex");    // RowIndex of the first record (0: none)
    QTest::addColumn<QStringList>("after"); // column B from row 1 afterwards
    QTest::addColumn<int>("activeRow");

    const QStringList heading{"Top", "Heading"};
    QTest::newRow("first row ends the block")
        << heading + QStringList{"", "x"} << 1 << "" << QStringList{} << 0 << heading + QStringList{"", "x"} << 3;
    QTest::newRow("end label at once") << heading + QStringList{"Total", "x"} << 1 << "total" << QStringList{} << 0
                                       << heading + QStringList{"Total", "x"} << 3;
    QTest::newRow("below the last used row")
        << heading << 5 << "" << QStringList{} << 0 << heading + QStringList{""} << 7;
    QTest::newRow("empty cell ends") << heading + QStringList{"a", "b", "", "c"} << 1 << "" << QStringList{"a", "b"}
                                     << 3 << heading + QStringList{"", "c", ""} << 5;
    QTest::newRow("empty rows inside a labelled block")
        << heading + QStringList{"a", "", "b", "Totals", "z"} << 1 << "TOTAL" << QStringList{"a", "", "b"} << 3
        << heading + QStringList{"Totals", "z", ""} << 6;
    QTest::newRow("label inside a longer text, other case")
        << heading + QStringList{"a", "Grand total of it"} << 1 << "Total" << QStringList{"a"} << 3
        << heading + QStringList{"Grand total of it", ""} << 4;
    QTest::newRow("offset skips heading rows") << heading + QStringList{"Month", "a", "b"} << 2 << ""
                                               << QStringList{"a", "b"} << 4 << heading + QStringList{"Month", ""} << 6;
    QTest::newRow("no end label met: every row to the last")
        << heading + QStringList{"a", "b"} << 1 << "Total" << QStringList{"a", "b"} << 3
        << heading + QStringList{"", ""} << 5;
}

void TstWorkbookHelpers::fillRowCollection()
{
    QFETCH(QStringList, cells);
    QFETCH(int, offset);
    QFETCH(QString, endLabel);
    QFETCH(QStringList, read);
    QFETCH(int, firstIndex);
    QFETCH(QStringList, after);
    QFETCH(int, activeRow);
    sheet::Workbook b;
    fillColumnB(b, cells);
    // The call both returns the records and deletes their rows from the sheet, which is what
    // `after` checks.
    const RowCollection rows = wizard::fillRowCollection(b, QStringLiteral("_blk"), offset, endLabel);
    QStringList got;
    for (const CSSRow &r : rows) {
        got << r.cell(2);
        // fillColumnB writes only to the workbook's first sheet, so each record comes from sheet
        // 1.
        QCOMPARE(r.Sheet, qint16(1));
        // Column D still tells the row's number from before the deletion.
        QCOMPARE(r.cell(4), QString::number(r.RowIndex));
    }
    QCOMPARE(got, read);
    // An empty collection is written as 0, since no record carries a row number then.
    QCOMPARE(rows.isEmpty() ? 0 : int(rows.first().RowIndex), firstIndex);
    // Only as many rows as `after` lists are compared, which takes in the empty row that appears
    // below the shifted cells.
    QCOMPARE(columnB(b, int(after.size())), after);
    QCOMPARE(b.row(), activeRow);
    // The name stays on its heading.
    b.setSelection(QStringLiteral("_blk"));
    // Row 2 shows that deleting rows below the name left `_blk` where it was.
    QCOMPARE(b.row(), 2);
}

void TstWorkbookHelpers::fillRowCollectionUndefinedName()
{
    sheet::Workbook b;
    fillColumnB(b, {"Top", "Heading", "a"});
    // An undefined name throws SheetError. The unchanged column B then shows that nothing was
    // deleted before the throw.
    QVERIFY_THROWS_EXCEPTION(sheet::SheetError, wizard::fillRowCollection(b, QStringLiteral("_none"), 1, QString()));
    QCOMPARE(columnB(b, 3), (QStringList{"Top", "Heading", "a"}));
}

void TstWorkbookHelpers::loadRowKeepsValues()
{
    sheet::Workbook b;
    b.setNumberRC(3, 1, 1.0 / 3);
    b.setTextRC(3, 2, QStringLiteral("0012"));
    b.setNumberRC(3, 3, 0.4);
    b.setNumberFormat(QStringLiteral("0%"));
    // C3 gets a percent format, so a loadRow that read displayed text would give "40%" instead of
    // the stored value.
    b.setSelection(3, 3, 3, 3);
    b.setNumberFormat(QStringLiteral("0%"));
    CSSRow row;
    // Loads sheet 1, row 3. Columns A to C are filled, which gives three entries in RowData.
    row.loadRow(b, 1, 3);
    QCOMPARE(row.RowIndex, qint16(3));
    QCOMPARE(row.RowData.size(), 3);
    QCOMPARE(row.cell(3), QStringLiteral("0.4")); // the value, not "40%"
    QCOMPARE(row.value(1).number, 1.0 / 3);       // every digit
    QCOMPARE(row.value(2).type, sheet::Value::Text);
    // A column past the loaded cells reads as an empty string, not an error.
    QCOMPARE(row.cell(9), QString());
    // A second load replaces the first.
    row.loadRow(b, 1, 1);
    QCOMPARE(row.RowIndex, qint16(1));
    QCOMPARE(row.cell(1), QString());
}

// `i` counts from 1 into `map`, and each entry is an origin: -1 means a new category, and origin o
// means record o counted from 0, or row number o + 1. For example, {2, 1} with i = 1 gives origin
// 2, so the record is "r3" and the number is 3. Origin 4 has no record among three, yet its number
// is still 5. An i of 0, an i past the map, or an empty map gives no record and -1.
void TstWorkbookHelpers::originLookups_data()
{
    QTest::addColumn<QList<int>>("map");
    QTest::addColumn<int>("i");
    QTest::addColumn<QString>("oldRow"); // the record's text, "-" for none
    QTest::addColumn<int>("number");

    QTest::newRow("new category") << QList<int>{-1, 0} << 1 << "-" << -1;
    QTest::newRow("origin 0 is the first record") << QList<int>{-1, 0} << 2 << "r1" << 1;
    QTest::newRow("origin 4") << QList<int>{4} << 1 << "-" << 5; // beyond the three records
    QTest::newRow("origin 2") << QList<int>{2, 1} << 1 << "r3" << 3;
    QTest::newRow("i beyond the map") << QList<int>{0} << 2 << "-" << -1;
    QTest::newRow("i zero") << QList<int>{0} << 0 << "-" << -1;
    QTest::newRow("empty map") << QList<int>{} << 1 << "-" << -1;
}

void TstWorkbookHelpers::originLookups()
{
    QFETCH(QList<int>, map);
    QFETCH(int, i);
    QFETCH(QString, oldRow);
    QFETCH(int, number);
    RowCollection rows;
    for (const char *t : {"r1", "r2", "r3"}) {
        CSSRow r;
        r.RowData << QString::fromLatin1(t);
        rows << r;
    }
    // A null pointer means no record; the comparison then uses "-".
    const CSSRow *found = wizard::oldRowByOrigin(map, i, rows);
    QCOMPARE(found ? found->cell(1) : QStringLiteral("-"), oldRow);
    QCOMPARE(wizard::originRowNumber(map, i), number);
}

// The label is cut after the first full stop followed by a blank, and the leading blanks and
// number go with it. For example, "  1. Misc. Fixed Expense" is cut after "1." and keeps "Misc.
// Fixed Expense". A label with no such pair comes back unchanged, leading blanks included.
void TstWorkbookHelpers::textAfterNumber_data()
{
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("name");
    QTest::newRow("numbered label") << "         12. Consulting"
                                    << "Consulting";
    QTest::newRow("no full stop and blank") << "         Cash"
                                            << "         Cash";
    QTest::newRow("full stop without blank") << "v1.5"
                                             << "v1.5";
    QTest::newRow("two pairs: cut at the first") << "  1. Misc. Fixed Expense"
                                                 << "Misc. Fixed Expense";
    QTest::newRow("empty") << ""
                           << "";
}

void TstWorkbookHelpers::textAfterNumber()
{
    QFETCH(QString, label);
    QFETCH(QString, name);
    QCOMPARE(wizard::textAfterNumber(label), name);
}

void TstWorkbookHelpers::formulasToValues()
{
    sheet::Workbook b;
    // The book starts with one sheet, so this gives sheets 1 and 2, with only sheet 1 filled.
    b.insertSheets(2, 1);
    b.setSheet(1);
    b.setTextRC(1, 1, QStringLiteral("label"));
    b.setNumberRC(1, 2, 3);
    b.setFormulaRC(1, 3, QStringLiteral("B1/9"));
    b.setFormulaRC(2, 1, QStringLiteral("A1&\"!\""));
    b.setFormulaRC(2, 2, QStringLiteral("B1>2"));
    // Sheet 2 is made active so the check after the call can show that the call leaves sheet 1
    // active.
    b.setSheet(2);
    wizard::formulasToValues(b, 1);
    QCOMPARE(b.sheet(), 1);
    // A constant text cell keeps its text, so only the formula cells are replaced.
    QCOMPARE(b.formulaRC(1, 1), QStringLiteral("label"));
    QCOMPARE(b.numberRC(1, 2), 3.0);
    QVERIFY(!b.isFormulaSRC(1, 1, 3));
    QCOMPARE(b.numberRC(1, 3), 3.0 / 9); // every digit, not the text's fifteen
    // Each value keeps its type: the joined text stays text and the comparison stays a truth
    // value.
    QCOMPARE(b.valueSRC(1, 2, 1), sheet::Value::fromText(QStringLiteral("label!")));
    QCOMPARE(b.valueSRC(1, 2, 2), sheet::Value::fromBool(true));
    // An empty sheet stays empty.
    wizard::formulasToValues(b, 2);
    QCOMPARE(b.lastRowOf(2), 0);
}

void TstWorkbookHelpers::setCellValueKeepsType_data()
{
    QTest::addColumn<sheet::Value>("value");
    QTest::newRow("number, every digit") << sheet::Value::fromNumber(1250.123456789012);
    QTest::newRow("text that looks like a number") << sheet::Value::fromText(QStringLiteral("0012"));
    QTest::newRow("text that looks like a formula") << sheet::Value::fromText(QStringLiteral("=A1"));
    QTest::newRow("truth value") << sheet::Value::fromBool(false);
    QTest::newRow("error") << sheet::Value::fromError(sheet::ErrorCode::NA);
    QTest::newRow("empty") << sheet::Value();
}

void TstWorkbookHelpers::setCellValueKeepsType()
{
    QFETCH(sheet::Value, value);
    sheet::Workbook b;
    // B2 starts as a number, so every value replaces an existing cell of another kind.
    b.setNumberRC(2, 2, 7);
    wizard::setCellValue(b, 2, 2, value);
    QCOMPARE(b.valueSRC(1, 2, 2), value);
    // Only error and truth values may end up as a formula cell. Text such as "=A1" must stay text.
    QVERIFY(!b.isFormulaSRC(1, 2, 2) || value.type == sheet::Value::Error || value.type == sheet::Value::Boolean);
}

// The rule depends on where the sheet sits among four. The next-to-last sheet (3) gets no locks,
// the sheet before it (2) gets locks only from row 7 down (rows 7 and 9), and sheets 1 and 4 get
// every formula cell locked.
void TstWorkbookHelpers::lockFormulaCells_data()
{
    QTest::addColumn<int>("sheetNr");
    QTest::addColumn<QList<int>>("lockedRows"); // rows whose formula cell is locked afterwards
    QTest::newRow("ordinary sheet: every formula") << 1 << QList<int>{2, 6, 7, 9};
    QTest::newRow("sheet before the next-to-last: from row 7") << 2 << QList<int>{7, 9};
    QTest::newRow("next-to-last sheet: none") << 3 << QList<int>{};
    QTest::newRow("last sheet: every formula") << 4 << QList<int>{2, 6, 7, 9};
}

void TstWorkbookHelpers::lockFormulaCells()
{
    QFETCH(int, sheetNr);
    QFETCH(QList<int>, lockedRows);
    sheet::Workbook b;
    b.insertSheets(2, 3);
    QCOMPARE(b.numSheets(), 4);
    b.setSheet(sheetNr);
    for (int r : {2, 6, 7, 9}) {
        b.setFormulaRC(r, 3, QStringLiteral("1+1"));
        b.setNumberRC(r, 4, 5); // a constant stays unlocked
    }
    // A1:J20 is unlocked first, so any lock seen afterwards was set by lockFormulaCells.
    b.setSelection(1, 1, 20, 10);
    b.setProtection(false, false);
    b.setSheet(1);
    wizard::lockFormulaCells(b, sheetNr);
    QCOMPARE(b.sheet(), sheetNr);
    for (int r : {2, 6, 7, 9}) {
        QCOMPARE(b.cellFormatSRC(sheetNr, r, 3).protectionLocked, lockedRows.contains(r));
        QVERIFY(!b.cellFormatSRC(sheetNr, r, 4).protectionLocked);
    }
}

void TstWorkbookHelpers::clearRowPageBreaks()
{
    sheet::Workbook b;
    b.addRowPageBreak(20);
    b.addRowPageBreak(40);
    b.addColPageBreak(5);
    wizard::clearRowPageBreaks(b);
    // The return of 0 shows that no row break follows row 0, while the column break at 5 remains.
    QCOMPARE(b.nextRowPageBreak(0), 0);
    QCOMPARE(b.nextColPageBreak(0), 5);
    wizard::clearRowPageBreaks(b); // nothing to do
    QCOMPARE(b.nextRowPageBreak(0), 0);
}

// Sheet 1 gets two objects and sheet 2 one. Only the active sheet is cleared.
void TstWorkbookHelpers::deleteSheetObjects()
{
    sheet::Workbook b;
    b.insertSheets(2, 1);
    b.setSheet(2);
    b.objCreate(1, 0, 0, 10, 10);
    b.setSheet(1);
    b.objCreate(1, 0, 0, 10, 10);
    b.objCreate(2, 5, 5, 20, 20);
    wizard::deleteSheetObjects(b);
    QCOMPARE(b.objCount(), 0);
    b.setSheet(2);
    QCOMPARE(b.objCount(), 1); // other sheets keep theirs
}

// QTEST_MAIN supplies main() and runs every private slot. The .moc include is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TstWorkbookHelpers)
#include "tst_workbookhelpers.moc"
