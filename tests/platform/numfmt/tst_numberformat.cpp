/*
 * Tests formatNumber, formatText, formatGeneral, isDateFormat, the serial-date conversions and the
 * built-in format table. Most checks use a Qt Test data slot that fills named rows and a test slot
 * that runs once per row. Formatted output is compared as whole strings, including the trailing
 * blanks that _ placeholders leave and the ######## shown when a value cannot be displayed;
 * colours also checks which colour the chosen section carries. The date helpers are checked in
 * both directions, so a change to the calendar rules must keep dateToSerial, serialToDate,
 * serialToYmd and ymdToSerial in agreement. oddCodes feeds malformed codes to show that they
 * format without failing.
 */
#include "platform/numfmt/numberformat.h"

#include <QtTest>

#include <cmath>

using namespace numfmt;

// Each X_data slot supplies the rows for the slot X that follows it; serialQuirks has no data slot
// and makes all of its checks inline.
class TstNumberFormat : public QObject {
    Q_OBJECT
private slots:
    void formats_data();
    void formats();
    void colours_data();
    void colours();
    void general_data();
    void general();
    void textSections_data();
    void textSections();
    void isDate_data();
    void isDate();
    void serials_data();
    void serials();
    void serialQuirks();
    void dateTimes_data();
    void dateTimes();
    void ymdRollOver_data();
    void ymdRollOver();
    void builtins_data();
    void builtins();
    void oddCodes_data();
    void oddCodes();
};

// Adds one formats_data row in the column order value, code, text; decoding as UTF-8 keeps
// non-ASCII code text such as the euro sign in [$€-407] intact.
static void row(const char *name, double value, const char *code, const char *text)
{
    QTest::newRow(name) << value << QString::fromUtf8(code) << QString::fromUtf8(text);
}

void TstNumberFormat::formats_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("text");
    // Expected texts computed by Gnumeric 1.12.55: ssconvert on a sheet of =TEXT(value, code) formulas
    // (gnumeric_oracle.py beside this file).
    row("0 0", 0, "0", "0");
    // A lone 0 rounds to an integer, and halves round away from zero: 1234.567 shows as 1235, and
    // 0.5 as 1.
    row("1234.567 0", 1234.567, "0", "1235");
    row("-1234.567 0", -1234.567, "0", "-1235");
    row("0.5 0", 0.5, "0", "1");
    // -0.4 rounds to 0, and the minus sign is dropped along with it; compare the row with (0)
    // below, where the section is chosen from the unrounded negative value.
    row("-0.4 0", -0.4, "0", "0");
    row("1234.567 0.00", 1234.567, "0.00", "1234.57");
    row("-0.001 0.00", -0.001, "0.00", "0.00");
    row("0 0.00", 0, "0.00", "0.00");
    row("1234567.891 #,##0", 1234567.891, "#,##0", "1,234,568");
    row("-1234567.891 #,##0", -1234567.891, "#,##0", "-1,234,568");
    row("999.5 #,##0", 999.5, "#,##0", "1,000");
    row("0 #,##0", 0, "#,##0", "0");
    row("0.4 #,##0", 0.4, "#,##0", "0");
    row("1234.5 #,##0.00", 1234.5, "#,##0.00", "1,234.50");
    row("-1234.5 #,##0.00", -1234.5, "#,##0.00", "-1,234.50");
    row("1250 #,##0;[Red](#,##0)", 1250, "#,##0;[Red](#,##0)", "1,250");
    row("-1250 #,##0;[Red](#,##0)", -1250, "#,##0;[Red](#,##0)", "(1,250)");
    row("0 #,##0;[Red](#,##0)", 0, "#,##0;[Red](#,##0)", "0");
    row("-0.4 #,##0;[Red](#,##0)", -0.4, "#,##0;[Red](#,##0)", "(0)");
    row("0.4 0%", 0.4, "0%", "40%");
    row("0.125 0%", 0.125, "0%", "13%");
    row("0.12345 0.00%", 0.12345, "0.00%", "12.35%");
    row("-0.05 0%", -0.05, "0%", "-5%");
    row("1250 $#,##0.00", 1250, "$#,##0.00", "$1,250.00");
    row("-5 $#,##0.00", -5, "$#,##0.00", "-$5.00");
    // _) leaves a blank as wide as ")", so positive values line up with parenthesised negatives:
    // "$1,235 ".
    row("1234.5 $#,##0_);($#,##0)", 1234.5, "$#,##0_);($#,##0)", "$1,235 ");
    row("-1234.5 $#,##0_);($#,##0)", -1234.5, "$#,##0_);($#,##0)", "($1,235)");
    row("1234.5 #,##0.00_);[Red](#,##0.00)", 1234.5, "#,##0.00_);[Red](#,##0.00)", "1,234.50 ");
    row("-1234.5 #,##0.00_);[Red](#,##0.00)", -1234.5, "#,##0.00_);[Red](#,##0.00)", "(1,234.50)");
    row("12345.678 0.00E+00", 12345.678, "0.00E+00", "1.23E+04");
    row("0.00012345 0.00E+00", 0.00012345, "0.00E+00", "1.23E-04");
    row("-12345.678 0.00E+00", -12345.678, "0.00E+00", "-1.23E+04");
    row("0 0.00E+00", 0, "0.00E+00", "0.00E+00");
    row("9.999 0.0E+00", 9.999, "0.0E+00", "1.0E+01");
    // With ##0 before the point, the exponent is a multiple of 3: 12345 is 12.3E+3, while 1234.5
    // stays 1.2E+3.
    row("12345 ##0.0E+0", 12345, "##0.0E+0", "12.3E+3");
    row("1234.5 ##0.0E+0", 1234.5, "##0.0E+0", "1.2E+3");
    row("0.0012345 ##0.0E+0", 0.0012345, "##0.0E+0", "1.2E-3");
    // E- shows a sign only for negative exponents: 123456 is 1.2E5, but 0.000123 is 1.2E-4.
    row("123456 0.0E-0", 123456, "0.0E-0", "1.2E5");
    row("0.000123 0.0E-0", 0.000123, "0.0E-0", "1.2E-4");
    // Each comma after the last digit place divides by 1000: 1234567 becomes 1234.567 and shows as
    // 1,235, while two commas give 1.234567, shown as 1.2.
    row("1234567 #,##0,", 1234567, "#,##0,", "1,235");
    row("1234567 #,##0.0,,", 1234567, "#,##0.0,,", "1.2");
    row("1234567 0.0,,\" M\"", 1234567, "0.0,,\" M\"", "1.2 M");
    row("1.5 # ?/?", 1.5, "# ?/?", "1 1/2");
    row("2.75 # ?\?/??", 2.75, "# ?\?/??", "2  3/4 ");
    // When there is no fractional part, the fraction's places become blanks, so 0 and 3 keep the
    // width of a mixed number.
    row("0.0 # ?/?", 0.0, "# ?/?", "0    ");
    row("3 # ?/?", 3, "# ?/?", "3    ");
    // With no whole-number place, the whole value goes into the fraction: 1.25 is 5/4.
    row("1.25 ?/?", 1.25, "?/?", "5/4");
    row("1.0625 # ?\?/16", 1.0625, "# ?\?/16", "1  1/16");
    row("-1.5 # ?/?", -1.5, "# ?/?", "-1 1/2");
    row("46022 mm/dd/yyyy", 46022, "mm/dd/yyyy", "12/31/2025");
    row("46022 m/d/yyyy", 46022, "m/d/yyyy", "12/31/2025");
    row("46022 d-mmm-yy", 46022, "d-mmm-yy", "31-Dec-25");
    row("46022 d-mmm", 46022, "d-mmm", "31-Dec");
    row("46022 mmm-yy", 46022, "mmm-yy", "Dec-25");
    row("46022 dddd, mmmm d, yyyy", 46022, "dddd, mmmm d, yyyy", "Wednesday, December 31, 2025");
    row("46022 ddd mmm dd yy", 46022, "ddd mmm dd yy", "Wed Dec 31 25");
    row("46022 mmmmm", 46022, "mmmmm", "D");
    // Serial 61 is March 1 because serial 60 is the calendar's 1900-02-29.
    row("61 yyyy-mm-dd", 61, "yyyy-mm-dd", "1900-03-01");
    row("1 m/d/yyyy", 1, "m/d/yyyy", "1/1/1900");
    row("59 m/d/yyyy", 59, "m/d/yyyy", "2/28/1900");
    row("0.75 h:mm AM/PM", 0.75, "h:mm AM/PM", "6:00 PM");
    row("0.25 h:mm AM/PM", 0.25, "h:mm AM/PM", "6:00 AM");
    row("0 h:mm AM/PM", 0, "h:mm AM/PM", "12:00 AM");
    row("0.5 h:mm AM/PM", 0.5, "h:mm AM/PM", "12:00 PM");
    // 0.999999 of a day is 86399.9136 seconds and rounds up to 86400; h shows the hour within the
    // day, so the time wraps to 0:00:00.
    row("0.999999 h:mm:ss", 0.999999, "h:mm:ss", "0:00:00");
    row("0.5 hh:mm:ss", 0.5, "hh:mm:ss", "12:00:00");
    row("46022.5432 m/d/yyyy h:mm", 46022.5432, "m/d/yyyy h:mm", "12/31/2025 13:02");
    // Bracketed units count elapsed time without wrapping: 1.5 days is 36 hours, and 2.75 days is
    // 3960 minutes.
    row("1.5 [h]:mm:ss", 1.5, "[h]:mm:ss", "36:00:00");
    row("2.75 [mm]:ss", 2.75, "[mm]:ss", "3960:00");
    // 0.0001 of a day is 8.64 seconds, which shows as 08.6 with one decimal.
    row("0.0001 mm:ss.0", 0.0001, "mm:ss.0", "00:08.6");
    // 0.51 of a day is 12.24 hours, so 12 hours and 14.4 minutes, shown as 12:14; with a/p the
    // marker is a single letter.
    row("0.51 h:mm a/p", 0.51, "h:mm a/p", "12:14 p");
    row("0.51 h AM/PM", 0.51, "h AM/PM", "12 PM");
    row("1234.5 \"Total: \"0.00", 1234.5, "\"Total: \"0.00", "Total: 1234.50");
    row("1234.5 0.00\" units\"", 1234.5, "0.00\" units\"", "1234.50 units");
    row("1234.5 \\$0.00", 1234.5, "\\$0.00", "$1234.50");
    row("1234.5 #,##0.00_)", 1234.5, "#,##0.00_)", "1,234.50 ");
    row("-1234.5 #,##0.00_);(#,##0.00)", -1234.5, "#,##0.00_);(#,##0.00)", "(1,234.50)");
    // ** means: fill with '*'; with no column width here, the fill adds nothing.
    row("1234.5 **#,##0.00", 1234.5, "**#,##0.00", "1,234.50");
    // Literal punctuation between 0 places splits the digits: the last ten digits fill the places
    // from the right.
    row("5551234567 (000) 000-0000", 5551234567, "(000) 000-0000", "(555) 123-4567");
    row("5 000", 5, "000", "005");
    row("5 0000.00", 5, "0000.00", "0005.00");
    // # shows no zeros that are not significant: 0.5 is .5, and 12 keeps its point as "12.".
    row("0.5 #.##", 0.5, "#.##", ".5");
    row("12 #.##", 12, "#.##", "12.");
    row("0.5 0.##", 0.5, "0.##", "0.5");
    row("12 #", 12, "#", "12");
    row("0.5 ?.??", 0.5, "?.??", " .5 ");
    row("12.5 ??.??", 12.5, "??.??", "12.5 ");
    // A condition picks the section: 150 meets [>=100], while 50 falls to the next section.
    row("150 [>=100]\"big\";\"small\"", 150, "[>=100]\"big\";\"small\"", "big");
    row("50 [>=100]\"big\";\"small\"", 50, "[>=100]\"big\";\"small\"", "small");
    row("150 [>=100][Red]0;[Blue]0", 150, "[>=100][Red]0;[Blue]0", "150");
    row("-50 [>=100][Red]0;[Blue]0", -50, "[>=100][Red]0;[Blue]0", "-50");
    row("5 [<10]0.0;0", 5, "[<10]0.0;0", "5.0");
    row("-5 [<0]\"neg \"0;\"pos \"0", -5, "[<0]\"neg \"0;\"pos \"0", "neg 5");
    row("5 [<0]\"neg \"0;\"pos \"0", 5, "[<0]\"neg \"0;\"pos \"0", "pos 5");
    // With three sections, the second handles negatives and shows the absolute value after its
    // literal minus, and the third handles zero.
    row("1 0;-0;\"zero\"", 1, "0;-0;\"zero\"", "1");
    row("0 0;-0;\"zero\"", 0, "0;-0;\"zero\"", "zero");
    row("-1 0;-0;\"zero\"", -1, "0;-0;\"zero\"", "-1");
    // An empty section hides the value: zero shows "" under 0;-0;;@, and -1 shows "" under 0;;.
    row("0 0;-0;;@", 0, "0;-0;;@", "");
    row("-1 0;;", -1, "0;;", "");
    row("5 0;0;0;@", 5, "0;0;0;@", "5");
    // @ on a number shows the number in the General form.
    row("5 @", 5, "@", "5");
    row("-5 @", -5, "@", "-5");
    row("1234.5 General", 1234.5, "General", "1234.5");
    row("-1234.5 General", -1234.5, "General", "-1234.5");
    row("0.1 General", 0.1, "General", "0.1");
    row("1234.5 \"$\"#,##0.00", 1234.5, "\"$\"#,##0.00", "$1,234.50");
    // The text after $ in [$…-…] is shown as a currency symbol; the part after the dash does not
    // change the digits.
    row("1234.5 [$€-407]#,##0.00", 1234.5, "[$€-407]#,##0.00", "€1,234.50");
    row("1234.5 0.00;@", 1234.5, "0.00;@", "1234.50");
    // % multiplies by 100 before formatting: 12.34 shows as 1234.0%.
    row("12.34 0.0%", 12.34, "0.0%", "1234.0%");
    row("1000000 #,###", 1000000, "#,###", "1,000,000");
    row("1 #,###", 1, "#,###", "1");
    row("12345.6789 0.0000", 12345.6789, "0.0000", "12345.6789");
    row("-12345.6789 #,##0.00;-#,##0.00", -12345.6789, "#,##0.00;-#,##0.00", "-12,345.68");
    row("0.00001 0.00000", 0.00001, "0.00000", "0.00001");
    row("123.456 000.0", 123.456, "000.0", "123.5");
    row("-50 [>=100]0;0", -50, "[>=100]0;0", "-50");
    // -50 meets [<=-10], and that section shows 50 without a sign; -5 meets neither condition, so
    // it falls to the third section and keeps its minus.
    row("-50 [>=100]0;[<=-10]0;0", -50, "[>=100]0;[<=-10]0;0", "50");
    row("-5 [>=100]0;[<=-10]0;0", -5, "[>=100]0;[<=-10]0;0", "-5");
    row("-5 [=-5]0;0", -5, "[=-5]0;0", "5");
    // Large values stay in fixed form with every digit place filled, up to 21 digits here.
    row("1e20 #,##0", 1e20, "#,##0", "100,000,000,000,000,000,000");
    row("1e20 0.00", 1e20, "0.00", "100000000000000000000.00");
    row("0.000001 0.00E+00", 0.000001, "0.00E+00", "1.00E-06");
    row("1e-300 0.00E+00", 1e-300, "0.00E+00", "1.00E-300");
    row("1e300 0.00E+00", 1e300, "0.00E+00", "1.00E+300");
    row("-0.0001 0.0E+00", -0.0001, "0.0E+00", "-1.0E-04");
    row("2.5 0", 2.5, "0", "3");
    row("-2.5 0", -2.5, "0", "-3");
    row("0.125 0.00", 0.125, "0.00", "0.13");
    row("1234.5 0.0,", 1234.5, "0.0,", "1.2");
    row("999999 #,##0,", 999999, "#,##0,", "1,000");
    // Each % multiplies by 100 again, so 0.5 becomes 5000.
    row("0.5 0%%", 0.5, "0%%", "5000%%");
    row("5 \"a\";\"b\";\"c\"", 5, "\"a\";\"b\";\"c\"", "a");
    row("-5 \"a\";\"b\";\"c\"", -5, "\"a\";\"b\";\"c\"", "b");
    row("0 \"a\";\"b\";\"c\"", 0, "\"a\";\"b\";\"c\"", "c");
    // A single section that handles a negative value still puts a minus sign first, even when the
    // code has no digit places.
    row("-5 \"a\"", -5, "\"a\"", "-a");
    row("0.75 [h]", 0.75, "[h]", "18");
    row("45.5 [h]:mm", 45.5, "[h]:mm", "1092:00");
    row("0.5 s", 0.5, "s", "0");
    // 0.5001 of a day is 43208.64 seconds; ss shows the seconds within the minute, 8.64, padded to
    // 08.64.
    row("0.5001 ss.00", 0.5001, "ss.00", "08.64");
    row("0.999999 h:mm", 0.999999, "h:mm", "0:00");
    row("0.9999999 h:mm:ss.0", 0.9999999, "h:mm:ss.0", "0:00:00.0");
    // d shows the day of the month of serial 1, which is 1, and h shows hour 12.
    row("1.5 d h", 1.5, "d h", "1 12");
    row("12345.678 #,##0.00 ;(#,##0.00)", 12345.678, "#,##0.00 ;(#,##0.00)", "12,345.68 ");
    row("1 0 \"day\";0 \"days\"", 1, "0 \"day\";0 \"days\"", "1 day");
    row("0.25 ?/4", 0.25, "?/4", "1/4");
    // 7.1 with halves rounds its fraction to 0/2, so the fraction's places become blanks.
    row("7.1 # ?/2", 7.1, "# ?/2", "7    ");
    row("12345 $#,##0;($#,##0);\"-\"", 12345, "$#,##0;($#,##0);\"-\"", "$12,345");
    row("0 $#,##0;($#,##0);\"-\"", 0, "$#,##0;($#,##0);\"-\"", "-");
    row("1234.5678 #,##0.000", 1234.5678, "#,##0.000", "1,234.568");
    row("0.0005 0.00", 0.0005, "0.00", "0.00");
    row("1 0.0E+0", 1, "0.0E+0", "1.0E+0");
    // 10 fits the two integer places of 00.00E+00, so the exponent stays 00.
    row("10 00.00E+00", 10, "00.00E+00", "10.00E+00");
    row("12345 #0.0E+0", 12345, "#0.0E+0", "1.2E+4");
    // With no decimal places, 123 shows only its leading digit: 1E+2.
    row("123 #E+0", 123, "#E+0", "1E+2");
    // Which conditional sections show the minus sign (Gnumeric as above).
    row("-5 [<=0]x0;0", -5, "[<=0]\"x\"0;0", "-x5");
    // Only the condition's bound differs from the row above, and here the minus sign is dropped.
    row("-5 [<=-1]x0;0", -5, "[<=-1]\"x\"0;0", "x5");
    row("-5 [>0]0;y0", -5, "[>0]0;\"y\"0", "y5");
    row("-5 [>=-10]0;0", -5, "[>=-10]0;0", "-5");
    row("-5 [<>0]0;0", -5, "[<>0]0;0", "-5");
    row("-5 0;[<0]n0", -5, "0;[<0]\"n\"0", "n5");
    row("-5 [=-5]e0", -5, "[=-5]\"e\"0", "e5");

    // Where the expected text differs from Gnumeric's, on purpose:
    // Rounding is half away from zero on the 15 significant digits a cell holds, as a user reads the
    // value; Gnumeric rounds the binary double (1.005 is 1.00499999…) and gives 1.00, 0.000, 0.000.
    row("1.005 0.00", 1.005, "0.00", "1.01");
    row("0.0005 0.000", 0.0005, "0.000", "0.001");
    row("-0.0005 0.000", -0.0005, "0.000", "-0.001");
    row("2.675 0.00", 2.675, "0.00", "2.68");
    // Only 15 digits are significant; Gnumeric prints the double's digits beyond them.
    row("123456789012345678 0", 123456789012345678.0, "0", "123456789012346000");
    // The spreadsheet calendar counts 1900-02-29 (serial 60), day 0 is 1900-01-00, and so the days
    // before March 1900 fall a weekday earlier; Gnumeric reads 60 as an error and 0 as 1899-12-31.
    row("60 m/d/yyyy", 60, "m/d/yyyy", "2/29/1900");
    row("0 m/d/yyyy", 0, "m/d/yyyy", "1/0/1900");
    row("0 dddd", 0, "dddd", "Saturday");
    row("1 dddd", 1, "dddd", "Sunday");
    row("61 dddd", 61, "dddd", "Thursday");
    // Dates before serial 0 or after 9999-12-31 cannot be shown (Gnumeric: 12/30/1899 and #VALUE!).
    row("-1 mm/dd/yyyy", -1, "mm/dd/yyyy", "########");
    row("3000000 mm/dd/yyyy", 3000000, "mm/dd/yyyy", "########");
    // Case of am/pm follows the code, as A/P's does (Gnumeric shows "PM" for am/pm but "p" for a/p).
    row("0.51 h:mm am/pm", 0.51, "h:mm am/pm", "12:14 pm");
    // A lone # shows nothing for zero: "#,###" is the way to hide zeros (Gnumeric: "0").
    row("0 #", 0, "#", "");
    row("0 #,###", 0, "#,###", "");
    // With only 0s before the point, the mantissa has that many integer digits (Gnumeric: 01.23E+04).
    row("12345 00.00E+00", 12345, "00.00E+00", "12.35E+03");
    // A proper fraction keeps the whole part's place blank, so that it lines up with mixed numbers
    // (Gnumeric drops the blank: "1/2").
    row("0.5 # ?/?", 0.5, "# ?/?", " 1/2");
    row("0.3 # ?/8", 0.3, "# ?/8", " 2/8");
    // The closest fraction with a two-digit denominator (Gnumeric: 3  1/7, which is farther off).
    row("3.14159 # ?\?/??", 3.14159, "# ?\?/??", "3 14/99");
    row("0.25 # ?\?/??", 0.25, "# ?\?/??", "  1/4 ");
    // In the accounting format's zero section ?? only holds places (Gnumeric fills in a 0: " $- 0 ").
    row("accounting zero", 0, "_(\"$\"* #,##0.00_);_(\"$\"* (#,##0.00);_(\"$\"* \"-\"??_);_(@_)", " $-   ");

    // Computed by Gnumeric as above: built-in formats of the .xls files.
    row("accounting 41 zero", 0, "_(* #,##0_);_(* (#,##0);_(* \"-\"_);_(@_)", " - ");
    row("accounting 41 negative", -1234.5, "_(* #,##0_);_(* (#,##0);_(* \"-\"_);_(@_)", " (1,235)");
    row("accounting 44 positive", 1234.5, "_(\"$\"* #,##0.00_);_(\"$\"* (#,##0.00);_(\"$\"* \"-\"??_);_(@_)",
        " $1,234.50 ");
    row("currency 8 negative", -1234.5, "$#,##0.00_);[Red]($#,##0.00)", "($1,234.50)");
    // Only the first point is the decimal point; the second is shown as a literal, and the digits
    // fill the 0 places around both.
    row("two points", 1.25, "0.0.0", "1.2.5");

    // Formats the workbooks themselves use, and odd values.
    row("input -0.4", -0.4, "#,##0;[Red](#,##0)", "(0)");
    row("huge #,##0", 1e300, "0.00E+00", "1.00E+300");
    // An empty code formats like General, and the name General is matched without regard to case.
    row("empty code", 1234.5, "", "1234.5");
    row("lower-case general", -2.5, "general", "-2.5");
    row("percent of percent", 0.5, "0.0%%", "5000.0%%");
    // The two commas before the literal scale 1234567 down to 1.234567, which shows as 1.23 with
    // the #,##0.00 part.
    row("thousands from a scale of millions", 1234567, "#,##0.00,,\" M\"", "1.23 M");
    // [ss] counts elapsed seconds: 1.5 × 86400 = 129600.
    row("elapsed seconds", 1.5, "[ss]", "129600");
    row("fraction seconds rounded up", 0.99999999, "h:mm:ss", "0:00:00");
    // When the time rounds up to midnight, the date moves to the next day with it, across the year
    // end here.
    row("date and time rounding into next day", 46022.9999999, "m/d/yyyy h:mm:ss", "1/1/2026 0:00:00");
}

void TstNumberFormat::formats()
{
    QFETCH(double, value);
    QFETCH(QString, code);
    QFETCH(QString, text);
    // Only the displayed text is compared; colour has its own test.
    QCOMPARE(formatNumber(value, code).text, text);
}

void TstNumberFormat::colours_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("hasColor");
    QTest::addColumn<QColor>("color");
    // The same two-section input format is reused by three rows.
    const char *input = "#,##0;[Red](#,##0)";
    const struct {
        const char *row;
        double value;
        const char *code, *text;
        bool hasColor;
        QColor color;
    } rows[] = {
        {"input positive", 1250.0, input, "1,250", false, QColor()},
        {"input negative", -1250.0, input, "(1,250)", true, QColor(255, 0, 0)},
        {"input zero", 0.0, input, "0", false, QColor()},
        {"first section", 5.0, "[Blue]0;[Red]0", "5", true, QColor(0, 0, 255)},
        {"zero section", 0.0, "0;0;[Green]0", "0", true, QColor(0, 255, 0)},
        {"any case", 5.0, "[mAgEnTa]0", "5", true, QColor(255, 0, 255)},
        {"after a condition", 150.0, "[>=100][Red]0;[Blue]0", "150", true, QColor(255, 0, 0)},
        {"else of a condition", 50.0, "[>=100][Red]0;[Blue]0", "50", true, QColor(0, 0, 255)},
        {"palette colour", 5.0, "[Color10]0", "5", true, QColor(0, 128, 0)},
        {"palette first", 5.0, "[Color1]0", "5", true, QColor(0, 0, 0)},
        {"palette last", 5.0, "[Color56]0", "5", true, QColor(0x33, 0x33, 0x33)},
        {"palette out of range", 5.0, "[Color57]0", "5", false, QColor()},
        {"unknown name", 5.0, "[Orange]0", "5", false, QColor()},
    };
    // Copies the table into QTest rows; fields with no colour carry an invalid QColor that the
    // test never compares.
    for (const auto &r : rows)
        QTest::newRow(r.row) << r.value << r.code << r.text << r.hasColor << r.color;
}

void TstNumberFormat::colours()
{
    QFETCH(double, value);
    QFETCH(QString, code);
    QFETCH(QString, text);
    QFETCH(bool, hasColor);
    QFETCH(QColor, color);
    const FormattedValue f = formatNumber(value, code);
    QCOMPARE(f.text, text);
    // A section without a colour tag, a palette index past 56, or an unknown colour name must all
    // report no colour, while the digits still format as usual.
    QCOMPARE(f.hasColor, hasColor);
    // The colour is compared only for rows that expect one, so rows without a colour place no
    // requirement on f.color.
    if (hasColor)
        QCOMPARE(f.color, color);
}

void TstNumberFormat::general_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    // A General cell shows up to 11 characters (sign aside): as many decimals as fit, no trailing zeros,
    // and the scientific form when the integer digits do not fit or it shows more of a tiny value.
    QTest::newRow("zero") << 0.0 << "0";
    QTest::newRow("integer") << 100.0 << "100";
    QTest::newRow("decimals") << 1234.5 << "1234.5";
    QTest::newRow("third") << 1.0 / 3 << "0.333333333";
    QTest::newRow("negative third") << -1.0 / 3 << "-0.333333333";
    QTest::newRow("rounds last digit") << 2.0 / 3 << "0.666666667";
    QTest::newRow("binary noise") << 0.1 + 0.2 << "0.3";
    QTest::newRow("fills 11 characters") << 1234567.891234 << "1234567.891";
    QTest::newRow("11 integer digits") << 12345678901.0 << "12345678901";
    // Twelve integer digits do not fit in 11 characters, so the scientific form is used, with six
    // significant digits.
    QTest::newRow("12 integer digits") << 123456789012.0 << "1.23457E+11";
    // 99999999999.6 rounds to 100000000000, which has twelve digits, so it also switches to the
    // scientific form.
    QTest::newRow("rounds up to 12 digits") << 99999999999.6 << "1E+11";
    QTest::newRow("large") << 1e15 << "1E+15";
    QTest::newRow("three-digit exponent") << 1e100 << "1E+100";
    QTest::newRow("small, exact") << 0.000001 << "0.000001";
    QTest::newRow("small, fits") << 0.00001234 << "0.00001234";
    QTest::newRow("small, fixed shows as much") << 0.000123456789 << "0.000123457";
    QTest::newRow("small, scientific shows more") << 1.23456789e-5 << "1.23457E-05";
    QTest::newRow("rounds to a short fixed form") << 9.99999999999e-5 << "0.0001";
    QTest::newRow("tiny") << 1e-10 << "1E-10";
    QTest::newRow("tiny, negative exponent of three digits") << 1.5e-100 << "1.5E-100";
    QTest::newRow("negative tiny") << -1e-7 << "-0.0000001";
    // NaN and infinity cannot be shown as numbers and become #NUM!.
    QTest::newRow("not a number") << std::nan("") << "#NUM!";
    QTest::newRow("infinity") << qInf() << "#NUM!";
}

void TstNumberFormat::general()
{
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(formatGeneral(value), text);
    // Both entry points must give the same text, so General handling cannot drift between
    // formatGeneral and formatNumber.
    QCOMPARE(formatNumber(value, QStringLiteral("General")).text, text);
}

// formatText shows a text value through a code; with no text section, the text is shown as is, and
// a fourth section, or an @ in the second, applies its literals and colour around it.
void TstNumberFormat::textSections_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("hasColor");
    const struct {
        const char *row, *value, *code, *text;
        bool hasColor;
    } rows[] = {
        {"general", "abc", "General", "abc", false},
        {"number code", "abc", "#,##0;[Red](#,##0)", "abc", false},
        {"at", "abc", "@", "abc", false},
        {"leading blanks kept", "  abc", "@", "  abc", false},
        {"literal around", "abc", "\"Name: \"@\"!\"", "Name: abc!", false},
        {"fourth section", "abc", "0;-0;0;[Red]\"[\"@\"]\"", "[abc]", true},
        {"empty fourth hides", "abc", "0;-0;0;", "", false},
        {"fourth without at", "abc", "0;0;0;\"text\"", "text", false},
        {"second section", "abc", "0.00;@", "abc", false},
        {"accounting", "abc", "_(* #,##0_);_(* (#,##0);_(* \"-\"_);_(@_)", " abc ", false},
    };
    for (const auto &r : rows)
        QTest::newRow(r.row) << r.value << r.code << r.text << r.hasColor;
}

void TstNumberFormat::textSections()
{
    QFETCH(QString, value);
    QFETCH(QString, code);
    QFETCH(QString, text);
    QFETCH(bool, hasColor);
    // Only formatText is called here; a number code without a text section must not turn the text
    // into a number.
    const FormattedValue f = formatText(value, code);
    QCOMPARE(f.text, text);
    QCOMPARE(f.hasColor, hasColor);
}

// Date and time tokens make a code a date code even after colour or locale brackets and before a
// text section; letters in quotes or after a backslash do not count.
void TstNumberFormat::isDate_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("date");
    QTest::newRow("mm/dd/yyyy") << "mm/dd/yyyy" << true;
    QTest::newRow("d-mmm-yy") << "d-mmm-yy" << true;
    QTest::newRow("time") << "h:mm AM/PM" << true;
    QTest::newRow("elapsed") << "[h]:mm:ss" << true;
    QTest::newRow("coloured") << "[Red]d-mmm" << true;
    QTest::newRow("locale tag") << "[$-409]mmmm d, yyyy" << true;
    QTest::newRow("with text section") << "yyyy-mm-dd;@" << true;
    QTest::newRow("General") << "General" << false;
    QTest::newRow("number") << "0.00" << false;
    QTest::newRow("input") << "#,##0;[Red](#,##0)" << false;
    QTest::newRow("quoted letters") << "0\" days\"" << false;
    QTest::newRow("escaped letter") << "0\\d" << false;
    QTest::newRow("scientific") << "0.00E+00" << false;
    QTest::newRow("text") << "@" << false;
}

void TstNumberFormat::isDate()
{
    QFETCH(QString, code);
    QFETCH(bool, date);
    QCOMPARE(isDateFormat(code), date);
}

void TstNumberFormat::serials_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<double>("serial");
    QTest::newRow("first day") << QDate(1900, 1, 1) << 1.0;
    QTest::newRow("before the false leap day") << QDate(1900, 2, 28) << 59.0;
    QTest::newRow("after the false leap day") << QDate(1900, 3, 1) << 61.0;
    QTest::newRow("1970") << QDate(1970, 1, 1) << 25569.0;
    QTest::newRow("2000") << QDate(2000, 1, 1) << 36526.0;
    QTest::newRow("leap day 2024") << QDate(2024, 2, 29) << 45351.0;
    QTest::newRow("2025 year end") << QDate(2025, 12, 31) << 46022.0;
    QTest::newRow("2026 year end") << QDate(2026, 12, 31) << 46387.0;
    QTest::newRow("last day") << QDate(9999, 12, 31) << 2958465.0;
}

void TstNumberFormat::serials()
{
    // Each row is checked four ways: date to serial, serial to date, a serial with a time part
    // still giving the same date, and serialToYmd's fields.
    QFETCH(QDate, date);
    QFETCH(double, serial);
    QCOMPARE(dateToSerial(date), serial);
    QCOMPARE(serialToDate(serial), date);
    QCOMPARE(serialToDate(serial + 0.75), date);
    int y = 0, m = 0, d = 0;
    QVERIFY(serialToYmd(serial, &y, &m, &d));
    QCOMPARE(QDate(y, m, d), date);
}

// serialToYmd reports the calendar's own days 1900-02-29 and 1900-01-00, which QDate cannot hold,
// while serialToDate maps serial 60 and serial 0 to real dates. Serials below 0, above 2958465
// (9999-12-31) or NaN fail, and an invalid QDate gives serial 0.
void TstNumberFormat::serialQuirks()
{
    int y = 0, m = 0, d = 0;
    QVERIFY(serialToYmd(60, &y, &m, &d));
    QCOMPARE(QList<int>({y, m, d}), QList<int>({1900, 2, 29}));
    QCOMPARE(serialToDate(60), QDate(1900, 2, 28));
    QVERIFY(serialToYmd(0.5, &y, &m, &d));
    QCOMPARE(QList<int>({y, m, d}), QList<int>({1900, 1, 0}));
    QCOMPARE(serialToDate(0), QDate(1899, 12, 31));
    QCOMPARE(dateToSerial(QDate(1899, 12, 31)), 0.0);
    QVERIFY(!serialToYmd(-1, &y, &m, &d));
    QVERIFY(!serialToYmd(2958466, &y, &m, &d));
    QVERIFY(!serialToYmd(std::nan(""), &y, &m, &d));
    QVERIFY(!serialToDate(-0.5).isValid());
    QVERIFY(!serialToDate(1e300).isValid());
    QVERIFY(!serialToDateTime(-1).isValid());
    QCOMPARE(dateToSerial(QDate()), 0.0);
}

void TstNumberFormat::dateTimes_data()
{
    QTest::addColumn<double>("serial");
    QTest::addColumn<QDateTime>("dateTime");
    QTest::newRow("noon") << 46022.5 << QDateTime(QDate(2025, 12, 31), QTime(12, 0));
    QTest::newRow("evening") << 46022.75 << QDateTime(QDate(2025, 12, 31), QTime(18, 0));
    QTest::newRow("first day morning") << 1.25 << QDateTime(QDate(1900, 1, 1), QTime(6, 0));
    QTest::newRow("seconds") << 36526.0 + (3600 + 2 * 60 + 3) / 86400.0 << QDateTime(QDate(2000, 1, 1), QTime(1, 2, 3));
}

void TstNumberFormat::dateTimes()
{
    QFETCH(double, serial);
    QFETCH(QDateTime, dateTime);
    // The seconds row needs 3723/86400 of a day; the reverse conversion is compared within 1e-9 of
    // a day, about 86 microseconds, so small floating-point error is allowed.
    QCOMPARE(serialToDateTime(serial), dateTime);
    QVERIFY(std::fabs(dateTimeToSerial(dateTime) - serial) < 1e-9);
    // A hair before midnight is midnight of the next day, not 23:59:59.999.
    QCOMPARE(serialToDateTime(46022.9999999999), QDateTime(QDate(2026, 1, 1), QTime(0, 0)));
}

// ymdToSerial lets an out-of-range month or day roll into the neighbouring months: month 13 of
// 2025 is January 2026, 46023, and month 0 of 2026 is December 1, 2025, 45992. Year 100 is read as
// 2000, serial 36526. Results before day 0 or after 9999 are NaN.
void TstNumberFormat::ymdRollOver_data()
{
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("month");
    QTest::addColumn<int>("day");
    QTest::addColumn<double>("serial");
    const double nan = std::nan("");
    QTest::newRow("plain") << 2026 << 1 << 1 << 46023.0;
    QTest::newRow("month 13") << 2025 << 13 << 1 << 46023.0;
    QTest::newRow("day 0") << 2026 << 1 << 0 << 46022.0;
    QTest::newRow("month 0") << 2026 << 0 << 1 << 45992.0;
    QTest::newRow("month -1") << 2026 << -1 << 1 << 45962.0;
    QTest::newRow("day 32") << 2025 << 12 << 32 << 46023.0;
    QTest::newRow("false leap day") << 1900 << 2 << 29 << 60.0;
    QTest::newRow("day before March 1900") << 1900 << 3 << 0 << 60.0;
    QTest::newRow("day 0 of 1900") << 1900 << 1 << 0 << 0.0;
    QTest::newRow("two-digit year") << 100 << 1 << 1 << 36526.0;
    QTest::newRow("before day 0") << 1900 << 1 << -1 << nan;
    QTest::newRow("after 9999") << 10000 << 1 << 1 << nan;
    QTest::newRow("negative year") << -1 << 1 << 1 << nan;
}

void TstNumberFormat::ymdRollOver()
{
    QFETCH(int, year);
    QFETCH(int, month);
    QFETCH(int, day);
    QFETCH(double, serial);
    const double got = ymdToSerial(year, month, day);
    // Rows marked NaN require a NaN result; the others require an equal serial.
    if (std::isnan(serial))
        QVERIFY(std::isnan(got));
    else
        QCOMPARE(got, serial);
}

// Lists indices of the built-in format table with their codes; indices not listed are not checked.
void TstNumberFormat::builtins_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("code");
    QTest::newRow("0") << 0 << "General";
    QTest::newRow("1") << 1 << "0";
    QTest::newRow("2") << 2 << "0.00";
    QTest::newRow("3") << 3 << "#,##0";
    QTest::newRow("4") << 4 << "#,##0.00";
    QTest::newRow("5") << 5 << "$#,##0_);($#,##0)";
    QTest::newRow("8") << 8 << "$#,##0.00_);[Red]($#,##0.00)";
    QTest::newRow("9") << 9 << "0%";
    QTest::newRow("10") << 10 << "0.00%";
    QTest::newRow("11") << 11 << "0.00E+00";
    QTest::newRow("12") << 12 << "# ?/?";
    QTest::newRow("13") << 13 << "# ?\?/?\?";
    QTest::newRow("14") << 14 << "m/d/yyyy";
    QTest::newRow("15") << 15 << "d-mmm-yy";
    QTest::newRow("18") << 18 << "h:mm AM/PM";
    QTest::newRow("22") << 22 << "m/d/yyyy h:mm";
    QTest::newRow("37") << 37 << "#,##0_);(#,##0)";
    QTest::newRow("46") << 46 << "[h]:mm:ss";
    QTest::newRow("49") << 49 << "@";
}

void TstNumberFormat::builtins()
{
    QFETCH(int, index);
    QFETCH(QString, code);
    QCOMPARE(builtinFormatCode(index), code);
    // Each listed code must map back to its own index, so no other index in the table may share
    // one of these codes.
    QCOMPARE(builtinFormatIndex(code), index);
}

// The rows show the fallback for each odd piece: unclosed quotes and brackets become literal text,
// a trailing backslash or fill is dropped, unknown brackets and bad conditions are ignored, and a
// value no section matches still gets formatted.
void TstNumberFormat::oddCodes_data()
{
    // Any code text must format without harm; these show what odd pieces turn into.
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("text");
    const struct {
        const char *row;
        double value;
        QString code, text;
    } rows[] = {
        {"unterminated quote", 5.0, "0\" units", "5 units"},
        {"unterminated bracket", 5.0, "0[Red", "5[Red"},
        {"backslash at end", 5.0, "0\\", "5"},
        {"fill at end", 5.0, "0*", "5"},
        {"blank at end", 5.0, "0_", "5 "},
        {"bad condition ignored", 5.0, "[>=abc]0.0", "5.0"},
        {"unknown bracket ignored", 5.0, "[Whatever]0", "5"},
        {"no section matches", 5.0, "[<0]0", "5"},
        {"five sections", -5.0, "0;(0);\"z\";@;0.0", "(5)"},
        {"literal only", -5.0, "\"abc\"", "-abc"},
        {"exponent without digits", 5.0, "E+", "E+"},
        {"slash without digits", 5.0, "a/b", "a/b"},
        {"percent overflow", 1e300, "0" + QString(200, QLatin1Char('%')), "########"},
        {"many commas", 5e9, "0" + QString(1000, QLatin1Char(',')), "0"},
        {"many decimals", 0.5, "0." + QString(400, QLatin1Char('0')), "0.5" + QString(399, QLatin1Char('0'))},
        {"fraction of a huge value", 1e300, "?/?", "1" + QString(300, QLatin1Char('0')) + "/1"},
        {"denominator too long is text", 0.5, "# ?/99999999999", " 1/99999999999"},
    };
    for (const auto &r : rows)
        QTest::newRow(r.row) << r.value << r.code << r.text;
}

void TstNumberFormat::oddCodes()
{
    QFETCH(double, value);
    QFETCH(QString, code);
    QFETCH(QString, text);
    // As in formats, only the text is compared.
    QCOMPARE(formatNumber(value, code).text, text);
}

QTEST_GUILESS_MAIN(TstNumberFormat)
#include "tst_numberformat.moc"
