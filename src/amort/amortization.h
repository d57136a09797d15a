#pragma once
// The arithmetic of the amortization utility: a fixed-rate loan repaid in equal monthly payments,
// worked in whole cents the way a lender's statement shows it (each month's interest rounded half
// up to the cent), with yearly totals by calendar year.

#include <QDate>
#include <QString>
#include <QVector>

namespace amort {

struct LoanTerms {
    double amount = 0;     // dollars
    double annualRate = 0; // percent a year, 9.25 for 9.25%
    int months = 0;
    QDate firstPayment;
};

struct Payment {
    int number = 0;
    QDate date;
    qint64 payment = 0; // every amount in cents
    qint64 interest = 0;
    qint64 principal = 0;
    qint64 balance = 0; // after this payment
};

struct YearTotal {
    int year = 0;
    qint64 payment = 0;
    qint64 interest = 0;
    qint64 principal = 0;
    qint64 balance = 0; // at the year's last payment
};

// Limits a schedule keeps to; anything outside is refused with a message.
constexpr double maxAmount = 1e11;
constexpr double maxRate = 100;
constexpr int maxMonths = 600;

// Why the terms cannot give a schedule, in the words the window shows; empty when they can. A
// payment that rounds to nothing is refused, naming the smallest loan the term allows.
QString checkTerms(const LoanTerms &terms);

class Schedule {
public:
    // The terms must have passed checkTerms.
    explicit Schedule(const LoanTerms &terms);

    const LoanTerms &terms() const { return m_terms; }
    // The quoted monthly payment: the annuity payment rounded half up to the cent. Every payment
    // but the last is this; the last clears the loan and may differ from it.
    qint64 monthlyPayment() const { return m_monthly; }
    const QVector<Payment> &payments() const { return m_payments; }
    const QVector<YearTotal> &years() const { return m_years; }
    // Whether payment i (0-based) is the last of its calendar year, where a year's total follows.
    bool endsYear(int i) const
    {
        return i + 1 == m_payments.size() || m_payments[i + 1].date.year() != m_payments[i].date.year();
    }
    qint64 totalInterest() const;
    qint64 totalPaid() const;

    // The schedule as tab-separated lines for pasting into a worksheet: the terms, a header row,
    // one row per payment and a total row after each calendar year. Amounts as plain numbers.
    QString toTabText() const;

private:
    LoanTerms m_terms;
    qint64 m_monthly = 0;
    QVector<Payment> m_payments;
    QVector<YearTotal> m_years;
};

// "1,344.34" (cents to dollars with thousands separators) and "1344.34" (for worksheets).
QString money(qint64 cents);
QString plainMoney(qint64 cents);
// Reads an amount or rate as a user types it: "$105,000", "105000.00", "9.25%". Nothing on junk.
bool parseNumber(const QString &text, double *value);

} // namespace amort
