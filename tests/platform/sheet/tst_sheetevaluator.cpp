// Formula results against an independent spreadsheet program, and recalculation order.
#include "platform/base/clock.h"
#include "platform/sheet/vtsfile.h"
#include "platform/sheet/workbook.h"

#include <QtTest>
#include <charconv>
#include <cmath>
#include <limits>
#include <random>

using namespace sheet;

class TestSheetEvaluator : public QObject {
    Q_OBJECT
private slots:
    void functions_data();
    void functions();
    void dependencyOrder();
    void changePropagates();
    void crossSheetChain();
    void circularReference();
    void iteration();
    void autoRecalcOffComputesOnDemand();
    void functionNamesIgnoreCase();
    void definedNameInFormula();
    void unknownFunctionAndName();
    void todayFollowsTheClock();
    void extremeNumbers();
    void exactResults_data();
    void exactResults();
    void fifteenDigitRounding();
    void textAndFormulaBounds();
    void criteria_data();
    void criteria();
};

// The input block every case of the table sees.
static void fillInputs(Workbook &b)
{
    const struct {
        int r, c;
        const char *entry;
    } inputs[] = {
        {1, 1, "10"},    {2, 1, "20"},    {3, 1, "30"},     {4, 1, "abc"},    {5, 1, "TRUE"},
        {7, 1, "-5.5"},  {1, 2, "Apple"}, {2, 2, "banana"}, {3, 2, "Cherry"}, {1, 3, "1"},
        {2, 3, "2"},     {3, 3, "3"},     {1, 4, "one"},    {2, 4, "two"},    {3, 4, "three"},
        {1, 5, "-1000"}, {2, 5, "300"},   {3, 5, "400"},    {4, 5, "500"},    {1, 6, "1"},
        {1, 7, "2"},     {1, 8, "3"},     {2, 6, "x"},      {2, 7, "y"},      {2, 8, "z"},
    };
    for (const auto &i : inputs)
        b.setEntryRC(i.r, i.c, QString::fromLatin1(i.entry));
}

void TestSheetEvaluator::functions_data()
{
    QTest::addColumn<QString>("formula");
    QTest::addColumn<QString>("expected");
    // Expected values computed by Gnumeric 1.12.55 (ssconvert, raw CSV export) from the same inputs and
    // formulas. Numbers compare to nine significant digits; "text:" marks a text result.
    // Left out where Gnumeric's dialect differs from the usual one: SUM(A1,A2,"5") (Gnumeric
    // ignores the typed text "5"), COUNT(B1:B3,1,"2") likewise, and INDEX(F1:H1,2) on a single
    // row (Gnumeric gives #REF!).
    const char *const table[][2] = {
        {"SUM(A1:A7)", "54.5"},
        {"AVERAGE(A1:A3)", "20"},
        {"MIN(A1:A7)", "-5.5"},
        {"MAX(A1:A7)", "30"},
        {"COUNT(A1:A7)", "4"},
        {"COUNTA(A1:A7)", "6"},
        {"ROUND(2.675,2)", "2.68"},
        {"ROUND(-2.5,0)", "-3"},
        {"ROUNDUP(3.14159,3)", "3.142"},
        {"ROUNDDOWN(-3.14159,2)", "-3.14"},
        {"INT(-3.5)", "-4"},
        {"ABS(-4)", "4"},
        {"MOD(-7,3)", "2"},
        {"MOD(7,-3)", "-2"},
        {"SQRT(16)", "4"},
        {"SQRT(-1)", "#NUM!"},
        {"IF(A1>5,\"big\",\"small\")", "big"},
        {"IF(A6,1,2)", "2"},
        {"AND(TRUE,A1>5)", "TRUE"},
        {"OR(FALSE,0)", "FALSE"},
        {"NOT(A5)", "FALSE"},
        {"IFERROR(1/0,\"oops\")", "oops"},
        {"ISBLANK(A6)", "TRUE"},
        {"ISBLANK(A1)", "FALSE"},
        {"ISERROR(A1/0)", "TRUE"},
        {"ISNUMBER(A4)", "FALSE"},
        {"ISNUMBER(A1)", "TRUE"},
        {"CONCATENATE(\"a\",A1,\"b\")", "a10b"},
        {"LEFT(\"Business\",3)", "Bus"},
        {"RIGHT(\"Business\",4)", "ness"},
        {"MID(\"Business\",2,3)", "usi"},
        {"LEN(\"hello\")", "5"},
        {"UPPER(\"abc\")", "ABC"},
        {"LOWER(\"ABC\")", "abc"},
        {"TRIM(\"  a   b  \")", "a b"},
        {"TEXT(1234.5,\"#,##0.00\")", "1,234.50"},
        {"VALUE(\"1,250\")", "1250"},
        {"DATE(2026,12,31)", "46387"},
        {"YEAR(46387)", "2026"},
        {"MONTH(46387)", "12"},
        {"DAY(46387)", "31"},
        {"DATE(2026,14,1)", "46419"},
        {"PMT(0.08/12,360,200000)", "-1467.529147758752219"},
        {"PV(0.05,10,-1000)", "7721.734929184812512"},
        {"FV(0.06/12,120,-200)", "32775.869361292529266"},
        {"NPV(0.1,E2:E4)", "978.9631855747558226"},
        {"IRR(E1:E4)", "0.0889633946933499353"},
        {"RATE(48,-200,8000)", "0.007701472488202043822"},
        {"NPER(0.01,-100,1000)", "10.588644459423235997"},
        {"VLOOKUP(2,C1:D3,2,FALSE)", "two"},
        {"VLOOKUP(2.5,C1:D3,2)", "two"},
        {"VLOOKUP(9,C1:D3,2,FALSE)", "#N/A"},
        {"HLOOKUP(2,F1:H2,2,FALSE)", "y"},
        {"INDEX(C1:D3,3,2)", "three"},
        {"MATCH(20,A1:A3,0)", "2"},
        {"MATCH(25,A1:A3,1)", "2"},
        {"SUMIF(A1:A3,\">15\")", "50"},
        {"SUMIF(C1:C3,\">=2\",A1:A3)", "50"},
        {"COUNTIF(B1:B3,\"*a*\")", "2"},
        {"COUNTIF(B1:B3,\"apple\")", "1"},
        {"COUNTIF(A1:A7,\">0\")", "3"},
        {"PRODUCT(A1:A3)", "6000"},
        {"2^10", "1024"},
        {"-2^2", "4"},
        {"10%", "0.1"},
        {"\"a\"&\"b\"", "ab"},
        {"1=1", "TRUE"},
        {"\"abc\"=\"ABC\"", "TRUE"},
        {"\"a\"<\"b\"", "TRUE"},
        {"1<\"a\"", "TRUE"},
        {"5/0", "#DIV/0!"},
        {"A4+1", "#VALUE!"},
        {"A6+1", "1"},
        {"7&\"\"", "text:7"},
        {"0.1+0.2", "0.3"},
        {"2+3*4", "14"},
        {"(2+3)*4", "20"},
        {"1/3", "0.33333333333333333334"},
        {"SUM(A1:A3)*2-MAX(C1:C3)", "117"},
        {"IF(A1<5,\"x\")", "FALSE"},
        {"AVERAGE(A6:A7)", "-5.5"},
        {"ROUND(1234.5678,-2)", "1200"},
        {"MID(\"abc\",5,2)", ""},
        {"COUNTIF(B1:B3,\"<>banana\")", "2"},
        {"SUMIF(B1:B3,\"Apple\",C1:C3)", "1"},
        {"HLOOKUP(2.5,F1:H2,2)", "y"},
        {"MATCH(25,E2:E4,1)", "#N/A"},
        {"AND(A1:A3)", "TRUE"},
        {"OR(A6,A7>0)", "FALSE"},
        {"TEXT(0.256,\"0%\")", "26%"},
        {"ROUNDUP(-2.1,0)", "-3"},
        {"MOD(5.5,2)", "1.5"},
        {"IF(ISERROR(A4*2),-1,1)", "-1"},
        {"LEN(A1)", "2"},
        {"VALUE(\"(1,234)\")", "-1234"},
        {"FV(0,12,-100)", "1200"},
        {"PV(0,10,-50)", "500"},
        {"NPER(0,-100,1000)", "10"},
        {"PMT(0,12,1200)", "-100"},
        {"MIN(C1:C3,0.5)", "0.5"},
        {"MAX(A4,A5)", "0"},
        {"AVERAGE(C1:C3,10)", "4"},
        {"\"x\"&TRUE", "xTRUE"},
        {"TRUE+1", "2"},
        {"A5*3", "3"},
        {"INT(7.9)", "7"},
        {"ABS(A7)", "5.5"},
        {"IPMT(0.1/12,1,36,8000)", "-66.66666666666666667"},
        {"IPMT(0.1,3,3,8000)", "-292.44712990936555885"},
        {"IPMT(0.08/12,5,60,-20000,1000,1)", "125.53159775166523741"},
        {"IPMT(0.05,2,10,1000,0,1)", "-43.833115477835395454"},
        {"IPMT(0,2,10,1000)", "0"},
        {"IPMT(0.1,4,3,1000)", "#NUM!"},
        {"PPMT(0.1/12,1,24,2000)", "-75.62318600836634022"},
        {"PPMT(0.08,10,10,200000)", "-27598.053462421375473"},
        {"PPMT(0.05,2,10,1000,100,1)", "-87.455032462002365065"},
        {"PPMT(0,3,12,1200)", "-100"},
        {"SLN(30000,7500,10)", "2250"},
        {"DDB(2400,300,120,1)", "40.000000000000000003"},
        {"DDB(2400,300,10,10)", "22.122547200000000078"},
        {"DDB(1000000,100000,10,5,1.5)", "78300.9375"},
        {"DDB(2400,300,10,2)", "384"},
        {"DDB(2400,300,10,11)", "#NUM!"},
        {"DDB(100,90,5,3)", "0"},
        {"ISNA(MATCH(99,A1:A3,0))", "TRUE"},
        {"ISNA(1/0)", "FALSE"},
        {"ISNA(5)", "FALSE"},
        {"ISERR(1/0)", "TRUE"},
        {"ISERR(\"x\")", "FALSE"},
        // Characters beyond the BMP count as one, as they do in Gnumeric.
        {"LEN(\"Caf\xc3\xa9 \xf0\x9f\x8d\xb0\")", "6"},
        {"LEFT(\"Caf\xc3\xa9 \xf0\x9f\x8d\xb0\",6)", "Caf\xc3\xa9 \xf0\x9f\x8d\xb0"},
        {"RIGHT(\"Caf\xc3\xa9 \xf0\x9f\x8d\xb0\",1)", "\xf0\x9f\x8d\xb0"},
        {"MID(\"Caf\xc3\xa9 \xf0\x9f\x8d\xb0 x\",6,1)", "\xf0\x9f\x8d\xb0"},
        {"MID(\"\xf0\x9f\x8d\xb0\xf0\x9f\x8d\xb0\xf0\x9f\x8d\xb0\",2,5)", "\xf0\x9f\x8d\xb0\xf0\x9f\x8d\xb0"},
        {"LEFT(\"\xf0\x9f\x8d\xb0"
         "ab\",1)",
         "\xf0\x9f\x8d\xb0"},
        // Where Gnumeric differs, LibreOffice gives the usual rule: no interest on a first
        // payment made at the start of its period (Gnumeric -47.62), and a life of 0 divides by
        // zero (Gnumeric #NUM!).
        {"IPMT(0.05,1,10,1000,0,1)", "0"},
        {"SLN(1000,100,0)", "#DIV/0!"},
    };
    for (const auto &row : table)
        QTest::newRow(row[0]) << QString::fromUtf8(row[0]) << QString::fromUtf8(row[1]);
}

void TestSheetEvaluator::functions()
{
    QFETCH(QString, formula);
    QFETCH(QString, expected);
    Workbook b;
    fillInputs(b);
    b.setFormulaRC(1, 10, formula);
    const Value v = b.valueSRC(1, 1, 10);
    bool isNumber = false;
    const double want = expected.toDouble(&isNumber);
    if (expected.startsWith(QLatin1String("text:"))) {
        QCOMPARE(v.type, Value::Text);
        expected = expected.mid(5);
    }
    if (isNumber) {
        QCOMPARE(v.type, Value::Number);
        QVERIFY2(std::fabs(v.number - want) <= 1e-9 * std::max(1.0, std::fabs(want)),
                 qPrintable(QStringLiteral("%1 gave %2").arg(formula).arg(v.number, 0, 'g', 17)));
    } else {
        QCOMPARE(b.textRC(1, 10), expected);
    }
}

void TestSheetEvaluator::dependencyOrder()
{
    // A chain written bottom-up still computes in dependency order.
    Workbook b;
    b.setAutoRecalc(false);
    for (int r = 100; r >= 2; --r)
        b.setFormulaRC(r, 1, QStringLiteral("A%1+1").arg(r - 1));
    b.setNumberRC(1, 1, 5);
    b.recalc();
    QCOMPARE(b.numberRC(100, 1), 104.0);
}

void TestSheetEvaluator::changePropagates()
{
    Workbook b;
    b.setNumberRC(1, 1, 2);
    b.setFormulaRC(1, 2, QStringLiteral("A1*10"));
    b.setFormulaRC(1, 3, QStringLiteral("SUM(A1:B1)"));
    b.setFormulaRC(1, 4, QStringLiteral("C1&\"!\""));
    QCOMPARE(b.textRC(1, 4), QStringLiteral("22!"));
    b.setNumberRC(1, 1, 3);
    QCOMPARE(b.numberRC(1, 2), 30.0);
    QCOMPARE(b.numberRC(1, 3), 33.0);
    QCOMPARE(b.textRC(1, 4), QStringLiteral("33!"));
    // A formula replaced by a constant stops depending on its old inputs.
    b.setNumberRC(1, 2, 1);
    b.setNumberRC(1, 1, 100);
    QCOMPARE(b.numberRC(1, 3), 101.0);
}

void TestSheetEvaluator::crossSheetChain()
{
    Workbook b;
    b.insertSheets(2, 2);
    b.setSheetName(2, QStringLiteral("Chart of Accounts"));
    b.setTextSRC(2, 7, 2, QStringLiteral("Rent"));
    b.setNumberSRC(2, 7, 4, 0.4);
    b.setSheet(3);
    b.setFormulaRC(1, 1, QStringLiteral("Chart of Accounts!B7"));
    b.setFormulaRC(1, 2, QStringLiteral("(Chart of Accounts!D7)*100"));
    b.setFormulaRC(1, 3, QStringLiteral("'Chart of Accounts'!D7+Sheet1!A1"));
    QCOMPARE(b.textRC(1, 1), QStringLiteral("Rent"));
    QCOMPARE(b.numberRC(1, 2), 40.0);
    b.setNumberSRC(1, 1, 1, 1);
    QCOMPARE(b.numberRC(1, 3), 1.4);
    b.setTextSRC(2, 7, 2, QStringLiteral("Lease"));
    QCOMPARE(b.textRC(1, 1), QStringLiteral("Lease"));
}

void TestSheetEvaluator::circularReference()
{
    Workbook b;
    b.setFormulaRC(1, 1, QStringLiteral("B1+1"));
    b.setFormulaRC(1, 2, QStringLiteral("A1+1"));
    b.setFormulaRC(1, 3, QStringLiteral("A1*2"));
    b.setFormulaRC(2, 1, QStringLiteral("5"));
    QCOMPARE(b.textRC(1, 1), QStringLiteral("#CIRC!"));
    QCOMPARE(b.textRC(1, 2), QStringLiteral("#CIRC!"));
    QCOMPARE(b.textRC(1, 3), QStringLiteral("#CIRC!"));
    QCOMPARE(b.numberRC(2, 1), 5.0);
    QCOMPARE(b.typeRC(1, 1), -int(TypeError));
    // Breaking the cycle mends every cell.
    b.setNumberRC(1, 2, 1);
    QCOMPARE(b.numberRC(1, 1), 2.0);
    QCOMPARE(b.numberRC(1, 3), 4.0);
    // A cell referring to itself.
    b.setFormulaRC(3, 1, QStringLiteral("A3+1"));
    QCOMPARE(b.textRC(3, 1), QStringLiteral("#CIRC!"));
}

void TestSheetEvaluator::iteration()
{
    // x = 1 + x/2 converges on 2.
    Workbook b;
    b.setIteration(true, 100, 1e-9);
    b.setFormulaRC(1, 1, QStringLiteral("1+B1/2"));
    b.setFormulaRC(1, 2, QStringLiteral("A1"));
    b.recalc();
    QVERIFY(std::fabs(b.numberRC(1, 1) - 2) < 1e-6);
    // With few iterations allowed it stops early.
    Workbook c;
    c.setIteration(true, 1, 0);
    c.setFormulaRC(1, 1, QStringLiteral("1+B1/2"));
    c.setFormulaRC(1, 2, QStringLiteral("A1"));
    c.recalc();
    QVERIFY(c.numberRC(1, 1) < 1.9);
}

void TestSheetEvaluator::autoRecalcOffComputesOnDemand()
{
    Workbook b;
    b.setAutoRecalc(false);
    b.setNumberRC(1, 1, 4);
    b.setFormulaRC(1, 2, QStringLiteral("A1*A1"));
    QCOMPARE(b.textRC(1, 2), QStringLiteral("16"));
    b.setNumberRC(1, 1, 5);
    QCOMPARE(b.textRC(1, 2), QStringLiteral("25"));
    QCOMPARE(b.typeRC(1, 2), -int(TypeNumber));
}

void TestSheetEvaluator::functionNamesIgnoreCase()
{
    Workbook b;
    b.setNumberRC(1, 1, 2);
    b.setNumberRC(2, 1, 3);
    b.setFormulaRC(3, 1, QStringLiteral("sum(a1:A2)+ Sum(A1)"));
    QCOMPARE(b.numberRC(3, 1), 7.0);
    QCOMPARE(b.formulaRC(3, 1), QStringLiteral("=SUM(A1:A2)+SUM(A1)"));
}

void TestSheetEvaluator::definedNameInFormula()
{
    Workbook b;
    b.setNumberRC(5, 2, 7);
    b.setDefinedName(QStringLiteral("rate"), QStringLiteral("$B$5"));
    b.setFormulaRC(1, 1, QStringLiteral("rate*2"));
    QCOMPARE(b.numberRC(1, 1), 14.0);
    b.setNumberRC(5, 2, 8);
    QCOMPARE(b.numberRC(1, 1), 16.0);
}

void TestSheetEvaluator::unknownFunctionAndName()
{
    Workbook b;
    b.setFormulaRC(1, 1, QStringLiteral("NOSUCH(1)"));
    QCOMPARE(b.textRC(1, 1), QStringLiteral("#NAME?"));
    b.setFormulaRC(1, 2, QStringLiteral("=Sum"));
    QCOMPARE(b.textRC(1, 2), QStringLiteral("#NAME?"));
    QCOMPARE(b.formulaRC(1, 2), QStringLiteral("=Sum"));
}

void TestSheetEvaluator::todayFollowsTheClock()
{
    rt::setNowForTests(QDateTime(QDate(2026, 12, 31), QTime(18, 0)));
    Workbook b;
    b.setFormulaRC(1, 1, QStringLiteral("TODAY()"));
    b.setFormulaRC(1, 2, QStringLiteral("NOW()-TODAY()"));
    QCOMPARE(b.numberRC(1, 1), 46387.0); // DATE(2026,12,31) in the table above
    QCOMPARE(b.numberRC(1, 2), 0.75);
    rt::setNowForTests(QDateTime(QDate(2027, 1, 1), QTime(6, 0)));
    b.recalc();
    QCOMPARE(b.numberRC(1, 1), 46388.0);
    rt::setNowForTests(QDateTime());
}

void TestSheetEvaluator::extremeNumbers()
{
    // Rounding and arithmetic at the edges of the number range end in a value or #NUM!, never a crash.
    Workbook b;
    b.setFormulaRC(1, 1, QStringLiteral("ROUNDDOWN(4.9E-324,0)"));
    b.setFormulaRC(1, 2, QStringLiteral("ROUNDUP(1E308*10,0)"));
    b.setFormulaRC(1, 3, QStringLiteral("ROUND(1E300,-5)"));
    b.setFormulaRC(1, 4, QStringLiteral("1E308*10"));
    QCOMPARE(b.numberRC(1, 1), 0.0);
    QCOMPARE(b.textRC(1, 2), QStringLiteral("#NUM!"));
    QCOMPARE(b.numberRC(1, 3), 1e300);
    QCOMPARE(b.textRC(1, 4), QStringLiteral("#NUM!"));
}

// Arguments far outside what a function takes end in an error value. Errors as Gnumeric gives
// them (LibreOffice: Err:502, invalid argument, for all), except INDEX, where Gnumeric gives
// #REF!.
static const char *const kOutOfRange[][2] = {
    {"VLOOKUP(2,A1:B2,1E+70)", "#VALUE!"},
    {"VLOOKUP(2,A1:B2,-1E+70)", "#VALUE!"},
    {"HLOOKUP(2,A1:B2,1E+70)", "#VALUE!"},
    {"INDEX(A1:B2,1E+70,1)", "#VALUE!"},
    {"INDEX(A1:B2,1,-1E+70)", "#VALUE!"},
    {"ROUND(1.5,1E+70)", "#NUM!"},
    {"ROUNDUP(1.5,-1E+70)", "#NUM!"},
    {"ROUNDDOWN(1.5,2^31)", "#NUM!"},
    {"DATE(1E+70,1,1)", "#NUM!"},
    {"DATE(2020,1E+70,1)", "#NUM!"},
    {"DATE(2020,1,-1E+70)", "#NUM!"},
    {"DATE(2020,1,2^31)", "#NUM!"},
    {"YEAR(1E+70)", "#NUM!"},
    {"MONTH(-1E+70)", "#NUM!"},
    {"DAY(1E+70)", "#NUM!"},
    {"YEAR(2958466)", "#NUM!"},
    // Within range: what the digits mean.
    {"ROUND(1.5,400)", "1.5"},
    {"ROUND(123.456,-400)", "0"},
    {"DATE(2020,14,1)", "44228"},
    {"MONTH(60)", "2"},
    {"DAY(0)", "0"},
    {"YEAR(2958465)", "9999"},
};

// Rows of a formula and the text its result shows, for exactResults.
template <size_t N> static void addFormulaRows(const char *const (&table)[N][2])
{
    for (const auto &row : table)
        QTest::newRow(row[0]) << QString::fromLatin1(row[0]) << QString::fromLatin1(row[1]);
}

// The fast rounding to fifteen digits gives what the decimal text does, over every magnitude
// and at the powers of ten where the digit count changes.
void TestSheetEvaluator::fifteenDigitRounding()
{
    const auto viaText = [](double v) {
        char buf[40];
        const auto end = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific, 14).ptr;
        double r = v;
        std::from_chars(buf, end, r);
        return r;
    };
    std::vector<double> values{std::numeric_limits<double>::denorm_min(),
                               std::numeric_limits<double>::min(),
                               std::numeric_limits<double>::max(),
                               0.1 + 0.2,
                               64.38499999999995,
                               1.0 / 3};
    for (int e = -320; e <= 308; ++e) {
        const double p = std::pow(10.0, e);
        for (const double v : {p, std::nextafter(p, 0.0), std::nextafter(p, std::numeric_limits<double>::infinity()),
                               0.5 * p, 9.999999999999995 * p})
            values.push_back(v);
    }
    std::mt19937_64 random(43);
    std::uniform_int_distribution<int> exponent(-40, 40);
    std::uniform_real_distribution<double> mantissa(1, 10);
    for (int i = 0; i < 200000; ++i)
        values.push_back(mantissa(random) * std::pow(10.0, exponent(random)));
    for (const double v : values) {
        if (!std::isfinite(v))
            continue;
        for (const double x : {v, -v})
            if (roundToFifteenDigits(x) != viaText(x))
                QFAIL(qPrintable(QStringLiteral("%1 rounds to %2, not %3")
                                     .arg(x, 0, 'g', 17)
                                     .arg(roundToFifteenDigits(x), 0, 'g', 17)
                                     .arg(viaText(x), 0, 'g', 17)));
    }
}

void TestSheetEvaluator::exactResults_data()
{
    // Near-equal comparisons, cancelling sums and rounding ties work on fifteen significant
    // digits. Expected texts from LibreOffice 7 (CSV export), which Gnumeric agrees with except
    // where noted.
    QTest::addColumn<QString>("formula");
    QTest::addColumn<QString>("expected");
    const char *const table[][2] = {
        {"0.1+0.2=0.3", "TRUE"},
        {"1.1*1.1=1.21", "TRUE"},
        {"1.1*1.1<>1.21", "FALSE"},
        {"0.1+0.2<0.3", "FALSE"},
        {"0.1+0.2>0.3", "FALSE"},
        {"IF(0.7+0.1=0.8,1,0)", "1"},
        {"1-0.9=0.1", "TRUE"},    // Gnumeric: FALSE
        {"2.03-2=0.03", "FALSE"}, // 0.0299999999999998: wrong in the fifteenth digit already
        {"(0.1+0.2)-0.3", "0"},
        {"0.3-0.1-0.2", "0"},
        {"1.1*1.1-1.21", "0"},
        {"SUM(1E+15,0.1)-1E+15", "0"}, // Gnumeric: 0.0999755859375
        {"ROUND(((402.06+688.53-637.46-92.1+478.67)*1.05-688.53)/3,2)", "64.39"},
        {"ROUNDUP(0.1+0.2,1)", "0.3"},
        {"ROUNDUP((0.1+0.2)*10,0)", "3"},
        {"ROUNDUP(1.1*1.1,2)", "1.21"},
        {"ROUNDDOWN(0.7+0.1,1)", "0.8"},
        {"ROUNDDOWN(1-0.9,1)", "0.1"},
        {"ROUNDDOWN(4.35*100,0)", "435"},
        {"ROUND(1.005,2)", "1.01"},
        {"ROUND(1.15*3,1)", "3.5"},
        {"ROUND(5.015*10,1)", "50.2"},
        {"ROUND((10.1-10)*1000,0)", "100"},
        {"ROUND(0.1+0.2-0.3+0.285,2)", "0.29"},
        // Gnumeric; LibreOffice's TEXT gives 64.38 where its ROUND gives 64.39.
        {"TEXT(((402.06+688.53-637.46-92.1+478.67)*1.05-688.53)/3,\"0.00\")", "64.39"},
        // Dates and fractions as texts (Gnumeric and LibreOffice agree).
        {"YEAR(\"2024-02-29\")", "2024"},
        {"VALUE(\"Feb 29, 2024\")", "45351"},
        {"MONTH(\"29 February 2024\")", "2"},
        {"VALUE(\"1 1/2\")", "1.5"},
        {"VALUE(\"-2 3/16\")", "-2.1875"},
        // A number joined into text, or shown in General: fifteen digits, and an exponent of two
        // digits at least, as Excel writes it. Gnumeric agrees on the exponent (1e-05); LibreOffice
        // writes small numbers out in full.
        {"\"x\"&0.00001", "x1E-05"},
        {"\"x\"&-0.000012345", "x-1.2345E-05"},
        {"\"x\"&0.0001", "x0.0001"},
        {"\"x\"&1E+20", "x1E+20"},
        {"\"x\"&1E+100", "x1E+100"},
        {"\"x\"&1E-100", "x1E-100"},
        {"\"x\"&2^70", "x1.18059162071741E+21"},
        {"\"x\"&123456789012345", "x123456789012345"},
        {"\"x\"&1234567890123456", "x1.23456789012346E+15"},
        {"CONCATENATE(1/300000)", "3.33333333333333E-06"},
        {"LEN(0.00001)", "5"},
        {"1/100000", "1E-05"},
        // A reference past the sheet's last row.
        {"A99999", "#REF!"},
        {"SUM(A16380:A16385)", "#REF!"},
    };
    addFormulaRows(table);
    addFormulaRows(kOutOfRange);
}

void TestSheetEvaluator::textAndFormulaBounds()
{
    // A text doubled by formulas stops at #VALUE! past 32,767 characters instead of exhausting
    // memory.
    Workbook b;
    b.setTextRC(1, 1, QStringLiteral("a"));
    for (int r = 2; r <= 45; ++r)
        b.setFormulaRC(r, 1, QStringLiteral("A%1&A%1").arg(r - 1));
    QCOMPARE(b.textRC(15, 1).size(), 16384);
    QCOMPARE(b.textRC(16, 1), QStringLiteral("#VALUE!"));
    QCOMPARE(b.textRC(45, 1), QStringLiteral("#VALUE!"));
    b.setFormulaRC(1, 2, QStringLiteral("LEN(CONCATENATE(A15,A15))"));
    b.setFormulaRC(2, 2, QStringLiteral("LEN(CONCATENATE(A15,LEFT(A15,16383)))"));
    b.setFormulaRC(3, 2, QStringLiteral("LEN(TEXT(A15,\"@@\"))"));
    b.setFormulaRC(4, 2, QStringLiteral("LEN(TEXT(A15,\"@\"))"));
    b.setFormulaRC(5, 2, QStringLiteral("LEN(A15&LEFT(A15,16383))"));
    QCOMPARE(b.textRC(1, 2), QStringLiteral("#VALUE!"));
    QCOMPARE(b.numberRC(2, 2), 32767.0);
    QCOMPARE(b.textRC(3, 2), QStringLiteral("#VALUE!"));
    QCOMPARE(b.numberRC(4, 2), 16384.0);
    QCOMPARE(b.numberRC(5, 2), 32767.0);

    // Formula texts past 1,024 characters are refused, as a workbook file could not hold them;
    // a long label is still a text.
    const QString longest = QStringLiteral("+1").repeated(512);
    QCOMPARE(longest.size(), 1024);
    b.setFormulaRC(1, 3, longest);
    QCOMPARE(b.numberRC(1, 3), 512.0);
    for (const QString &tooLong :
         {longest + QStringLiteral("1"), QStringLiteral("=") + longest + QStringLiteral("1")}) {
        try {
            b.setFormulaRC(2, 3, tooLong);
            QFAIL("no error");
        } catch (const SheetError &e) {
            QCOMPARE(e.number(), int(ErrBadFormula));
        }
        QVERIFY_THROWS_EXCEPTION(SheetError, b.setEntryRC(2, 3, QStringLiteral("=") + tooLong));
    }
    QCOMPARE(b.typeRC(2, 3), int(TypeEmpty));
    const QString label = QStringLiteral("Notes on the plan. ").repeated(60);
    b.setFormulaRC(3, 3, label);
    QCOMPARE(b.textRC(3, 3), label);

    // A text a cell cannot hold is refused at entry, whichever way it comes, rather than cut
    // where the book is written.
    const QString fits(kMaxTextLength, QLatin1Char('~'));
    const std::function<void(const QString &)> entries[] = {
        [&b](const QString &t) { b.setEntryRC(5, 3, t); },
        [&b](const QString &t) { b.setEntryRC(5, 3, QStringLiteral("'") + t); },
        [&b](const QString &t) { b.setTextRC(5, 3, t); },
        [&b](const QString &t) { b.setFormulaRC(5, 3, t); },
    };
    for (const auto &enter : entries) {
        b.clearRange(5, 3, 5, 3, ClearAll);
        enter(fits);
        QCOMPARE(b.textRC(5, 3), fits);
        try {
            enter(fits + QStringLiteral("y"));
            QFAIL("no error");
        } catch (const SheetError &e) {
            QCOMPARE(e.number(), int(ErrBadArgument));
            QVERIFY2(e.text().contains(QLatin1String("32767")), qPrintable(e.text()));
        }
        QCOMPARE(b.textRC(5, 3), fits);
    }

    // A formula entered within the bound outgrows it when a sheet it names is renamed longer: the
    // saved book still opens, formula and all.
    b.insertSheets(2, 1);
    b.setSheetName(2, QStringLiteral("S"));
    b.setSheet(1);
    const QString refs = QStringLiteral("+S!A1").repeated(200);
    QCOMPARE(refs.size(), 1000);
    b.setFormulaRC(4, 3, refs);
    b.setSheetName(2, QStringLiteral("Operating Expenses"));
    QVERIFY(b.formulaRC(4, 3).size() > kMaxFormulaLength);
    Workbook c;
    VtsFile::load(c, VtsFile::save(b));
    c.setSheet(1);
    QCOMPARE(c.formulaRC(4, 3), b.formulaRC(4, 3));
}

void TestSheetEvaluator::exactResults()
{
    QFETCH(QString, formula);
    QFETCH(QString, expected);
    Workbook b;
    b.setNumberRC(1, 1, 1);
    b.setNumberRC(2, 1, 2);
    b.setNumberRC(1, 2, 2);
    b.setNumberRC(2, 2, 3);
    b.setFormulaRC(5, 5, formula);
    QCOMPARE(b.textRC(5, 5), expected);
    if (b.typeRC(5, 5) == -int(TypeNumber))
        QCOMPARE(b.numberRC(5, 5), expected.toDouble());
}

void TestSheetEvaluator::criteria_data()
{
    // A1:A8 hold "apple", nothing, ="42" (a text), 42, "a*b", =1/0, ="" and TRUE; B1:B8 the numbers
    // 1 to 8. Expected values from LibreOffice 7 (CSV import and export), which Gnumeric 1.12
    // agrees with except where noted.
    QTest::addColumn<QString>("formula");
    QTest::addColumn<QString>("expected");
    const char *const table[][2] = {
        // "<>" alone asks for cells that hold something, "=" for empty ones, "" also for empty texts.
        {"COUNTIF(A1:A8,\"<>\")", "7"}, // Gnumeric: #DIV/0! from the error in the range
        {"COUNTIF(A1:A100,\"<>\")", "7"},
        {"COUNTIF(A1:A8,\"\")", "2"},
        {"COUNTIF(A1:A100,\"\")", "94"},
        {"COUNTIF(A1:A8,\"=\")", "1"},
        // A number criterion matches numbers and texts that read as that number.
        {"COUNTIF(A1:A8,\"42\")", "2"},
        {"COUNTIF(A1:A8,42)", "2"}, // LibreOffice: 1 (the number only)
        {"COUNTIF(A1:A8,\">40\")", "1"},
        {"COUNTIF(B1:B8,\"<>4\")", "7"},
        {"COUNTIF(B1:B8,\">=2024-01-01\")", "0"},
        // Wildcards, and ~ in front of one for the character itself.
        {"COUNTIF(A1:A8,\"a~*b\")", "1"},
        {"COUNTIF(A1:A8,\"a*b\")", "1"},
        {"COUNTIF(A1:A8,\"~?\")", "0"},
        {"COUNTIF(A1:A8,\"?pple\")", "1"},
        {"COUNTIF(A1:A8,\"A*\")", "2"},
        {"COUNTIF(A1:A8,\"*\")", "4"},   // texts only; LibreOffice: 7
        {"COUNTIF(A1:A8,\"<>*\")", "4"}, // LibreOffice: 1; Gnumeric: #DIV/0!
        // Ordering compares texts with texts.
        {"COUNTIF(A1:A8,\"<b\")", "4"},
        {"COUNTIF(A1:A8,\">a\")", "2"}, // LibreOffice: 3
        {"COUNTIF(A1:A8,\"<>apple\")", "7"},
        // Truth values and error values.
        {"COUNTIF(A1:A8,\"TRUE\")", "1"},
        {"COUNTIF(A1:A8,\"#DIV/0!\")", "1"}, // Gnumeric: 0
        {"COUNTIF(A1:A8,\"<>0\")", "8"},     // Gnumeric: #DIV/0!
        // SUMIF: an error among the cells it adds is the result.
        {"SUMIF(A1:A8,\"<>0\",B1:B8)", "36"},
        {"SUMIF(A1:A8,\"<>0\")", "#DIV/0!"},
        {"SUMIF(A1:A8,\"42\",B1:B8)", "7"},
        {"SUMIF(B1:B8,\">4\",A1:A8)", "#DIV/0!"},
        {"SUMIF(B1:B8,\"<6\",A1:A8)", "42"},
        // Lookups read the same wildcards.
        {"MATCH(\"a~*b\",A1:A8,0)", "5"},
        {"MATCH(\"a*\",A1:A8,0)", "1"},
        {"VLOOKUP(\"a~*b\",A1:B8,2,FALSE)", "5"},
    };
    addFormulaRows(table);
}

void TestSheetEvaluator::criteria()
{
    QFETCH(QString, formula);
    QFETCH(QString, expected);
    Workbook b;
    const char *const column[] = {"apple", "", "=\"42\"", "42", "a*b", "=1/0", "=\"\"", "TRUE"};
    for (int r = 1; r <= 8; ++r) {
        b.setEntryRC(r, 1, QString::fromLatin1(column[r - 1]));
        b.setNumberRC(r, 2, r);
    }
    b.setFormulaRC(1, 5, formula);
    QCOMPARE(b.textRC(1, 5), expected);
}

QTEST_GUILESS_MAIN(TestSheetEvaluator)
#include "tst_sheetevaluator.moc"
