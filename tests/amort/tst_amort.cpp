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
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

using namespace amort;

class TstAmort : public QObject {
    Q_OBJECT
private slots:
    void payment_data();
    void payment();
    void yearlyTotals();
    void scheduleClearsTheLoan_data();
    void scheduleClearsTheLoan();
    void tabText();
    void badTerms_data();
    void badTerms();
    void parse_data();
    void parse();
    void windowCalculatesCopiesAndPrints();
    void windowRefusesJunk();
};

static LoanTerms terms(double amount, double rate, int months, QDate first = QDate(2027, 1, 4))
{
    return LoanTerms{amount, rate, months, first};
}

void TstAmort::payment_data()
{
    QTest::addColumn<double>("amount");
    QTest::addColumn<double>("rate");
    QTest::addColumn<int>("months");
    QTest::addColumn<qint64>("cents");
    // Worked with decimal arithmetic outside the program (P r / (1 - (1 + r)^-n), r = rate / 12).
    QTest::newRow("SBA term loan") << 105000.0 << 9.25 << 120 << qint64(134434);
    QTest::newRow("car loan") << 25000.0 << 6.0 << 60 << qint64(48332);
    QTest::newRow("30-year mortgage") << 200000.0 << 7.0 << 360 << qint64(133060);
    QTest::newRow("no interest") << 1200.0 << 0.0 << 12 << qint64(10000);
    QTest::newRow("no interest, cents left") << 1000.0 << 0.0 << 3 << qint64(33333);
    QTest::newRow("one payment") << 1000.0 << 12.0 << 1 << qint64(101000);
}

void TstAmort::payment()
{
    QFETCH(double, amount);
    QFETCH(double, rate);
    QFETCH(int, months);
    QFETCH(qint64, cents);
    QVERIFY(checkTerms(terms(amount, rate, months)).isEmpty());
    QCOMPARE(Schedule(terms(amount, rate, months)).monthlyPayment(), cents);
}

void TstAmort::yearlyTotals()
{
    // The example business's loan: 12 payments in 2027, the last of 120 in December 2036.
    const Schedule s(terms(105000, 9.25, 120));
    QCOMPARE(s.years().size(), 10);
    const YearTotal &y1 = s.years().first();
    QCOMPARE(y1.year, 2027);
    QCOMPARE(y1.interest, qint64(943324));
    QCOMPARE(y1.principal, qint64(669884));
    QCOMPARE(y1.balance, qint64(9830116));
    QCOMPARE(y1.payment, 12 * qint64(134434));
    QCOMPARE(s.years().at(1).interest, qint64(878663));
    QCOMPARE(s.payments().last().date, QDate(2036, 12, 4));
    QCOMPARE(s.payments().first().interest, qint64(80938)); // 105,000 x 9.25% / 12

    // A first payment in July splits the first calendar year at six payments.
    const Schedule mid(terms(105000, 9.25, 120, QDate(2027, 7, 1)));
    QCOMPARE(mid.years().size(), 11);
    QCOMPARE(mid.years().first().payment, 6 * qint64(134434));
}

void TstAmort::scheduleClearsTheLoan_data()
{
    payment_data();
    // Long terms at high rates, where a payment rounded to the cent grows into dollars by the end:
    // the exact payments are 15.0020, 75.3543 and 0.16665.
    QTest::newRow("50 years at 18%") << 1000.0 << 18.0 << 600 << qint64(1500);
    QTest::newRow("30 years at 18%") << 5000.0 << 18.0 << 360 << qint64(7535);
    QTest::newRow("50 years, no interest") << 99.99 << 0.0 << 600 << qint64(17);
    QTest::newRow("largest loan") << maxAmount << maxRate << maxMonths << qint64(833333333333);
    QTest::newRow("small loan, dear") << 12.34 << 99.0 << 599 << qint64(102);
}

void TstAmort::scheduleClearsTheLoan()
{
    QFETCH(double, amount);
    QFETCH(double, rate);
    QFETCH(int, months);
    const Schedule s(terms(amount, rate, months));
    QCOMPARE(s.payments().size(), months);
    QCOMPARE(s.payments().last().balance, qint64(0));
    qint64 principal = 0;
    for (const Payment &p : s.payments()) {
        QCOMPARE(p.payment, p.interest + p.principal);
        QVERIFY(p.principal >= 0);
        principal += p.principal;
    }
    QCOMPARE(principal, qint64(std::llround(amount * 100)));
    QCOMPARE(s.totalPaid(), s.totalInterest() + principal);
    // Every regular payment is within a cent of the quoted one, and all of them within a cent of
    // each other; the last is never larger than the quoted payment and is a real payment.
    QFETCH(qint64, cents);
    QCOMPARE(s.monthlyPayment(), cents);
    qint64 least = cents, most = cents;
    for (int i = 0; i + 1 < s.payments().size(); ++i) {
        least = std::min(least, s.payments().at(i).payment);
        most = std::max(most, s.payments().at(i).payment);
    }
    QVERIFY2(most - least <= 1, qPrintable(QStringLiteral("%1 to %2").arg(least).arg(most)));
    QVERIFY2(s.payments().last().payment <= cents && s.payments().last().payment > 0,
             qPrintable(QString::number(s.payments().last().payment)));
}

void TstAmort::tabText()
{
    const Schedule s(terms(105000, 9.25, 120));
    const QStringList lines = s.toTabText().split(QLatin1Char('\n'));
    QCOMPARE(lines.at(0), QStringLiteral("Loan amount\t105000.00"));
    QCOMPARE(lines.at(1), QStringLiteral("Annual interest rate\t9.25%"));
    QCOMPARE(lines.at(2), QStringLiteral("Term (months)\t120"));
    QCOMPARE(lines.at(3), QStringLiteral("First payment\t01/04/2027"));
    QCOMPARE(lines.at(4), QStringLiteral("Monthly payment\t1344.34"));
    QCOMPARE(lines.at(5), QString());
    QCOMPARE(lines.at(6), QStringLiteral("No.\tDate\tPayment\tInterest\tPrincipal\tBalance"));
    QCOMPARE(lines.at(7), QStringLiteral("1\t01/04/2027\t1344.34\t809.38\t534.96\t104465.04"));
    QCOMPARE(lines.at(18), QStringLiteral("12\t12/04/2027\t1344.34\t762.23\t582.11\t98301.16"));
    QCOMPARE(lines.at(19), QStringLiteral("Total 2027\t\t16132.08\t9433.24\t6698.84\t98301.16"));
    QCOMPARE(lines.at(20).section(QLatin1Char('\t'), 0, 1), QStringLiteral("13\t01/04/2028"));
    // 120 payments, 10 year totals, the grand total and the closing newline.
    QCOMPARE(lines.size(), 7 + 120 + 10 + 1 + 1);
    QCOMPARE(lines.at(lines.size() - 2).section(QLatin1Char('\t'), 0, 0), QStringLiteral("Total of all payments"));
    QCOMPARE(lines.last(), QString());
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
    QTest::newRow("zero amount") << 0.0 << 5.0 << 12 << d << "loan amount";
    QTest::newRow("negative amount") << -5.0 << 5.0 << 12 << d << "loan amount";
    QTest::newRow("huge amount") << 1e15 << 5.0 << 12 << d << "loan amount";
    QTest::newRow("not a number") << std::nan("") << 5.0 << 12 << d << "loan amount";
    QTest::newRow("under a cent") << 0.001 << 5.0 << 12 << d << "one cent";
    QTest::newRow("negative rate") << 1000.0 << -1.0 << 12 << d << "interest rate";
    QTest::newRow("rate over 100") << 1000.0 << 101.0 << 12 << d << "interest rate";
    QTest::newRow("no months") << 1000.0 << 5.0 << 0 << d << "term";
    QTest::newRow("too many months") << 1000.0 << 5.0 << 601 << d << "term";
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
    QTest::newRow("dollars and commas") << " $105,000.00 " << true << 105000.0;
    QTest::newRow("percent") << "9.25%" << true << 9.25;
    QTest::newRow("words") << "ten thousand" << false << 0.0;
    QTest::newRow("empty") << "" << false << 0.0;
    QTest::newRow("infinity") << "inf" << false << 0.0;
}

void TstAmort::parse()
{
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(double, value);
    double v = 0;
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
    w.cboTermUnit->setCurrentIndex(1);
    w.txtTerm->setValue(10);
    w.dtpFirst->setDate(QDate(2027, 1, 4));
    QVERIFY(!w.cmdCopy->isEnabled());
    QTest::mouseClick(w.cmdCalculate, Qt::LeftButton);
    QVERIFY(w.schedule().has_value());
    QCOMPARE(w.schedule()->payments().size(), 120);
    QVERIFY(w.lblPayment->text().contains(QStringLiteral("1,344.34")));
    QCOMPARE(w.grdSchedule->rowCount(), 130); // 120 payments and 10 year totals
    QCOMPARE(w.grdSchedule->item(12, 1)->text(), QStringLiteral("2027 total"));
    QCOMPARE(w.grdSchedule->item(12, 3)->text(), QStringLiteral("9,433.24"));

    QApplication::clipboard()->clear();
    QTest::mouseClick(w.cmdCopy, Qt::LeftButton);
    QCOMPARE(QApplication::clipboard()->text(), w.schedule()->toTabText());

    QTemporaryDir tmp;
    const QString pdf = tmp.filePath(QStringLiteral("schedule.pdf"));
    {
        guards::PrintToPdf target(pdf);
        QVERIFY(w.cmdPrint_Click());
    }
    QVERIFY(QFileInfo(pdf).size() > 0);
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
    prompts.expect(QStringLiteral("Amortization"), QStringLiteral("The loan amount \"lots\" is not a number."));
    prompts.expectContaining(QStringLiteral("Amortization"), QStringLiteral("interest rate from 0 to 100"));
    frmAmort w;
    w.txtAmount->setText(QStringLiteral("lots"));
    QVERIFY(!w.cmdCalculate_Click());
    w.txtAmount->setText(QStringLiteral("1000"));
    w.txtRate->setText(QStringLiteral("250%"));
    QVERIFY(!w.cmdCalculate_Click());
    QVERIFY(!w.schedule().has_value());
    QVERIFY_PROMPTS(prompts);
}

QTEST_MAIN(TstAmort)
#include "tst_amort.moc"
