/*
 * Checks that parseEntry sorts what a user types into a cell into a number, a truth value or text,
 * and that a recognised number carries the format code its typed form implies. It uses two
 * data-driven Qt Test pairs. entries_data supplies typed strings with the expected kind, value and
 * format, and entries checks only the fields that matter for that kind.
 * displayedTextsReadBack_data lists values with format codes; displayedTextsReadBack formats each
 * value with formatNumber, parses the shown text, and requires the same number back. The second
 * pair ties the parser to the formatter, so a change to either side's rules must keep them in
 * agreement.
 */
#include "platform/numfmt/entryparser.h"
#include "platform/numfmt/numberformat.h"

#include <QtTest>

using namespace numfmt;

// QTest runs each private slot as a test function; a slot named X_data supplies the rows, and its
// namesake X runs once per row.
class TstEntryParser : public QObject {
    Q_OBJECT
private slots:
    void entries_data();
    void entries();
    void displayedTextsReadBack_data();
    void displayedTextsReadBack();
};

// Registers the enum with Qt's meta-type system, so it can be a QTest column type and be read with
// QFETCH; addColumn<ParsedEntry::Kind> depends on this.
Q_DECLARE_METATYPE(ParsedEntry::Kind)

void TstEntryParser::entries_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<ParsedEntry::Kind>("kind");
    // The number column also carries the expected truth value for Boolean rows, where any nonzero
    // value means true, and holds 0.0 as filler for Text rows.
    QTest::addColumn<double>("number");
    // An empty format means the typed form implies no format; plain integers and decimals imply
    // none, while grouping, percent, currency, exponents, dates and fractions each imply one.
    QTest::addColumn<QString>("format");
    // Short aliases keep each row on one readable line.
    const auto N = ParsedEntry::Number;
    const auto T = ParsedEntry::Text;
    const auto B = ParsedEntry::Boolean;
    // The numbers and serials below agree with Gnumeric 1.12.55's VALUE() of the same texts (ssconvert),
    // except "2/29/1900", which Gnumeric refuses and the 1900 date system counts as serial 60; texts that
    // Gnumeric reads as numbers and we keep as text: none in this table ("1,2" is #VALUE! there too).
    // Numbers in the forms a cell shows them.
    QTest::newRow("integer") << "1250" << N << 1250.0 << "";
    QTest::newRow("negative") << "-1250" << N << -1250.0 << "";
    QTest::newRow("plus sign") << "+7" << N << 7.0 << "";
    QTest::newRow("decimals") << "3.25" << N << 3.25 << "";
    QTest::newRow("leading point") << ".5" << N << 0.5 << "";
    QTest::newRow("trailing point") << "5." << N << 5.0 << "";
    QTest::newRow("blanks around") << "  42 " << N << 42.0 << "";
    // Grouping commas imply a #,##0 format, and the decimals the user typed carry over into it:
    // 1,234,567.5 implies #,##0.00.
    QTest::newRow("thousands") << "1,250" << N << 1250.0 << "#,##0";
    QTest::newRow("millions with decimals") << "1,234,567.5" << N << 1234567.5 << "#,##0.00";
    // Enclosing parentheses mean a negative number, as accounting formats show it: (1,234) becomes
    // -1234.
    QTest::newRow("parentheses") << "(1,234)" << N << -1234.0 << "#,##0";
    QTest::newRow("parentheses plain") << "(5)" << N << -5.0 << "";
    // A trailing percent divides by 100, and the typed decimals set the format: 40% gives 0.4 with
    // 0%, and 12.5% gives 0.125 with 0.00%.
    QTest::newRow("percent") << "40%" << N << 0.4 << "0%";
    QTest::newRow("percent with decimals") << "12.5%" << N << 0.125 << "0.00%";
    QTest::newRow("negative percent") << "-5%" << N << -0.05 << "0%";
    QTest::newRow("currency") << "$1,250.00" << N << 1250.0 << "$#,##0.00";
    QTest::newRow("currency whole") << "$5" << N << 5.0 << "$#,##0";
    // The minus may come before or after the dollar sign, but not on both sides; the row "two
    // signs" further down stays text.
    QTest::newRow("minus before dollar") << "-$5" << N << -5.0 << "$#,##0";
    QTest::newRow("minus after dollar") << "$-5" << N << -5.0 << "$#,##0";
    QTest::newRow("currency in parentheses") << "($1,234.50)" << N << -1234.5 << "$#,##0.00";
    QTest::newRow("exponent") << "1.5E3" << N << 1500.0 << "0.00E+00";
    QTest::newRow("small exponent") << "2e-3" << N << 0.002 << "0.00E+00";
    // Dates and times: serial numbers.
    QTest::newRow("date") << "12/31/2026" << N << 46387.0 << "m/d/yyyy";
    // A two-digit year is placed in a century: 26 is read as 2026, while 70 is read as 1970
    // (serial 25569).
    QTest::newRow("date two-digit year") << "12/31/26" << N << 46387.0 << "m/d/yyyy";
    QTest::newRow("date of last century") << "1/1/70" << N << 25569.0 << "m/d/yyyy";
    QTest::newRow("date zero padded") << "01/02/2026" << N << 46024.0 << "m/d/yyyy";
    QTest::newRow("false leap day") << "2/29/1900" << N << 60.0 << "m/d/yyyy";
    QTest::newRow("month name") << "31-Dec-26" << N << 46387.0 << "d-mmm-yy";
    QTest::newRow("month name any case") << "1-JAN-2026" << N << 46023.0 << "d-mmm-yy";
    // Times become fractions of a day: 6:00 PM is 18/24 = 0.75, and 12:00 am is midnight, 0.
    QTest::newRow("time am/pm") << "6:00 PM" << N << 0.75 << "h:mm AM/PM";
    QTest::newRow("time midnight") << "12:00 am" << N << 0.0 << "h:mm AM/PM";
    // 18:30 is 1110/1440 of a day; QCOMPARE compares doubles fuzzily, so the decimal literal only
    // has to be the nearest value.
    QTest::newRow("time 24h") << "18:30" << N << 0.7708333333333334 << "h:mm";
    QTest::newRow("time seconds") << "0:00:36" << N << 36 / 86400.0 << "h:mm:ss";
    QTest::newRow("fraction of a second") << "0:00:01.5" << N << 1.5 / 86400.0 << "h:mm:ss";
    QTest::newRow("one-digit minutes") << "0:0:30.6" << N << 30.6 / 86400.0 << "h:mm:ss";
    // An hour of 24 or more is accepted when no date comes first; it gives more than a whole day,
    // 25/24, and implies the elapsed-hours format [h]:mm:ss.
    QTest::newRow("hour 25") << "25:00" << N << 25 / 24.0 << "[h]:mm:ss";
    QTest::newRow("hundreds of hours") << "100:30:15.5" << N << (100 * 3600 + 30 * 60 + 15.5) / 86400.0 << "[h]:mm:ss";
    // Date and time add together: 46022 for the day plus 0.5 for noon.
    QTest::newRow("date and time") << "12/31/2025 12:00" << N << 46022.5 << "m/d/yyyy h:mm";
    // ISO dates, month names and mixed fractions (Gnumeric's VALUE() of the same texts).
    QTest::newRow("ISO date") << "2024-02-29" << N << 45351.0 << "yyyy-mm-dd";
    QTest::newRow("ISO date with slashes") << "2024/02/29" << N << 45351.0 << "yyyy/mm/dd";
    QTest::newRow("ISO date one digit") << "2024-2-9" << N << 45331.0 << "yyyy-mm-dd";
    // An ISO date with a time implies the m/d/yyyy h:mm format, not an ISO one: 45351 plus 10.5/24
    // = 45351.4375.
    QTest::newRow("ISO date and time") << "2024-02-29 10:30" << N << 45351.4375 << "m/d/yyyy h:mm";
    QTest::newRow("month name first") << "Feb 29, 2024" << N << 45351.0 << "d-mmm-yy";
    QTest::newRow("full month name") << "February 29, 2024" << N << 45351.0 << "d-mmm-yy";
    QTest::newRow("month name no comma") << "Feb 29 2024" << N << 45351.0 << "d-mmm-yy";
    QTest::newRow("day before month name") << "29 Feb 2024" << N << 45351.0 << "d-mmm-yy";
    QTest::newRow("day before full month name") << "29 february 2024" << N << 45351.0 << "d-mmm-yy";
    // A month and year with no day take day 1: 45351 - 28 = 45323 for February 1, 2024.
    QTest::newRow("month and year") << "Feb 2024" << N << 45323.0 << "mmm-yy";
    QTest::newRow("month name date and time") << "Feb 29, 2024 6:00 PM" << N << 45351.75 << "m/d/yyyy h:mm";
    // A whole number, blanks and a fraction form a mixed number, and the minus sign applies to the
    // whole value: -1 1/2 is -1.5.
    QTest::newRow("mixed fraction") << "1 1/2" << N << 1.5 << "# ?/?";
    QTest::newRow("negative mixed fraction") << "-1 1/2" << N << -1.5 << "# ?/?";
    QTest::newRow("zero and a fraction") << "0 1/8" << N << 0.125 << "# ?/?";
    QTest::newRow("sixteenths") << "2 3/16" << N << 2.1875 << "# ?\?/?\?";
    QTest::newRow("blanks before fraction") << "10  1/2" << N << 10.5 << "# ?/?";
    // Truth values.
    QTest::newRow("TRUE") << "TRUE" << B << 1.0 << "";
    QTest::newRow("false") << "false" << B << 0.0 << "";
    QTest::newRow("True blanks") << " True " << B << 1.0 << "";
    // Everything else stays text as typed.
    QTest::newRow("word") << "Revenue" << T << 0.0 << "";
    QTest::newRow("leading blanks kept") << "   Salaries" << T << 0.0 << "";
    QTest::newRow("empty") << "" << T << 0.0 << "";
    QTest::newRow("blanks only") << "   " << T << 0.0 << "";
    // Grouping needs exactly three digits after each comma, so 1,2 and 12,34 are not numbers.
    QTest::newRow("bad grouping") << "1,2" << T << 0.0 << "";
    QTest::newRow("bad grouping 2") << "12,34" << T << 0.0 << "";
    QTest::newRow("unbalanced parenthesis") << "(5" << T << 0.0 << "";
    QTest::newRow("sign and parentheses") << "-(5)" << T << 0.0 << "";
    QTest::newRow("two signs") << "-$-5" << T << 0.0 << "";
    QTest::newRow("dollar alone") << "$" << T << 0.0 << "";
    QTest::newRow("plus and minus") << "+-5" << T << 0.0 << "";
    QTest::newRow("two points") << "1.2.3" << T << 0.0 << "";
    QTest::newRow("sign alone") << "-" << T << 0.0 << "";
    // A 1 followed by 400 zeros, like 1e999, lies beyond the largest double, so the entry stays
    // text rather than becoming infinity.
    QTest::newRow("beyond a double") << "1" + QString(400, QLatin1Char('0')) << T << 0.0 << "";
    QTest::newRow("minus alone") << "-" << T << 0.0 << "";
    QTest::newRow("point alone") << "." << T << 0.0 << "";
    QTest::newRow("percent alone") << "%" << T << 0.0 << "";
    QTest::newRow("infinity word") << "inf" << T << 0.0 << "";
    QTest::newRow("nan word") << "nan" << T << 0.0 << "";
    QTest::newRow("overflow") << "1e999" << T << 0.0 << "";
    // Only decimal digits count; prefixes such as 0x, and the words inf and nan, leave the entry
    // as text.
    QTest::newRow("hex") << "0x10" << T << 0.0 << "";
    QTest::newRow("blank inside") << "1 000" << T << 0.0 << "";
    // Calendar checks apply: 2026 is not a leap year, and there is no month 13.
    QTest::newRow("no such day") << "2/29/2026" << T << 0.0 << "";
    QTest::newRow("month 13") << "13/1/2026" << T << 0.0 << "";
    QTest::newRow("unknown month") << "1-Foo-26" << T << 0.0 << "";
    // After a date, the hour must lie within one day; "25:00" on its own, above, is an elapsed
    // time.
    QTest::newRow("hour 25 after a date") << "12/31/2025 25:00" << T << 0.0 << "";
    // Seconds must be 0 to 59, and a decimal point in the seconds needs at least one digit after
    // it.
    QTest::newRow("60 seconds") << "0:00:60" << T << 0.0 << "";
    QTest::newRow("point without digits") << "0:00:01." << T << 0.0 << "";
    QTest::newRow("hour 13 pm") << "13:00 PM" << T << 0.0 << "";
    QTest::newRow("formula-like") << "=A1" << T << 0.0 << "";
    QTest::newRow("no such ISO day") << "2024-02-30" << T << 0.0 << "";
    QTest::newRow("ISO month 13") << "2024-13-01" << T << 0.0 << "";
    QTest::newRow("mixed separators") << "2024-02/29" << T << 0.0 << "";
    QTest::newRow("no such month name") << "Foo 29, 2024" << T << 0.0 << "";
    QTest::newRow("no such day in month") << "Feb 30, 2024" << T << 0.0 << "";
    // A zero denominator, or a percent sign after a fraction, makes the whole entry text.
    QTest::newRow("fraction over zero") << "1 1/0" << T << 0.0 << "";
    QTest::newRow("fraction with percent") << "1 1/2%" << T << 0.0 << "";
    QTest::newRow("words and a number") << "Year 2024" << T << 0.0 << "";
    QTest::newRow("true in words") << "TRUE story" << T << 0.0 << "";
}

// Parses one row and checks the kind first, then only the fields that the kind gives meaning to.
void TstEntryParser::entries()
{
    QFETCH(QString, typed);
    QFETCH(ParsedEntry::Kind, kind);
    QFETCH(double, number);
    QFETCH(QString, format);
    const ParsedEntry e = parseEntry(typed);
    QCOMPARE(e.kind, kind);
    switch (kind) {
    case ParsedEntry::Number:
        // For numbers, both the value and the implied format code must match, so a parser change
        // that picks a different format fails here too.
        QCOMPARE(e.number, number);
        QCOMPARE(e.impliedFormat, format);
        break;
    case ParsedEntry::Boolean:
        // The expected truth value comes from the number column: 1.0 means true and 0.0 means
        // false.
        QCOMPARE(e.boolean, number != 0);
        break;
    case ParsedEntry::Text:
        // Text is kept exactly as typed, including leading blanks or an empty string, and never
        // implies a format.
        QCOMPARE(e.text, typed);
        QVERIFY(e.impliedFormat.isEmpty());
        break;
    }
}

// Each value with its code must display as text that parseEntry reads back as exactly that value.
void TstEntryParser::displayedTextsReadBack_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("code");
    // What a cell displays under the formats the workbooks use reads back as the value shown.
    QTest::newRow("input positive") << 1250.0 << "#,##0;[Red](#,##0)";
    QTest::newRow("input negative") << -1234.0 << "#,##0;[Red](#,##0)";
    QTest::newRow("input zero") << 0.0 << "#,##0;[Red](#,##0)";
    QTest::newRow("input millions") << -12345678.0 << "#,##0;[Red](#,##0)";
    QTest::newRow("percent") << 0.4 << "0%";
    // 0.1234 shows as 12.34%, which loses no digits, so it parses back to 0.1234 exactly.
    QTest::newRow("percent decimals") << 0.1234 << "0.00%";
    QTest::newRow("currency") << 1250.5 << "$#,##0.00";
    QTest::newRow("negative currency") << -5.0 << "$#,##0.00";
    QTest::newRow("currency built in") << -1234.0 << "$#,##0_);($#,##0)";
    QTest::newRow("two decimals") << 3.25 << "0.00";
    QTest::newRow("scientific") << 12300.0 << "0.00E+00";
    QTest::newRow("date") << 46387.0 << "mm/dd/yyyy";
    QTest::newRow("short date") << 46387.0 << "m/d/yyyy";
    QTest::newRow("month name date") << 46387.0 << "d-mmm-yy";
    // 0.75 shows as "6:00 PM", which the entries table above parses to 0.75.
    QTest::newRow("time") << 0.75 << "h:mm AM/PM";
    QTest::newRow("general") << 1234.5 << "General";
    QTest::newRow("ISO date") << 45351.0 << "yyyy-mm-dd";
    // 2.1875 is exactly 2 3/16, so a two-digit fraction shows it without loss, and the shown "2
    // 3/16" has the doubled blank that the entries row "blanks before fraction" allows.
    QTest::newRow("mixed fraction") << 2.1875 << "# ?\?/?\?";
    QTest::newRow("negative fraction") << -1.5 << "# ?/?";
}

void TstEntryParser::displayedTextsReadBack()
{
    QFETCH(double, value);
    QFETCH(QString, code);
    // Only the displayed text is taken from the formatter; its colour is ignored.
    const QString shown = formatNumber(value, code).text;
    const ParsedEntry e = parseEntry(shown);
    // The value must come back as a number of the same value; the implied format is not compared
    // here.
    QCOMPARE(e.kind, ParsedEntry::Number);
    QCOMPARE(e.number, value);
}

QTEST_GUILESS_MAIN(TstEntryParser)
#include "tst_entryparser.moc"
