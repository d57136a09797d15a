// The amortization utility: its arithmetic against figures worked independently, the text it
// copies for a worksheet, the refusal of bad terms, and its printout.
#include "amort/amortization.h"
#include "amort/frmamort.h"
#include "common/scripted_prompter.h"
#include "common/seam_guards.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

using namespace amort;

// Each private slot is one test; a slot ending in _data supplies the rows that QtTest feeds to the
// slot of the same name without the suffix.
class TstAmort : public QObject {
    Q_OBJECT
private slots:
    void payment_data();
    void payment();
    void yearlyTotals();
    void scheduleClearsTheLoan_data();
    void scheduleClearsTheLoan();
    void lenderSchedule();
    void lenderFigures();
    void smallestLoan_data();
    void smallestLoan();
    void tabText();
    void badTerms_data();
    void badTerms();
    void parse_data();
    void parse();
    void windowCalculatesCopiesAndPrints();
    void windowRefusesJunk();
    void windowOnSmallLoans();
};

// Fields go in LoanTerms order: amount in dollars, annual rate in percent, months, first payment.
// The fixed default date is what the year and date checks below count from.
static LoanTerms terms(double amount, double rate, int months, QDate first = QDate(2027, 1, 4))
{
    return LoanTerms{amount, rate, months, first};
}

void TstAmort::payment_data()
{
    QTest::addColumn<double>("amount");
    QTest::addColumn<double>("rate");
    QTest::addColumn<int>("months");
    // The expected monthly payment in cents; qint64 is needed because the largest loan's quote
    // does not fit in 32 bits.
    QTest::addColumn<qint64>("cents");
    // Worked with decimal arithmetic outside the program (P r / (1 - (1 + r)^-n), r = rate / 12).
    QTest::newRow("SBA term loan") << 105000.0 << 9.25 << 120 << qint64(134434);
    QTest::newRow("car loan") << 25000.0 << 6.0 << 60 << qint64(48332);
    QTest::newRow("30-year mortgage") << 200000.0 << 7.0 << 360 << qint64(133060);
    // With no interest the formula would divide by zero, so this row covers plain division: 1200 /
    // 12 = 100.00, or 10000 cents.
    QTest::newRow("no interest") << 1200.0 << 0.0 << 12 << qint64(10000);
    // 1000 / 3 = 333.333..., quoted as 333.33.
    QTest::newRow("no interest, cents left") << 1000.0 << 0.0 << 3 << qint64(33333);
    // A single payment is the loan plus one month's interest: 1000 x 1.01 = 1010.00.
    QTest::newRow("one payment") << 1000.0 << 12.0 << 1 << qint64(101000);
}

void TstAmort::payment()
{
    QFETCH(double, amount);
    QFETCH(double, rate);
    QFETCH(int, months);
    QFETCH(qint64, cents);
    // checkTerms returns an empty string for acceptable terms, so a refused row fails here before
    // the payment is compared.
    QVERIFY(checkTerms(terms(amount, rate, months)).isEmpty());
    QCOMPARE(Schedule(terms(amount, rate, months)).monthlyPayment(), cents);
}

void TstAmort::yearlyTotals()
{
    // The example business's loan: 12 payments in 2027, the last of 120 in December 2036.
    const Schedule s(terms(105000, 9.25, 120));
    // A January start fills each calendar year with exactly 12 payments, giving 10 year totals.
    QCOMPARE(s.years().size(), 10);
    const YearTotal &y1 = s.years().first();
    QCOMPARE(y1.year, 2027);
    // The year's parts add up: 943324 + 669884 = 12 x 134434 = 1613208 paid, and 10500000 - 669884
    // = 9830116 left.
    QCOMPARE(y1.interest, qint64(943324));
    QCOMPARE(y1.principal, qint64(669884));
    QCOMPARE(y1.balance, qint64(9830116));
    QCOMPARE(y1.payment, 12 * qint64(134434));
    QCOMPARE(s.years().at(1).interest, qint64(878663));
    QCOMPARE(s.payments().last().date, QDate(2036, 12, 4));
    // 105000 x 0.0925 / 12 is 809.375, which rounds up to 809.38.
    QCOMPARE(s.payments().first().interest, qint64(80938)); // 105,000 x 9.25% / 12

    // A first payment in July splits the first calendar year at six payments.
    const Schedule mid(terms(105000, 9.25, 120, QDate(2027, 7, 1)));
    // Six payments in the first year, nine full years and six in the last: 6 + 108 + 6 = 120 over
    // 11 calendar years.
    QCOMPARE(mid.years().size(), 11);
    QCOMPARE(mid.years().first().payment, 6 * qint64(134434));
}

void TstAmort::scheduleClearsTheLoan_data()
{
    // Reusing payment_data declares the same four columns and adds its rows, so every payment case
    // is also checked as a full schedule.
    payment_data();
    // Long terms at high rates, where the rounding of the quote grows into dollars by the end:
    // the exact payments are 15.0020, 75.3543 and 0.16665.
    QTest::newRow("50 years at 18%") << 1000.0 << 18.0 << 600 << qint64(1500);
    QTest::newRow("30 years at 18%") << 5000.0 << 18.0 << 360 << qint64(7535);
    QTest::newRow("50 years, no interest") << 99.99 << 0.0 << 600 << qint64(17);
    // The row uses the limits exported by the amortization code, so it follows them if they
    // change.
    QTest::newRow("largest loan") << maxAmount << maxRate << maxMonths << qint64(833333333333);
    QTest::newRow("small loan, dear") << 12.34 << 99.0 << 599 << qint64(102);
    QTest::newRow("mortgage at 4.5%") << 300000.0 << 4.5 << 360 << qint64(152006);
    QTest::newRow("30 years at 29.99%") << 3333333.33 << 29.99 << 360 << qint64(8331707);
}

// A lender's schedule: every payment but the last is the quote, the last clears the loan, and the
// parts add up to the payments and the loan.
void TstAmort::scheduleClearsTheLoan()
{
    QFETCH(double, amount);
    QFETCH(double, rate);
    QFETCH(int, months);
    QFETCH(qint64, cents);
    const Schedule s(terms(amount, rate, months));
    QCOMPARE(s.monthlyPayment(), cents);
    // A quote rounded up can repay the loan early: 9999 cents at 17 a month takes 589 payments,
    // 588 x 17 = 9996 with 3 cents last.
    QVERIFY(s.payments().size() <= months);
    QCOMPARE(s.payments().last().balance, qint64(0));
    // llround turns a binary product such as 99.99 x 100 back into exactly 9999 cents.
    qint64 principal = 0, balance = qint64(std::llround(amount * 100));
    for (int i = 0; i < s.payments().size(); ++i) {
        const Payment &p = s.payments().at(i);
        QCOMPARE(p.payment, p.interest + p.principal);
        // Every payment but the last must equal the quote and leave a positive balance; only the
        // final one may differ.
        if (i + 1 < s.payments().size()) {
            QCOMPARE(p.payment, cents);
            QVERIFY(p.balance > 0);
        }
        balance -= p.principal;
        // The running balance is recomputed from the principal parts, so a cent lost or gained in
        // any row shows here.
        QCOMPARE(p.balance, balance);
        principal += p.principal;
    }
    QCOMPARE(principal, qint64(std::llround(amount * 100)));
    QCOMPARE(s.totalPaid(), s.totalInterest() + principal);
    qint64 yearly = 0;
    for (const YearTotal &y : s.years())
        yearly += y.interest;
    QCOMPARE(yearly, s.totalInterest());
}

// Schedules against the same lender's rules worked in exact arithmetic by Python, over loans of
// $1 to $10,000,000, rates of 0 to 30% and terms of 1 to 360 months.
void TstAmort::lenderSchedule()
{
    // findExecutable returns an empty string when python3 is not on the path, and the test is
    // skipped rather than failed.
    const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    if (python.isEmpty())
        QSKIP("python3 is not installed");
    struct Loan {
        qint64 cents;
        QString rate;
        int months;
    };
    QVector<Loan> loans;
    // Amounts are in cents, from $1 to $10,000,000. Rates stay as text so the script receives the
    // exact decimal instead of a binary double.
    const qint64 amounts[] = {100, 120, 240, 1234, 9999, 100000, 2500000, 10500000, 30000000, 333333333, 1000000000};
    const char *rates[] = {"0", "0.01", "4.5", "9.25", "19.99", "29.99", "30"};
    const int months[] = {1, 2, 12, 59, 120, 240, 360};
    // The grid gives 11 x 7 x 7 = 539 loans.
    for (qint64 a : amounts)
        for (const char *r : rates)
            for (int n : months)
                loans.append({a, QLatin1String(r), n});
    // The fixed seed makes the random loans identical on every run, so a failure can be
    // reproduced.
    QRandomGenerator random(45);
    for (int i = 0; i < 400; ++i) {
        // generateDouble lies in [0, 1), so the exponent runs from 2 up to 9: amounts from $1 to
        // under $10,000,000, spread evenly across magnitudes.
        const qint64 a = qint64(std::pow(10.0, 2 + 7 * random.generateDouble()));
        // bounded(3001) yields 0 to 3000, giving rates from 0.00 to 30.00 with two decimals.
        const QString r = QString::number(random.bounded(3001) / 100.0, 'f', 2);
        loans.append({a, r, 1 + int(random.bounded(360))});
    }
    QByteArray input;
    for (const Loan &l : loans)
        input += QByteArray::number(l.cents) + ' ' + l.rate.toLatin1() + ' ' + QByteArray::number(l.months) + '\n';
    QProcess p;
    p.start(python, {QStringLiteral(QUORVIN_SOURCE_DIR "/tests/amort/lender_schedule.py")});
    QVERIFY(p.waitForStarted());
    p.write(input);
    // Closing the write channel ends the script's input once every loan has been written.
    p.closeWriteChannel();
    QVERIFY(p.waitForFinished(120000));
    QCOMPARE(p.exitCode(), 0);
    const QList<QByteArray> lines = p.readAllStandardOutput().trimmed().split('\n');
    // The script answers with exactly one line per loan, in the same order.
    QCOMPARE(lines.size(), loans.size());
    int refused = 0;
    for (int i = 0; i < loans.size(); ++i) {
        const Loan &l = loans[i];
        // The terms are rebuilt from the same cents and rate text the script received.
        const LoanTerms t = terms(l.cents / 100.0, l.rate.toDouble(), l.months);
        const QString what = QStringLiteral("%1 cents at %2% over %3 months").arg(l.cents).arg(l.rate).arg(l.months);
        const QString problem = checkTerms(t);
        // Where the script's line is "refused", the program must refuse too, and for the payment
        // rounding to nothing rather than for some other reason.
        if (lines[i] == "refused") {
            QVERIFY2(problem.contains(QStringLiteral("rounds to $0.00")),
                     qPrintable(what + QLatin1Char(' ') + problem));
            ++refused;
            continue;
        }
        QVERIFY2(problem.isEmpty(), qPrintable(what + QLatin1Char(' ') + problem));
        const Schedule s(t);
        // Each month's interest is weighted by its payment number, so interest shifted between
        // months changes the digest even when the total stays the same.
        qint64 digest = 0;
        for (const Payment &pay : s.payments())
            digest += pay.number * pay.interest;
        // Five figures: the quote, the number of payments, the last payment, the total interest
        // and the digest. The line must match the script's text exactly.
        const QByteArray mine = QByteArray::number(s.monthlyPayment()) + ' ' + QByteArray::number(s.payments().size()) +
                                ' ' + QByteArray::number(s.payments().last().payment) + ' ' +
                                QByteArray::number(s.totalInterest()) + ' ' + QByteArray::number(digest);
        QVERIFY2(mine == lines[i],
                 qPrintable(what + QStringLiteral(": ") + mine + QStringLiteral(" against ") + lines[i]));
        for (int k = 0; k + 1 < s.payments().size(); ++k)
            QCOMPARE(s.payments().at(k).payment, s.monthlyPayment());
        QCOMPARE(s.payments().last().balance, qint64(0));
    }
    // The grid's $1 loans over long terms must produce some refusals, and fewer than a quarter
    // keeps a blanket refusal from passing.
    QVERIFY(refused > 0 && refused < loans.size() / 4);
}

// Half cents round up, in the interest and in the quote, and the quote stays the quote.
void TstAmort::lenderFigures()
{
    const Schedule dear(terms(105000, 19.99, 120));
    // 1,749.125 rounds up to 174913 cents.
    QCOMPARE(dear.payments().first().interest, qint64(174913)); // 1,749.125
    const Schedule mortgage(terms(300000, 4.5, 360));
    QCOMPARE(mortgage.monthlyPayment(), qint64(152006));
    // Over these opening payments the quote stays as it is and is not recomputed from the balance.
    for (int k = 0; k < 97; ++k)
        QCOMPARE(mortgage.payments().at(k).payment, qint64(152006));
    // Payments that fall exactly on a half cent: 105,000 x (1 + 19.99% / 12) and 51.005.
    QCOMPARE(Schedule(terms(105000, 19.99, 1)).monthlyPayment(), qint64(10674913));
    QCOMPARE(Schedule(terms(100.50, 12, 2)).monthlyPayment(), qint64(5101));
}

// A payment that rounds to nothing is refused, naming the smallest loan the term allows; that loan
// is accepted and a cent less is not.
void TstAmort::smallestLoan_data()
{
    QTest::addColumn<double>("rate");
    QTest::addColumn<int>("months");
    QTest::addColumn<QString>("smallest");
    // 1.20 / 240 is exactly half a cent, which rounds up to one cent; 1.19 / 240 rounds to
    // nothing.
    QTest::newRow("no interest, 20 years") << 0.0 << 240 << "1.20";
    QTest::newRow("4.5%, 20 years") << 4.5 << 240 << "0.80";
    QTest::newRow("29.99%, 30 years") << 29.99 << 360 << "0.21";
}

void TstAmort::smallestLoan()
{
    QFETCH(double, rate);
    QFETCH(int, months);
    QFETCH(QString, smallest);
    // A one-cent loan is refused for each of these terms, and the message names both the term and
    // the smallest loan it allows.
    const QString problem = checkTerms(terms(0.01, rate, months));
    QCOMPARE(problem, QStringLiteral("The monthly payment on a loan of $0.01 over %1 months rounds to $0.00. "
                                     "The smallest loan this term allows is $%2.")
                          .arg(months)
                          .arg(smallest));
    // The named amount must be the exact boundary: accepted as given, refused one cent lower.
    QVERIFY(checkTerms(terms(smallest.toDouble(), rate, months)).isEmpty());
    QVERIFY(!checkTerms(terms(smallest.toDouble() - 0.01, rate, months)).isEmpty());
}

void TstAmort::tabText()
{
    const Schedule s(terms(105000, 9.25, 120));
    // The text ends with a newline, so the split leaves an empty last element.
    const QStringList lines = s.toTabText().split(QLatin1Char('\n'));
    QCOMPARE(lines.at(0), QStringLiteral("Loan amount\t105000.00"));
    QCOMPARE(lines.at(1), QStringLiteral("Annual interest rate\t9.25%"));
    QCOMPARE(lines.at(2), QStringLiteral("Term (months)\t120"));
    QCOMPARE(lines.at(3), QStringLiteral("First payment\t01/04/2027"));
    QCOMPARE(lines.at(4), QStringLiteral("Monthly payment\t1344.34"));
    QCOMPARE(lines.at(5), QString());
    QCOMPARE(lines.at(6), QStringLiteral("No.\tDate\tPayment\tInterest\tPrincipal\tBalance"));
    // 809.38 interest; 1344.34 - 809.38 = 534.96 principal; 105000 - 534.96 = 104465.04 left.
    QCOMPARE(lines.at(7), QStringLiteral("1\t01/04/2027\t1344.34\t809.38\t534.96\t104465.04"));
    QCOMPARE(lines.at(18), QStringLiteral("12\t12/04/2027\t1344.34\t762.23\t582.11\t98301.16"));
    // A year total leaves the date column empty and carries the balance after that year's last
    // payment.
    QCOMPARE(lines.at(19), QStringLiteral("Total 2027\t\t16132.08\t9433.24\t6698.84\t98301.16"));
    QCOMPARE(lines.at(20).section(QLatin1Char('\t'), 0, 1), QStringLiteral("13\t01/04/2028"));
    // 120 payments, 10 year totals, the grand total and the closing newline.
    QCOMPARE(lines.size(), 7 + 120 + 10 + 1 + 1);
    QCOMPARE(lines.at(lines.size() - 2).section(QLatin1Char('\t'), 0, 0), QStringLiteral("Total of all payments"));
    QCOMPARE(lines.last(), QString());
    // From the column heading through the grand total, every line has six columns, year totals
    // included.
    for (int i = 6; i < lines.size() - 1; ++i)
        QCOMPARE(lines.at(i).count(QLatin1Char('\t')), 5);
}

void TstAmort::badTerms_data()
{
    QTest::addColumn<double>("amount");
    QTest::addColumn<double>("rate");
    QTest::addColumn<int>("months");
    QTest::addColumn<QDate>("first");
    QTest::addColumn<QString>("fragment");
    const QDate d(2027, 1, 4);
    // A row passes when the message merely contains its fragment, so the wording around it may
    // change.
    QTest::newRow("zero amount") << 0.0 << 5.0 << 12 << d << "loan amount";
    QTest::newRow("negative amount") << -5.0 << 5.0 << 12 << d << "loan amount";
    QTest::newRow("huge amount") << 1e15 << 5.0 << 12 << d << "loan amount";
    QTest::newRow("not a number") << std::nan("") << 5.0 << 12 << d << "loan amount";
    QTest::newRow("under a cent") << 0.001 << 5.0 << 12 << d << "one cent";
    QTest::newRow("negative rate") << 1000.0 << -1.0 << 12 << d << "interest rate";
    QTest::newRow("rate over 100") << 1000.0 << 101.0 << 12 << d << "interest rate";
    QTest::newRow("no months") << 1000.0 << 5.0 << 0 << d << "term";
    // 601 is one month past the 600-month terms accepted above.
    QTest::newRow("too many months") << 1000.0 << 5.0 << 601 << d << "term";
    // A default-constructed QDate is null, standing for a missing first payment.
    QTest::newRow("no date") << 1000.0 << 5.0 << 12 << QDate() << "first payment";
}

void TstAmort::badTerms()
{
    QFETCH(double, amount);
    QFETCH(double, rate);
    QFETCH(int, months);
    QFETCH(QDate, first);
    QFETCH(QString, fragment);
    const QString problem = checkTerms(terms(amount, rate, months, first));
    QVERIFY2(problem.contains(fragment), qPrintable(problem));
}

void TstAmort::parse_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<double>("value");
    QTest::newRow("plain") << "105000" << true << 105000.0;
    // Blanks, the dollar sign and thousands separators are dropped before the number is read.
    QTest::newRow("dollars and commas") << " $105,000.00 " << true << 105000.0;
    QTest::newRow("percent") << "9.25%" << true << 9.25;
    QTest::newRow("words") << "ten thousand" << false << 0.0;
    QTest::newRow("empty") << "" << false << 0.0;
    // Text that names infinity is refused, along with words and the empty string.
    QTest::newRow("infinity") << "inf" << false << 0.0;
}

void TstAmort::parse()
{
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(double, value);
    double v = 0;
    // parseNumber reports success and writes through the pointer; v is compared only when the
    // parse succeeds.
    QCOMPARE(parseNumber(text, &v), ok);
    if (ok)
        QCOMPARE(v, value);
}

void TstAmort::windowCalculatesCopiesAndPrints()
{
    ScriptedPrompter prompts; // no message expected
    frmAmort w;
    w.txtAmount->setText(QStringLiteral("$105,000"));
    w.txtRate->setText(QStringLiteral("9.25"));
    // Index 1 counts the term in years: 10 gives the 120 payments checked below, while index 0 in
    // windowOnSmallLoans counts months.
    w.cboTermUnit->setCurrentIndex(1);
    w.txtTerm->setValue(10);
    w.dtpFirst->setDate(QDate(2027, 1, 4));
    // Copy stays disabled until a schedule exists.
    QVERIFY(!w.cmdCopy->isEnabled());
    QTest::mouseClick(w.cmdCalculate, Qt::LeftButton);
    QVERIFY(w.schedule().has_value());
    QCOMPARE(w.schedule()->payments().size(), 120);
    QVERIFY(w.lblPayment->text().contains(QStringLiteral("1,344.34")));
    // Rows 0 to 11 hold the first year's payments, so row 12 is that year's total and column 3 its
    // interest.
    QCOMPARE(w.grdSchedule->rowCount(), 130); // 120 payments and 10 year totals
    QCOMPARE(w.grdSchedule->item(12, 1)->text(), QStringLiteral("2027 total"));
    QCOMPARE(w.grdSchedule->item(12, 3)->text(), QStringLiteral("9,433.24"));

    // Clearing first keeps stale clipboard text from passing the comparison.
    QApplication::clipboard()->clear();
    QTest::mouseClick(w.cmdCopy, Qt::LeftButton);
    QCOMPARE(QApplication::clipboard()->text(), w.schedule()->toTabText());

    QTemporaryDir tmp;
    const QString pdf = tmp.filePath(QStringLiteral("schedule.pdf"));
    {
        // The guard's scope closes before the file is measured.
        guards::PrintToPdf target(pdf);
        QVERIFY(w.cmdPrint_Click());
    }
    QVERIFY(QFileInfo(pdf).size() > 0);
    // pdftotext is optional; the text checks run only where it is installed.
    if (!QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) {
        QProcess p;
        p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        QVERIFY(p.waitForFinished(30000));
        const QString text = QString::fromUtf8(p.readAllStandardOutput());
        QVERIFY(text.contains(QStringLiteral("Loan Amortization Schedule")));
        QVERIFY(text.contains(QStringLiteral("1,344.34")));
        QVERIFY(text.contains(QStringLiteral("98,301.16")));
        QVERIFY(text.contains(QStringLiteral("2036 total")));
    }

    // Changing a term takes the stale schedule away.
    w.txtTerm->setValue(5);
    QVERIFY(!w.schedule().has_value());
    QVERIFY(!w.cmdCopy->isEnabled());
    QVERIFY(!w.cmdPrint_Click());
    QVERIFY_PROMPTS(prompts);
}

void TstAmort::windowRefusesJunk()
{
    ScriptedPrompter prompts;
    // The expected prompts come in order, the first matched whole and the second by a fragment,
    // both titled Amortization.
    prompts.expect(QStringLiteral("Amortization"), QStringLiteral("The loan amount \"lots\" is not a number."));
    prompts.expectContaining(QStringLiteral("Amortization"), QStringLiteral("interest rate from 0 to 100"));
    frmAmort w;
    w.txtAmount->setText(QStringLiteral("lots"));
    QVERIFY(!w.cmdCalculate_Click());
    w.txtAmount->setText(QStringLiteral("1000"));
    // The percent sign is accepted, but 250 is over the 100 limit.
    w.txtRate->setText(QStringLiteral("250%"));
    QVERIFY(!w.cmdCalculate_Click());
    QVERIFY(!w.schedule().has_value());
    QVERIFY_PROMPTS(prompts);
}

// A payment that rounds to nothing is refused with the smallest loan the term allows; one rounded
// up on a small loan repays it early, and the window says so.
void TstAmort::windowOnSmallLoans()
{
    ScriptedPrompter prompts;
    prompts.expect(QStringLiteral("Amortization"),
                   QStringLiteral("The monthly payment on a loan of $1.00 over 240 months rounds to $0.00. "
                                  "The smallest loan this term allows is $1.20."));
    frmAmort w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // The width is taken after the window is exposed, so the comparison below sees any growth
    // caused by the note.
    const int width = w.width();
    w.txtAmount->setText(QStringLiteral("1"));
    w.txtRate->setText(QStringLiteral("0"));
    w.cboTermUnit->setCurrentIndex(0);
    w.txtTerm->setValue(240);
    QVERIFY(!w.cmdCalculate_Click());
    QVERIFY(!w.schedule().has_value());
    // 120 cents over 240 months is half a cent, rounded up to one cent, so the loan is repaid in
    // 120 payments and the note appears.
    w.txtAmount->setText(QStringLiteral("1.20"));
    QVERIFY(w.cmdCalculate_Click());
    QCOMPARE(w.schedule()->payments().size(), 120);
    QVERIFY(w.lblTotals->text().contains(QStringLiteral("before the end of its 240-month term")));
    // The note wraps: the window keeps its width, narrow as it may be.
    QCoreApplication::processEvents();
    QCOMPARE(w.width(), width);
    w.resize(420, w.height());
    QCoreApplication::processEvents();
    // The window takes the 420 asked for unless its minimum size hint is wider, and that hint
    // stays under 500 because the note wraps.
    QCOMPARE(w.width(), std::max(420, w.minimumSizeHint().width()));
    QVERIFY(w.minimumSizeHint().width() < 500);
    QVERIFY_PROMPTS(prompts);
}

// QTEST_MAIN builds the QApplication the widget tests need and runs every slot; the moc include is
// needed because the Q_OBJECT class lives in this .cpp.
QTEST_MAIN(TstAmort)
#include "tst_amort.moc"
