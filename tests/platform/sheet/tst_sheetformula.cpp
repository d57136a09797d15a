// Formula parsing, canonical printing and structural reference adjustment.
#include "platform/sheet/formula.h"

#include <QtTest>

using namespace sheet;

class TestSheetFormula : public QObject {
    Q_OBJECT
private slots:
    void roundTrip_data();
    void roundTrip();
    void numberLiterals_data();
    void numberLiterals();
    void rejects_data();
    void rejects();
    void adjust_data();
    void adjust();
    void offsetForCopy();
};

// Sheets 1 to 4 of a small book.
static SheetNames testNames()
{
    // The list is static, so the lambdas below use it without capturing it. Ids are positions plus
    // one: Sheet1 is 1 and P&L is 4.
    static const QStringList names{QStringLiteral("Sheet1"), QStringLiteral("Sheet2"),
                                   QStringLiteral("Chart of Accounts"), QStringLiteral("P&L")};
    SheetNames n;
    // Matching ignores case, so "chart of accounts" resolves to 3; an unknown name gives 0.
    n.idOf = [](const QString &name) {
        for (int i = 0; i < names.size(); ++i)
            if (names[i].compare(name, Qt::CaseInsensitive) == 0)
                return i + 1;
        return 0;
    };
    // An id outside 1–4 gives an empty string through QStringList::value.
    n.nameOf = [](int id) { return names.value(id - 1); };
    n.all = []() {
        QStringList l = names;
        // The list is sorted longest first: Chart of Accounts (17 characters), then the two
        // six-character names in no fixed order, then P&L (3).
        std::sort(l.begin(), l.end(), [](const QString &a, const QString &b) { return a.size() > b.size(); });
        return l;
    };
    return n;
}

void TestSheetFormula::roundTrip_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("printed");
    // Each pair is input and canonical print. Functions and constants are upper-cased, sheet names
    // take their stored case and are quoted only where needed, as for P&L. Spaces are dropped,
    // reversed ranges are put in order, and IW1, being past column IV, stays a plain name.
    const char *const table[][2] = {
        {"sum(A1:B2)", "SUM(A1:B2)"},
        {"$A$1+A$2*$B3", "$A$1+A$2*$B3"},
        {"Chart of Accounts!B7", "Chart of Accounts!B7"},
        {"chart of accounts!b7", "Chart of Accounts!B7"},
        {"'Chart of Accounts'!B7:C9", "Chart of Accounts!B7:C9"},
        {"P&L!A1&\"x\"", "'P&L'!A1&\"x\""},
        {"if((Sheet2!H12)=30,G9*G15*(1-Sheet2!D12),0)", "IF((Sheet2!H12)=30,G9*G15*(1-Sheet2!D12),0)"},
        {"H9*H15*(Chart of Accounts!D12)+if((Chart of Accounts!H12)=30,G9*G15*(1-Chart of Accounts!D12),0)",
         "H9*H15*(Chart of Accounts!D12)+IF((Chart of Accounts!H12)=30,G9*G15*(1-Chart of Accounts!D12),0)"},
        {"-A1%", "-A1%"},
        {"\"a\"\"b\"&C1", "\"a\"\"b\"&C1"},
        {"1E+20", "1E+20"},
        {"1E-400", "0"},
        {".5", "0.5"},
        {"A1<>B1", "A1<>B1"},
        {"A1 <= 2", "A1<=2"},
        {"SUM(B2:A1)", "SUM(A1:B2)"},
        {"IF(A1,,2)", "IF(A1,,2)"},
        {"true", "TRUE"},
        {"#REF!+1", "#REF!+1"},
        {"#n/a", "#N/A"},
        {"sum(D5:D9)+ sum(E5:E9)", "SUM(D5:D9)+SUM(E5:E9)"},
        {"_salesrevs", "_salesrevs"},
        {"qba1_salesrevs", "qba1_salesrevs"},
        {"TODAY()", "TODAY()"},
        {"2^-1", "2^-1"},
        {"IV16384", "IV16384"},
        {"sum(b:b)", "SUM(B:B)"},
        {"SUM($B:$B)", "SUM($B:$B)"},
        {"SUM(C:A)", "SUM(A:C)"},
        {"SUM(3:3)", "SUM(3:3)"},
        {"SUM($3:5)", "SUM($3:5)"},
        {"Sheet2!A:A", "Sheet2!A:A"},
        {"'Chart of Accounts'!$D:$F", "Chart of Accounts!$D:$F"},
        {"SUM(Sheet2!12:12)*2", "SUM(Sheet2!12:12)*2"},
        {"IV:IV", "IV:IV"},
        {"A1:B2", "A1:B2"},
        // Past the sheet's last row a reference names no cell, never a name.
        {"A16385", "#REF!"},
        {"SUM(A16380:A16385)", "SUM(#REF!)"},
        {"$B$99999+1", "#REF!+1"},
        {"Sheet2!IV16385", "#REF!"},
        {"A1234567890", "#REF!"},
        {"IW1", "IW1"},
        // Array constants, references through sheets and unions.
        {"SUM({1,2;3,4})", "SUM({1,2;3,4})"},
        {"{ -1 , +2.5 ,\"a\"\"b\"; true,#n/a,1E+20 }", "{-1,2.5,\"a\"\"b\";TRUE,#N/A,1E+20}"},
        {"SUM(Sheet1:Sheet2!A1:B2)", "SUM(Sheet1:Sheet2!A1:B2)"},
        {"sheet1:chart of accounts!$C$3", "Sheet1:Chart of Accounts!$C$3"},
        {"'Sheet2:P&L'!B:B", "'Sheet2:P&L'!B:B"},
        {"SUM((A1:B2,Sheet2!D4,C:C))", "SUM((A1:B2,Sheet2!D4,C:C))"},
        {"SUM((A1,B1))", "SUM((A1,B1))"},
    };
    // The input text doubles as the row name shown when a row fails.
    for (const auto &row : table)
        QTest::newRow(row[0]) << QString::fromLatin1(row[0]) << QString::fromLatin1(row[1]);
}

void TestSheetFormula::roundTrip()
{
    QFETCH(QString, input);
    QFETCH(QString, printed);
    const SheetNames names = testNames();
    QString error;
    FormulaPtr f = parseFormula(input, names, &error);
    QVERIFY2(f, qPrintable(error));
    QCOMPARE(printFormula(*f, names), printed);
    // Parsing the printed text and printing it again must give the same text, so the canonical
    // form is a fixed point.
    FormulaPtr again = parseFormula(printed, names, &error);
    QVERIFY2(again, qPrintable(error));
    QCOMPARE(printFormula(*again, names), printed);
}

void TestSheetFormula::numberLiterals_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("printed");
    // Printing switches to an exponent at fixed limits. Up to fifteen integer digits print in full
    // (999999999999999), while 1E+15 does not. Small values print in full down to 1E-14 and take
    // an exponent from 1E-15.
    const char *const table[][2] = {
        {"1000000", "1000000"},
        {"1E6", "1000000"},
        {"1e+06", "1000000"},
        {"0.0001", "0.0001"},
        {"1E-5", "0.00001"},
        {"0.000000123", "0.000000123"},
        {"1E-14", "0.00000000000001"},
        {"1E-15", "1E-15"},
        {"2.5E-16", "2.5E-16"},
        {"123456789012", "123456789012"},
        {"123456789012345", "123456789012345"},
        {"999999999999999", "999999999999999"},
        {"1E+15", "1E+15"},
        {"1234567890123456", "1.234567890123456E+15"},
        {"1E+20", "1E+20"},
        {"100000000000000000000", "1E+20"},
        {"1.5E+300", "1.5E+300"},
        {"12345.678", "12345.678"},
        {"0.3", "0.3"},
        {"100.50", "100.5"},
        {"007", "7"},
        {"65536", "65536"},
        // More digits than fifteen are kept, so that a saved formula reads back the same.
        {"0.1234567890123456789", "0.12345678901234568"},
        {"1E-400", "0"},
    };
    for (const auto &row : table)
        QTest::newRow(row[0]) << QString::fromLatin1(row[0]) << QString::fromLatin1(row[1]);
}

// A literal prints in full or with an exponent as a spreadsheet shows it, and the printed text
// reads back to the same number.
void TestSheetFormula::numberLiterals()
{
    QFETCH(QString, input);
    QFETCH(QString, printed);
    const SheetNames names = testNames();
    QString error;
    // This runs once bare and once after a minus, which follows * and so acts as a unary operator
    // on the literal.
    for (const QString &sign : {QString(), QStringLiteral("-")}) {
        FormulaPtr f = parseFormula(QStringLiteral("A1*") + sign + input, names, &error);
        QVERIFY2(f, qPrintable(error));
        const QString text = printFormula(*f, names);
        QCOMPARE(text, QStringLiteral("A1*") + sign + printed);
        FormulaPtr again = parseFormula(text, names, &error);
        QVERIFY2(again, qPrintable(error));
        // Takes the first Number token, or -1 if there is none; A1 is a reference, so the token
        // found is the literal.
        const auto number = [](const Formula &g) {
            for (const Token &t : g.code)
                if (t.kind == Token::Number)
                    return t.number;
            return -1.0;
        };
        // The check compares doubles, so the printed text must read back to exactly the parsed
        // value, not merely print alike.
        QCOMPARE(number(*again), number(*f));
    }
    // The same in an array constant, where the sign belongs to the number.
    FormulaPtr a = parseFormula(QStringLiteral("SUM({-") + input + QStringLiteral(",1})"), names, &error);
    QVERIFY2(a, qPrintable(error));
    // 1E-400 underflows to 0, which prints without a sign, so that row expects no minus.
    const QString neg = printed == QLatin1String("0") ? printed : QLatin1Char('-') + printed;
    QCOMPARE(printFormula(*a, names), QStringLiteral("SUM({") + neg + QStringLiteral(",1})"));
}

void TestSheetFormula::rejects_data()
{
    QTest::addColumn<QString>("input");
    // Each input must fail: unbalanced brackets or quotes, IF with four arguments, an unknown
    // sheet alone or at the end of a sheet span, 1E+400 overflowing, column IW or rows 0 and 16385
    // in whole-column or whole-row form, a mixed A:A1, and arrays that are ragged, empty, or hold
    // references, expressions or a sign on TRUE.
    for (const char *bad : {"SUM(A1",       "1+",
                            "Nowhere!A1",   "A1:",
                            "\"abc",        "IF(1,2,3,4)",
                            "(1",           "1)",
                            "*2",           "",
                            "'Sheet2!A1",   "#WHAT",
                            "A1:Sheet2!B2", "1E+400",
                            "IW:IW",        "0:3",
                            "3:16385",      "A:A1",
                            "A:",           "{1,2;3}",
                            "{A1}",         "{1,2",
                            "{}",           "{1+2}",
                            "{-TRUE}",      "Sheet1:Nowhere!A1"})
        QTest::newRow(bad) << QString::fromLatin1(bad);
}

void TestSheetFormula::rejects()
{
    QFETCH(QString, input);
    QString error;
    QVERIFY(!parseFormula(input, testNames(), &error));
    // A refusal must also come with error text.
    QVERIFY(!error.isEmpty());
}

void TestSheetFormula::adjust_data()
{
    QTest::addColumn<QString>("formula");
    QTest::addColumn<int>("host");
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QString>("expected");
    // operation: kind sheet first count [bandFirst bandLast]
    const struct {
        // Whole columns like B:B ignore row changes, and whole rows like 3:3 ignore column
        // changes. Inserting a column before IV:IV pushes it past the last column, which gives
        // #REF!.
        const char *formula;
        // Unqualified references belong to the host sheet, so A5 hosted on sheet 2 moves only when
        // sheet 2 changes, and Sheet2!A5 ignores a change on sheet 1.
        int host;
        // For "insrows 1 3 2", two rows go in at row 3 of sheet 1. A5 becomes A7 and A2 above
        // stays, while A16384 pushed past the last row becomes #REF!.
        const char *op;
        // Deletes clip ranges. "delrows 1 1 4" removes rows 1–4, so SUM(A3:A10) keeps rows 5–10,
        // renumbered 1–6. A range lying wholly inside the deleted rows becomes #REF!.
        const char *expected;
    } table[] = {
        {"A5", 1, "insrows 1 3 2", "A7"},
        {"A2", 1, "insrows 1 3 2", "A2"},
        {"A3", 1, "insrows 1 3 1", "A4"},
        {"$A$5", 1, "insrows 1 1 1", "$A$6"},
        {"SUM(A1:A10)", 1, "insrows 1 5 2", "SUM(A1:A12)"},
        {"SUM(A3:A10)", 1, "insrows 1 3 1", "SUM(A4:A11)"},
        {"SUM(A1:A10)", 1, "insrows 1 11 1", "SUM(A1:A10)"},
        {"A16384", 1, "insrows 1 2 1", "#REF!"},
        {"A5", 1, "delrows 1 5 1", "#REF!"},
        {"A5", 1, "delrows 1 2 2", "A3"},
        {"SUM(A1:A10)", 1, "delrows 1 3 2", "SUM(A1:A8)"},
        {"SUM(A3:A4)", 1, "delrows 1 3 2", "SUM(#REF!)"},
        {"SUM(A3:A10)", 1, "delrows 1 1 4", "SUM(A1:A6)"},
        {"SUM(A3:A10)", 1, "delrows 1 8 5", "SUM(A3:A7)"},
        {"C1", 1, "inscols 1 2 1", "D1"},
        {"SUM(A1:C1)", 1, "delcols 1 2 1", "SUM(A1:B1)"},
        {"B1", 1, "delcols 1 2 1", "#REF!"},
        {"$B$1*2", 1, "inscols 1 1 3", "$E$1*2"},
        {"B5", 1, "insrows 1 3 1 2 2", "B6"},
        {"C5", 1, "insrows 1 3 1 2 2", "C5"},
        {"SUM(B1:B10)", 1, "insrows 1 3 1 2 2", "SUM(B1:B11)"},
        {"SUM(A1:C10)", 1, "insrows 1 3 1 2 2", "SUM(A1:C10)"},
        {"B5", 1, "delrows 1 3 1 2 2", "B4"},
        {"Sheet2!A5", 1, "insrows 1 1 1", "Sheet2!A5"},
        {"Sheet2!A5", 1, "insrows 2 1 1", "Sheet2!A6"},
        {"A5", 2, "insrows 1 1 1", "A5"},
        {"A5", 2, "insrows 2 1 1", "A6"},
        {"Chart of Accounts!B7+B7", 1, "insrows 3 2 3", "Chart of Accounts!B10+B7"},
        {"Sheet2!A1+1", 1, "delsheet 2", "#REF!+1"},
        {"A1+1", 2, "delsheet 1", "A1+1"},
        {"SUM(B:B)", 1, "insrows 1 1 5", "SUM(B:B)"},
        {"SUM(B:B)", 1, "delrows 1 1 5", "SUM(B:B)"},
        {"SUM(B:B)", 1, "insrows 1 3 1 2 2", "SUM(B:B)"},
        {"SUM(B:B)", 1, "inscols 1 1 2", "SUM(D:D)"},
        {"SUM($B:C)", 1, "inscols 1 3 1", "SUM($B:D)"},
        {"SUM(B:D)", 1, "delcols 1 3 1", "SUM(B:C)"},
        {"SUM(B:B)", 1, "delcols 1 2 1", "SUM(#REF!)"},
        {"SUM(IV:IV)", 1, "inscols 1 1 1", "SUM(#REF!)"},
        {"Sheet2!B:B", 1, "inscols 1 1 1", "Sheet2!B:B"},
        {"SUM(3:3)", 1, "inscols 1 1 5", "SUM(3:3)"},
        {"SUM(3:3)", 1, "insrows 1 2 2", "SUM(5:5)"},
        {"SUM(3:6)", 1, "delrows 1 4 1", "SUM(3:5)"},
        {"SUM(3:3)", 1, "delrows 1 3 1", "SUM(#REF!)"},
    };
    // With the two band numbers, the change covers only columns bandFirst to bandLast. "insrows 1
    // 3 1 2 2" moves B5 to B6 but leaves C5, and SUM(A1:C10), which reaches outside column B,
    // keeps its rows.
    for (const auto &row : table)
        QTest::newRow(QStringLiteral("%1 %2").arg(QLatin1String(row.formula), QLatin1String(row.op)).toLatin1())
            << QString::fromLatin1(row.formula) << row.host << QString::fromLatin1(row.op)
            << QString::fromLatin1(row.expected);
}

void TestSheetFormula::adjust()
{
    QFETCH(QString, formula);
    QFETCH(int, host);
    QFETCH(QString, operation);
    QFETCH(QString, expected);
    // Fields are separated by single spaces. Any kind word not matched below falls through to
    // DeleteSheet.
    const QStringList op = operation.split(QLatin1Char(' '));
    StructuralChange ch;
    const QString kind = op[0];
    ch.kind = kind == QLatin1String("insrows")   ? StructuralChange::InsertRows
              : kind == QLatin1String("delrows") ? StructuralChange::DeleteRows
              : kind == QLatin1String("inscols") ? StructuralChange::InsertCols
              : kind == QLatin1String("delcols") ? StructuralChange::DeleteCols
                                                 : StructuralChange::DeleteSheet;
    ch.sheet = op[1].toInt();
    // "delsheet" carries only the sheet, so first and count are read only when more fields follow.
    if (op.size() > 2) {
        ch.first = op[2].toInt();
        ch.count = op[3].toInt();
    }
    // The band is read only when all six fields are given; otherwise those fields keep the values
    // ch was built with.
    if (op.size() > 5) {
        ch.bandFirst = op[4].toInt();
        ch.bandLast = op[5].toInt();
    }
    const SheetNames names = testNames();
    FormulaPtr f = parseFormula(formula, names);
    QVERIFY(f);
    // The same change can move or leave a reference depending on host, as the rows with host 2
    // show.
    FormulaPtr g = adjustFormula(f, host, ch);
    QCOMPARE(printFormula(*g, names), expected);
    if (expected == formula)
        QVERIFY(g == f); // unchanged formulas are shared, not copied
}

void TestSheetFormula::offsetForCopy()
{
    const SheetNames names = testNames();
    FormulaPtr f = parseFormula(QStringLiteral("A1+$B$2+C$3+$D4+SUM(A1:B2)"), names);
    // The two numbers shift rows, then columns. With 2, 1, A1 becomes B3 (row 1+2, column A+1),
    // $B$2 stays, C$3 moves only its column and $D4 only its row.
    QCOMPARE(printFormula(*offsetFormula(f, 2, 1), names), QStringLiteral("B3+$B$2+D$3+$D6+SUM(B3:C4)"));
    // One row up sends A1 to row 0, which is #REF!, and a range with an end off the sheet becomes
    // #REF! as a whole. $D4 moves to $D3, and C$3 stays.
    QCOMPARE(printFormula(*offsetFormula(f, -1, 0), names), QStringLiteral("#REF!+$B$2+C$3+$D3+SUM(#REF!)"));
    // Whole columns keep all rows, whole rows all columns.
    FormulaPtr whole = parseFormula(QStringLiteral("SUM(B:B)+SUM($C:$C)+SUM(3:3)"), names);
    // With 4, 1, B:B shifts one column to C:C, $C:$C stays fixed, and 3:3 moves four rows to 7:7.
    QCOMPARE(printFormula(*offsetFormula(whole, 4, 1), names), QStringLiteral("SUM(C:C)+SUM($C:$C)+SUM(7:7)"));
}

QTEST_GUILESS_MAIN(TestSheetFormula)
#include "tst_sheetformula.moc"
