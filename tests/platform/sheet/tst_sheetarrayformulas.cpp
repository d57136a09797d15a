// Array formulas entered over a range: their values, how editing treats their cells, and files.
#include "platform/sheet/vtsfile.h"
#include "platform/sheet/workbook.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace sheet;

class TestSheetArrayFormulas : public QObject {
    Q_OBJECT
private slots:
    void values_data();
    void values();
    void recalculatesWholeRange();
    void entryShowsBraces();
    void partialChangesRefused_data();
    void partialChangesRefused();
    void wholeChanges_data();
    void wholeChanges();
    void copyAndMoveKeepArray();
    void undoTakesArrayBack();
    void nativeFileKeepsArrays();
    void nativeFileDamagedArrays_data();
    void nativeFileDamagedArrays();
};

// A1:A3 1,2,3; B1:B3 4,5,6; A5:C5 1,2,3; D1:E2 the matrix 1,2;3,4.
static void fillBook(Workbook &b)
{
    for (int r = 1; r <= 3; ++r) {
        b.setNumberRC(r, 1, r);
        b.setNumberRC(r, 2, r + 3);
        b.setNumberRC(5, r, r);
    }
    b.setNumberRC(1, 4, 1);
    b.setNumberRC(1, 5, 2);
    b.setNumberRC(2, 4, 3);
    b.setNumberRC(2, 5, 4);
}

static QString shown(const Workbook &b, int r, int c)
{
    const Value v = b.valueSRC(b.sheet(), r, c);
    if (v.type == Value::Number)
        return QString::number(v.number, 'g', 15);
    return b.textSRC(b.sheet(), r, c);
}

// The values of area, a row's cells joined by ",", rows by ";".
static QString shownArea(const Workbook &b, const Range &a)
{
    QStringList rows;
    for (int r = a.row1; r <= a.row2; ++r) {
        QStringList cells;
        for (int c = a.col1; c <= a.col2; ++c)
            cells << shown(b, r, c);
        rows << cells.join(QLatin1Char(','));
    }
    return rows.join(QLatin1Char(';'));
}

static Range range(const char *text)
{
    Range a;
    if (!parseRange(QString::fromLatin1(text), &a))
        qFatal("bad range %s", text);
    return a;
}

// Array formulas over the fixture of fillBook: the range entered over, the formula, and the
// values of the range. The values agree with LibreOffice and Gnumeric given the same array
// formulas in a workbook of their own (data/arrayformula_oracles.py), except where noted.
struct ArrayCase {
    const char *name, *area, *formula, *expected;
};
static const ArrayCase kArrayCases[] = {
    {"product by element", "C1:C3", "=A1:A3*B1:B3", "4;10;18"},
    {"transpose column", "A7:C7", "=TRANSPOSE(A1:A3)", "1,2,3"},
    {"transpose row", "G1:G3", "=TRANSPOSE(A5:C5)", "1;2;3"},
    {"mmult", "G1:H2", "=MMULT(D1:E2,D1:E2)", "7,10;15,22"},
    {"minverse", "G1:H2", "=MINVERSE(D1:E2)", "-2,1;1.5,-0.5"},
    {"one cell sum of products", "H1", "=SUM(A1:A3*B1:B3)", "32"},
    {"one cell sum of conditions", "H1", "=SUM((A1:A3>1)*B1:B3)", "11"},
    {"one cell count by if", "H1", "=SUM(IF(A1:A3>1,1,0))", "2"},
    {"if over ranges", "C1:C3", "=IF(A1:A3>1,B1:B3,0)", "0;5;6"},
    {"text joined", "C1:C3", "=A1:A3&\"x\"", "1x;2x;3x"},
    {"range longer than result", "C1:C4", "=A1:A3*2", "2;4;6;#N/A"},
    {"range wider than column", "C1:D3", "=A1:A3*2", "2,2;4,4;6,6"},
    {"row range over column", "G1:I1", "=A1:A3", "1,1,1"},
    {"range shorter than result", "C1:C2", "=A1:A3", "1;2"},
    {"one value fills", "C1:D2", "=5", "5,5;5,5"},
    {"larger in both directions", "G1:I3", "=MMULT(D1:E2,D1:E2)", "7,10,#N/A;15,22,#N/A;#N/A,#N/A,#N/A"},
    {"error inside", "C1:C3", "=A1:A3/(B1:B3-5)", "-1;#DIV/0!;3"},
    {"constant and range", "G1:G3", "={1;2}+A1:A3", "2;4;#N/A"},
    {"outer product", "G1:H2", "=A1:A2*TRANSPOSE(A1:A2)", "1,2;2,4"},
    {"function by element", "C1:C3", "=ABS(A1:A3-3)", "2;1;0"},
    {"singular matrix", "G1:H2", "=MINVERSE({1,2;2,4})", "#NUM!,#NUM!;#NUM!,#NUM!"},
    // An empty cell gives 0 as in Excel and Gnumeric; LibreOffice leaves the cell empty.
    {"empty cells give 0", "C1:C4", "=A1:A4", "1;2;3;0"},
    {"text by condition", "C1:C3", "=IF(A1:A3=2,\"two\",\"\")", ";two;"},
    {"one cell sum of a product matrix", "H1", "=SUM(MMULT(D1:E2,D1:E2))", "54"},
    {"one cell count of if without else", "H1", "=COUNT(IF(A1:A3>1,A1:A3))", "2"},
    {"one cell largest difference", "H1", "=MAX(ABS(A1:A3-B1:B3*2))", "9"},
    {"rows of a range", "C1:C3", "=ROW(A1:A3)", "1;2;3"},
    // Row 0 takes the whole column as in Excel and LibreOffice; Gnumeric gives #REF!.
    {"index of a column", "C1:C2", "=INDEX(D1:E2,0,2)", "2;4"},
    {"error in a summed array", "H1", "=SUM(A1:A3/(B1:B3-5))", "#DIV/0!"},
    {"lookup by element", "C1:C3", "=MATCH(A1:A3,{3,2,1},0)", "3;2;1"},
};

void TestSheetArrayFormulas::values_data()
{
    QTest::addColumn<QString>("area");
    QTest::addColumn<QString>("formula");
    QTest::addColumn<QString>("expected");
    for (const ArrayCase &c : kArrayCases)
        QTest::newRow(c.name) << QString::fromLatin1(c.area) << QString::fromLatin1(c.formula)
                              << QString::fromLatin1(c.expected);
}

void TestSheetArrayFormulas::values()
{
    QFETCH(QString, area);
    QFETCH(QString, formula);
    QFETCH(QString, expected);
    Workbook b;
    fillBook(b);
    const Range a = range(area.toLatin1().constData());
    b.setArrayFormulaSRC(1, a, formula);
    QCOMPARE(shownArea(b, a), expected);
    // The same from scratch, as a loaded book computes it.
    b.recalc();
    QCOMPARE(shownArea(b, a), expected);
    b.setAutoRecalc(false);
    b.setAutoRecalc(true);
    QCOMPARE(shownArea(b, a), expected);
}

void TestSheetArrayFormulas::recalculatesWholeRange()
{
    Workbook b;
    fillBook(b);
    b.setArrayFormulaSRC(1, range("C1:C3"), QStringLiteral("=A1:A3*B1:B3"));
    b.setFormulaRC(6, 3, QStringLiteral("=C2+C3"));
    QCOMPARE(shown(b, 6, 3), QStringLiteral("28"));
    b.setNumberRC(2, 1, 10);
    QCOMPARE(shownArea(b, range("C1:C3")), QStringLiteral("4;50;18"));
    QCOMPARE(shown(b, 6, 3), QStringLiteral("68"));
    b.setNumberRC(3, 2, 1);
    QCOMPARE(shownArea(b, range("C1:C3")), QStringLiteral("4;50;3"));
    QCOMPARE(shown(b, 6, 3), QStringLiteral("53"));
    // Computed when read.
    b.setAutoRecalc(false);
    b.setNumberRC(1, 1, 2);
    b.recalc();
    QCOMPARE(shownArea(b, range("C1:C3")), QStringLiteral("8;50;3"));
}

void TestSheetArrayFormulas::entryShowsBraces()
{
    Workbook b;
    fillBook(b);
    b.setSelection(1, 3, 3, 3);
    b.setArrayFormula(QStringLiteral("{=A1:A3*B1:B3}"));
    for (int r = 1; r <= 3; ++r)
        QCOMPARE(b.entryRC(r, 3), QStringLiteral("{=A1:A3*B1:B3}"));
    Range a;
    QVERIFY(b.arrayRangeSRC(1, 2, 3, &a));
    QCOMPARE(a, range("C1:C3"));
    QVERIFY(!b.arrayRangeSRC(1, 4, 3));
    QCOMPARE(b.entryRC(1, 1), QStringLiteral("1"));
}

// Each change touches the array in C1:C3 without taking all of it.
void TestSheetArrayFormulas::partialChangesRefused_data()
{
    QTest::addColumn<int>("change");
    QTest::newRow("typing into a cell") << 0;
    QTest::newRow("clearing part") << 1;
    QTest::newRow("clearing a selection with part") << 2;
    QTest::newRow("inserting rows through it") << 3;
    QTest::newRow("deleting one of its rows") << 4;
    QTest::newRow("inserting cells above part of it") << 5;
    QTest::newRow("deleting cells beside it, moving it partly") << 6;
    QTest::newRow("pasting over part") << 7;
    QTest::newRow("entering an array over part") << 8;
    QTest::newRow("moving part") << 9;
    QTest::newRow("clearing everything but one cell") << 10;
}

void TestSheetArrayFormulas::partialChangesRefused()
{
    QFETCH(int, change);
    Workbook b;
    fillBook(b);
    b.setArrayFormulaSRC(1, range("C1:C3"), QStringLiteral("=A1:A3*B1:B3"));
    const QString before = shownArea(b, range("A1:E5"));
    try {
        switch (change) {
        case 0:
            b.setEntryRC(2, 3, QStringLiteral("7"));
            break;
        case 1:
            b.clearRange(2, 3, 3, 3, ClearValues);
            break;
        case 2:
            b.setSelection(3, 2, 4, 4);
            b.editClear(ClearAll);
            break;
        case 3:
            b.insertRange(2, -1, 2, -1, ShiftRows);
            break;
        case 4:
            b.deleteRange(3, -1, 3, -1, ShiftRows);
            break;
        case 5:
            b.insertRange(2, 3, 2, 3, ShiftVertical);
            break;
        case 6:
            b.deleteRange(1, 1, 1, 3, ShiftVertical);
            break;
        case 7:
            b.setSelection(1, 1, 1, 1);
            b.editCopy();
            b.setSelection(3, 3, 3, 3);
            b.editPaste();
            break;
        case 8:
            b.setArrayFormulaSRC(1, range("C3:C4"), QStringLiteral("=1"));
            break;
        case 9:
            b.setSelection(1, 3, 2, 3);
            b.editCut();
            b.setSelection(10, 10, 10, 10);
            b.editPaste();
            break;
        case 10:
            b.clearRange(1, 3, 2, 5, ClearAll);
            break;
        }
        QFAIL("the change went through");
    } catch (const SheetError &e) {
        QCOMPARE(e.number(), int(ErrArrayPart));
        QCOMPARE(e.text(), QStringLiteral("You cannot change part of an array."));
    }
    QCOMPARE(b.arrayRanges(1), std::vector<Range>{range("C1:C3")});
    QCOMPARE(shownArea(b, range("A1:E5")), before);
}

// Changes that take the whole array C1:C3, or none of it: where it ends up (empty when gone).
void TestSheetArrayFormulas::wholeChanges_data()
{
    QTest::addColumn<int>("change");
    QTest::addColumn<QString>("arrayAfter");
    QTest::newRow("clearing all of it") << 0 << "";
    QTest::newRow("clearing around it") << 1 << "";
    QTest::newRow("clearing formats of part") << 2 << "C1:C3";
    QTest::newRow("inserting rows above") << 3 << "C3:C5";
    QTest::newRow("inserting columns before") << 4 << "D1:D3";
    QTest::newRow("deleting its rows") << 5 << "";
    QTest::newRow("inserting rows below") << 6 << "C1:C3";
    QTest::newRow("deleting a column before") << 7 << "B1:B3";
    QTest::newRow("typing over a one-cell array") << 8 << "";
    QTest::newRow("entering a new array over it") << 9 << "C1:C5";
}

void TestSheetArrayFormulas::wholeChanges()
{
    QFETCH(int, change);
    QFETCH(QString, arrayAfter);
    Workbook b;
    fillBook(b);
    b.setArrayFormulaSRC(1, range("C1:C3"), QStringLiteral("=$A$1:$A$3*10"));
    switch (change) {
    case 0:
        b.clearRange(1, 3, 3, 3, ClearValues);
        break;
    case 1:
        b.setSelection(1, 3, 5, 6);
        b.editClear(ClearAll);
        break;
    case 2:
        b.clearRange(2, 3, 2, 3, ClearFormats);
        break;
    case 3:
        b.insertRange(1, -1, 2, -1, ShiftRows);
        break;
    case 4:
        b.insertRange(-1, 1, -1, 1, ShiftColumns);
        break;
    case 5:
        b.deleteRange(1, -1, 3, -1, ShiftRows);
        break;
    case 6:
        b.insertRange(4, -1, 4, -1, ShiftRows);
        break;
    case 7:
        b.deleteRange(-1, 2, -1, 2, ShiftColumns);
        break;
    case 8:
        b.setArrayFormulaSRC(1, range("C1:C3"), QString());
        b.setArrayFormulaSRC(1, range("C2"), QStringLiteral("=A1:A3"));
        b.setEntryRC(2, 3, QStringLiteral("9"));
        QCOMPARE(shown(b, 2, 3), QStringLiteral("9"));
        break;
    case 9:
        b.setArrayFormulaSRC(1, range("C1:C5"), QStringLiteral("=A1:A3+1"));
        QCOMPARE(shownArea(b, range("C1:C5")), QStringLiteral("2;3;4;#N/A;#N/A"));
        break;
    }
    const std::vector<Range> arrays = b.arrayRanges(1);
    if (arrayAfter.isEmpty()) {
        QVERIFY(arrays.empty());
        return;
    }
    QCOMPARE(arrays.size(), size_t(1));
    const Range a = arrays.front();
    QCOMPARE(rangeName(a), arrayAfter);
    if (change == 9)
        return;
    // Its references moved with the cells they name.
    QCOMPARE(shownArea(b, a), QStringLiteral("10;20;30"));
}

void TestSheetArrayFormulas::copyAndMoveKeepArray()
{
    Workbook b;
    fillBook(b);
    b.setArrayFormulaSRC(1, range("C1:C3"), QStringLiteral("=A1:A3*B1:B3"));
    b.setSelection(1, 3, 3, 3);
    b.editCopy();
    b.setSelection(11, 3, 11, 3);
    b.editPaste();
    QCOMPARE(b.entryRC(12, 3), QStringLiteral("{=A11:A13*B11:B13}"));
    b.setNumberRC(12, 1, 2);
    b.setNumberRC(12, 2, 3);
    QCOMPARE(shownArea(b, range("C11:C13")), QStringLiteral("0;6;0"));
    // Moved whole, it keeps its references.
    b.setSelection(1, 3, 3, 3);
    b.editCut();
    b.setSelection(5, 8, 5, 8);
    b.editPaste();
    QCOMPARE(b.arrayRanges(1), (std::vector<Range>{range("C11:C13"), range("H5:H7")}));
    QCOMPARE(b.entryRC(6, 8), QStringLiteral("{=A1:A3*B1:B3}"));
    QCOMPARE(shownArea(b, range("H5:H7")), QStringLiteral("4;10;18"));
    QVERIFY(!b.isFormulaSRC(1, 1, 3));
    // Pasting values over it leaves plain values.
    b.setSelection(1, 1, 3, 1);
    b.editCopy();
    b.setSelection(5, 8, 5, 8);
    b.editPasteSpecial(PasteValues);
    QCOMPARE(b.arrayRanges(1), std::vector<Range>{range("C11:C13")});
    QCOMPARE(b.entryRC(6, 8), QStringLiteral("2"));
}

void TestSheetArrayFormulas::undoTakesArrayBack()
{
    Workbook b;
    fillBook(b);
    b.setUndoPoint();
    b.setArrayFormulaSRC(1, range("C1:C3"), QStringLiteral("=A1:A3*B1:B3"));
    b.undo();
    QVERIFY(b.arrayRanges(1).empty());
    QVERIFY(!b.isFormulaSRC(1, 2, 3));
    b.setArrayFormulaSRC(1, range("C1:C3"), QStringLiteral("=A1:A3*B1:B3"));
    b.setUndoPoint();
    b.clearRange(1, 3, 3, 3, ClearValues);
    b.undo();
    QCOMPARE(b.arrayRanges(1), std::vector<Range>{range("C1:C3")});
    QCOMPARE(shownArea(b, range("C1:C3")), QStringLiteral("4;10;18"));
}

void TestSheetArrayFormulas::nativeFileKeepsArrays()
{
    Workbook a;
    fillBook(a);
    a.setArrayFormulaSRC(1, range("G1:H2"), QStringLiteral("=MMULT(D1:E2,D1:E2)"));
    a.setArrayFormulaSRC(1, range("H4"), QStringLiteral("=SUM(A1:A3*B1:B3)"));
    a.setArrayFormulaSRC(1, range("A7:C7"), QStringLiteral("=TRANSPOSE(A1:A3)"));
    a.insertSheets(2, 1);
    a.setArrayFormulaSRC(2, range("B2:B4"), QStringLiteral("=Sheet1!A1:A3*2"));
    Workbook b;
    VtsFile::load(b, VtsFile::save(a));
    for (int s = 1; s <= 2; ++s)
        QCOMPARE(b.arrayRanges(s), a.arrayRanges(s));
    QCOMPARE(b.entryRC(2, 8), QStringLiteral("{=MMULT(D1:E2,D1:E2)}"));
    QCOMPARE(shownArea(b, range("G1:H4")), QStringLiteral("7,10;15,22;,;,32"));
    QCOMPARE(shownArea(b, range("A7:C7")), QStringLiteral("1,2,3"));
    b.setSheet(2);
    QCOMPARE(shownArea(b, range("B2:B4")), QStringLiteral("2;4;6"));
    b.setSheet(1);
    // Still arrays: a part cannot be changed, a change recomputes them.
    QVERIFY_THROWS_EXCEPTION(SheetError, b.setEntryRC(2, 7, QStringLiteral("1")));
    b.setNumberRC(1, 1, 3);
    QCOMPARE(shownArea(b, range("A7:C7")), QStringLiteral("3,2,3"));
    QCOMPARE(shown(b, 4, 8), QStringLiteral("40"));
}

// A file naming an array whose cells do not hold it is refused, the book left as it was.
void TestSheetArrayFormulas::nativeFileDamagedArrays_data()
{
    QTest::addColumn<QByteArray>("arrays");
    QTest::newRow("first cell without formula") << QByteArray(R"(["A1:A2"])");
    QTest::newRow("not a range") << QByteArray(R"(["B1:"])");
    QTest::newRow("not a text") << QByteArray(R"([7])");
    QTest::newRow("overlapping") << QByteArray(R"(["B1:B2", "B2:B3"])");
}

void TestSheetArrayFormulas::nativeFileDamagedArrays()
{
    QFETCH(QByteArray, arrays);
    Workbook b;
    b.setNumberRC(5, 5, 42);
    const QByteArray file = R"({"format": "Quorvin workbook", "sheets": [{"name": "S", "cells": [
        [1, 1, "n", 4], [1, 2, "f", "A1*2"], [2, 2, "f", "A1*2"], [3, 2, "f", "A1*2"]], "arrays": )" +
                            arrays + "}]}";
    QVERIFY_THROWS_EXCEPTION(SheetError, VtsFile::load(b, file));
    QCOMPARE(b.numberRC(5, 5), 42.0);
    // Without them the same cells read as plain formulas.
    VtsFile::load(b, QByteArray(file).replace(arrays, "[]"));
    QCOMPARE(shown(b, 3, 2), QStringLiteral("8"));
}

QTEST_GUILESS_MAIN(TestSheetArrayFormulas)
#include "tst_sheetarrayformulas.moc"
