// Cell text read by code and written back: a value read as Text and entered again (as the entry
// or as the formula) keeps its value, and the steps that replace a sheet's formulas by their
// values (read each cell's formula; where it is one, write its Text back as the formula) work on
// label formulas, numbers and text constants alike. Expected values were checked by hand with
// LibreOffice and Gnumeric.
#include "platform/sheet/workbook.h"

#include <QtTest>

using namespace sheet;

// Each slot builds its own Workbook, so no cell, number format or defined name set in one row or
// slot reaches another.
class TestSheetCellText : public QObject {
    Q_OBJECT
private slots:
    void textBackAsValue_data();
    void textBackAsValue();
    void formulaTextKinds_data();
    void formulaTextKinds();
    void formulasReplacedByValues();
};

// A row gives a number format code, a formula whose value the cell takes, the text the cell must
// then show, and the number that text must read back as; the value column is the shown text's
// number, not the formula's exact result, for instance 0.333333333333333 for 1/3.
void TestSheetCellText::textBackAsValue_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("formula");
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("value");
    QTest::newRow("general 13 digits") << "General"
                                       << "1234567890123"
                                       << "1234567890123" << 1234567890123.0;
    QTest::newRow("general third") << "General"
                                   << "1/3"
                                   << "0.333333333333333" << 0.333333333333333;
    QTest::newRow("general two thirds") << "General"
                                        << "-2/3"
                                        << "-0.666666666666667" << -0.666666666666667;
    QTest::newRow("general small") << "General"
                                   << "1/300000"
                                   << "3.33333333333333E-06" << 3.33333333333333E-6;
    QTest::newRow("general large") << "General"
                                   << "2^70"
                                   << "1.18059162071741E+21" << 1.18059162071741E+21;
    // 0.1+0.2 is 0.30000000000000004 as a double; shown with fifteen significant digits, the
    // trailing part drops and the text reads back as 0.3.
    QTest::newRow("general noise hidden") << "General"
                                          << "0.1+0.2"
                                          << "0.3" << 0.3;
    QTest::newRow("thousands") << "#,##0"
                               << "1250"
                               << "1,250" << 1250.0;
    QTest::newRow("percent") << "0%"
                             << "2/5"
                             << "0.4" << 0.4;
    // The second section of the code governs negatives, so -1234 shows as (1,234); reading that
    // back must turn the parentheses into a minus sign and drop the thousands comma.
    QTest::newRow("negative in parentheses") << "#,##0;[Red](#,##0)"
                                             << "-1234"
                                             << "(1,234)" << -1234.0;
}

void TestSheetCellText::textBackAsValue()
{
    QFETCH(QString, code);
    QFETCH(QString, formula);
    QFETCH(QString, text);
    QFETCH(double, value);
    Workbook b;
    b.setFormulaRC(1, 1, formula);
    // setNumberFormat names no cell, so A1 is made active first for the format to reach the cell
    // holding the formula.
    b.setActiveCell(1, 1);
    b.setNumberFormat(code);
    QCOMPARE(b.textRC(1, 1), text);
    // Pass 0 types the text as an entry and pass 1 writes it as a formula, both into B1, the
    // second overwriting the first; either way the cell must hold a number equal to the value
    // column.
    for (int asFormula = 0; asFormula < 2; ++asFormula) {
        if (asFormula)
            b.setFormulaRC(1, 2, text);
        else
            b.setEntryRC(1, 2, text);
        QCOMPARE(b.typeRC(1, 2), int(TypeNumber));
        QCOMPARE(b.numberRC(1, 2), value);
    }
}

void TestSheetCellText::formulaTextKinds_data()
{
    // What setting a cell's formula to a text stores, and what the formula then reads back.
    QTest::addColumn<QString>("written");
    // A negative type marks rows where the written text became a real formula, whose result has
    // the type's magnitude; a positive one marks a stored constant.
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("formula");
    // Labels with leading spaces, operators or parentheses are not formulas: they stay text, and
    // both text and formula give them back unchanged.
    QTest::newRow("numbered label") << "         1. Sales" << int(TypeText) << "         1. Sales"
                                    << "         1. Sales";
    QTest::newRow("one-word label") << "Total" << int(TypeText) << "Total"
                                    << "Total";
    QTest::newRow("label with operators") << "Profit/Loss" << int(TypeText) << "Profit/Loss"
                                          << "Profit/Loss";
    QTest::newRow("label in parentheses")
        << "Depreciation (Fixed Assets)" << int(TypeText) << "Depreciation (Fixed Assets)"
        << "Depreciation (Fixed Assets)";
    // A leading apostrophe keeps "=== Totals" as text; the text drops the apostrophe while the
    // formula keeps it, so writing the formula back gives text again.
    QTest::newRow("text starting with =") << "'=== Totals" << int(TypeText) << "=== Totals"
                                          << "'=== Totals";
    // Only the first of the two apostrophes is dropped from the text; the formula keeps both.
    QTest::newRow("text starting with quote") << "''quoted" << int(TypeText) << "'quoted"
                                              << "''quoted";
    // Without a leading '=' this still parses as a formula, which reads back with '=' and the
    // function in capitals; A1 + A2 = 1 + 2 gives 3.
    QTest::newRow("formula without =") << "sum(A1:A2)" << -int(TypeNumber) << "3"
                                       << "=SUM(A1:A2)";
    QTest::newRow("defined name") << "_rate" << -int(TypeNumber) << "0.5"
                                  << "=_rate";
    // An unknown name still leaves a stored formula, whose result is the #NAME? error.
    QTest::newRow("unknown name with =") << "=Total" << -int(TypeError) << "#NAME?"
                                         << "=Total";
    // The thousands comma is dropped when stored, so the number reads back as 1250.
    QTest::newRow("number") << "1,250" << int(TypeNumber) << "1250"
                            << "1250";
}

void TestSheetCellText::formulaTextKinds()
{
    QFETCH(QString, written);
    QFETCH(int, type);
    QFETCH(QString, text);
    QFETCH(QString, formula);
    Workbook b;
    // A1=1, A2=2 and A3=0.5, with _rate pointing at A3, give the formula rows their known results:
    // SUM(A1:A2) is 3 and _rate is 0.5.
    b.setNumberRC(1, 1, 1);
    b.setNumberRC(2, 1, 2);
    b.setNumberRC(3, 1, 0.5);
    b.setDefinedName(QStringLiteral("_rate"), QStringLiteral("$A$3"));
    b.setFormulaRC(5, 2, written);
    QCOMPARE(b.typeRC(5, 2), type);
    QCOMPARE(b.textRC(5, 2), text);
    QCOMPARE(b.formulaRC(5, 2), formula);
    // What a formula reads back, written again, gives the same cell; so does the entry.
    b.setFormulaRC(5, 3, b.formulaRC(5, 2));
    QCOMPARE(b.textRC(5, 3), text);
    b.setEntryRC(5, 4, b.entryRC(5, 2));
    QCOMPARE(b.textRC(5, 4), text);
}

void TestSheetCellText::formulasReplacedByValues()
{
    Workbook b;
    b.setTextRC(1, 1, QStringLiteral("Chart of Accounts"));
    b.setTextRC(2, 1, QStringLiteral("=== Totals"));
    b.setNumberRC(3, 1, 1234567890123.0);
    // A3/3 is 1234567890123/3, exactly 411522630041, so the value written back keeps all twelve
    // digits.
    b.setFormulaRC(3, 2, QStringLiteral("A3/3"));
    b.setTextRC(4, 1, QStringLiteral("Sales"));
    b.setFormulaRC(4, 2, QStringLiteral("\"         1. \"&A4"));
    b.setFormulaRC(5, 2, QStringLiteral("A4"));
    b.setFormulaRC(6, 2, QStringLiteral("1/3"));
    // B7 shows A2's text, which starts with '='; written back as a formula, it must still end up
    // as text.
    b.setFormulaRC(7, 2, QStringLiteral("Sheet1!A2"));
    b.setFormulaRC(8, 2, QStringLiteral("\"Total\""));
    b.setFormulaRC(9, 2, QStringLiteral("1/0"));
    b.setFormulaRC(10, 2, QStringLiteral("A3>1"));
    struct Expected {
        int row, col, type;
        QString text;
    };
    const Expected expected[] = {
        {1, 1, TypeText, QStringLiteral("Chart of Accounts")},
        {2, 1, TypeText, QStringLiteral("=== Totals")},
        {3, 1, TypeNumber, QStringLiteral("1234567890123")},
        {3, 2, TypeNumber, QStringLiteral("411522630041")},
        {4, 2, TypeText, QStringLiteral("         1. Sales")},
        {5, 2, TypeText, QStringLiteral("Sales")},
        {6, 2, TypeNumber, QStringLiteral("0.333333333333333")},
        {7, 2, TypeText, QStringLiteral("=== Totals")},
        {8, 2, TypeText, QStringLiteral("Total")},
        {9, 2, TypeError, QStringLiteral("#DIV/0!")},
        {10, 2, TypeBool, QStringLiteral("TRUE")},
    };
    // A formula starting with '=' is a real formula, while text, numbers and quoted text read back
    // without it and are left alone; writing the shown text back through setFormulaRC replaces
    // each formula by its value, so 1/0 becomes the #DIV/0! error and A3>1 the boolean TRUE.
    for (int r = 1; r <= b.lastRow(); ++r)
        for (int c = 1; c <= b.lastCol(); ++c)
            if (b.formulaRC(r, c).startsWith(QLatin1Char('=')))
                b.setFormulaRC(r, c, b.textRC(r, c));
    for (const Expected &e : expected) {
        // The messages carry the cell's row and column, and for the text check also the text the
        // cell shows, so a failing cell can be found.
        const QByteArray where = QByteArray::number(e.row) + "," + QByteArray::number(e.col);
        QVERIFY2(b.typeRC(e.row, e.col) == e.type, where);
        QVERIFY2(b.textRC(e.row, e.col) == e.text, where + " " + b.textRC(e.row, e.col).toUtf8());
        QVERIFY2(!b.formulaRC(e.row, e.col).startsWith(QLatin1Char('=')), where);
    }
}

QTEST_GUILESS_MAIN(TestSheetCellText)
#include "tst_sheetcelltext.moc"
