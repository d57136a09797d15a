#include "amortization.h"

#include <QStringList>
#include <algorithm>
#include <cmath>
#include <numeric>

namespace amort {

namespace {
qint64 toCents(double dollars)
{
    return qint64(std::llround(dollars * 100.0));
}

// The annual rate in millionths of a percent, so that a month's interest is worked exactly, as a
// lender's decimal arithmetic does: 9.25% is 9,250,000.
qint64 rateMillionths(double annualRate)
{
    return qint64(std::llround(annualRate * 1e6));
}

// Twelve months of a hundred percent, in millionths of a percent: the divisor of a month's rate.
constexpr qint64 kMonthlyDivisor = 1200 * qint64(1000000);

// A month's interest on a balance in cents, rounded half up to the cent.
qint64 interestOn(qint64 balance, qint64 rate)
{
    if (balance <= 0)
        return 0;
    const __int128 twice = __int128(2) * balance * rate + kMonthlyDivisor;
    return qint64(twice / (2 * __int128(kMonthlyDivisor)));
}

// The standard annuity payment, P r / (1 - (1 + r)^-n), rounded half up to the cent. With the
// monthly rate a/b in lowest terms the payment is P (a+b)^n / (b S), S = ((a+b)^n - b^n) / a, and
// it can fall exactly on a half cent only when S divides 2P: while S is that small the payment is
// worked exactly, and otherwise in long double, which is then far enough from any tie.
qint64 quotedPayment(qint64 principal, qint64 rate, int months)
{
    if (rate == 0)
        return (2 * principal + months) / (2 * qint64(months));
    const qint64 g = std::gcd(rate, kMonthlyDivisor);
    const __int128 a = rate / g, b = kMonthlyDivisor / g;
    const __int128 limit = __int128(4) * toCents(maxAmount);
    __int128 power = 1, sum = 0; // (a+b)^k and the sum of (a+b)^j b^(k-1-j)
    bool exact = true;
    for (int k = 0; k < months && exact; ++k) {
        sum = sum * b + power;
        power *= a + b;
        exact = sum <= limit;
    }
    if (exact) {
        const __int128 num = __int128(principal) * power, den = b * sum;
        return qint64((2 * num + den) / (2 * den));
    }
    const long double r = static_cast<long double>(rate) / static_cast<long double>(kMonthlyDivisor);
    const long double payment = static_cast<long double>(principal) * r / (1.0L - std::pow(1.0L + r, -months));
    return qint64(std::floor(payment + 0.5L));
}

// The smallest loan in cents whose payment over the term does not round to nothing.
qint64 smallestLoan(qint64 rate, int months)
{
    qint64 low = 1, high = toCents(maxAmount);
    while (low < high) {
        const qint64 mid = low + (high - low) / 2;
        if (quotedPayment(mid, rate, months) > 0)
            high = mid;
        else
            low = mid + 1;
    }
    return low;
}
} // namespace

QString checkTerms(const LoanTerms &t)
{
    if (!(t.amount > 0) || t.amount > maxAmount)
        return QStringLiteral("Enter a loan amount greater than 0 and no more than 100,000,000,000.");
    if (toCents(t.amount) < 1)
        return QStringLiteral("Enter a loan amount of at least one cent.");
    if (!(t.annualRate >= 0) || t.annualRate > maxRate)
        return QStringLiteral("Enter an annual interest rate from 0 to 100 percent.");
    if (t.months < 1 || t.months > maxMonths)
        return QStringLiteral("Enter a term from 1 to 600 months (50 years).");
    if (!t.firstPayment.isValid())
        return QStringLiteral("Enter the date of the first payment.");
    const qint64 rate = rateMillionths(t.annualRate);
    if (quotedPayment(toCents(t.amount), rate, t.months) == 0)
        return QStringLiteral("The monthly payment on a loan of $%1 over %2 months rounds to $0.00. "
                              "The smallest loan this term allows is $%3.")
            .arg(money(toCents(t.amount)))
            .arg(t.months)
            .arg(money(smallestLoan(rate, t.months)));
    return QString();
}

Schedule::Schedule(const LoanTerms &terms) : m_terms(terms)
{
    const qint64 principal = toCents(terms.amount);
    const qint64 rate = rateMillionths(terms.annualRate);
    const int n = terms.months;
    m_monthly = quotedPayment(principal, rate, n);

    // Every payment is the quoted one and the last clears what is left, as a lender shows it: on
    // a long loan at a high rate the rounding of the quote grows, and the last payment may differ
    // from the others by more than a cent. A quote that repays the loan early ends the schedule
    // there, with a smaller last payment.
    qint64 balance = principal;
    for (int k = 1; k <= n && balance > 0; ++k) {
        Payment p;
        p.number = k;
        p.date = terms.firstPayment.addMonths(k - 1);
        p.interest = interestOn(balance, rate);
        if (k == n || m_monthly >= balance + p.interest) {
            p.principal = balance;
            p.payment = balance + p.interest;
        } else {
            p.payment = m_monthly;
            p.principal = m_monthly - p.interest;
        }
        balance -= p.principal;
        p.balance = balance;
        m_payments.append(p);

        if (m_years.isEmpty() || m_years.last().year != p.date.year())
            m_years.append(YearTotal{p.date.year(), 0, 0, 0, 0});
        YearTotal &y = m_years.last();
        y.payment += p.payment;
        y.interest += p.interest;
        y.principal += p.principal;
        y.balance = p.balance;
    }
}

qint64 Schedule::totalInterest() const
{
    qint64 sum = 0;
    for (const Payment &p : m_payments)
        sum += p.interest;
    return sum;
}

qint64 Schedule::totalPaid() const
{
    qint64 sum = 0;
    for (const Payment &p : m_payments)
        sum += p.payment;
    return sum;
}

QString Schedule::toTabText() const
{
    const QChar tab(QLatin1Char('\t'));
    const QString dateFormat = QStringLiteral("MM/dd/yyyy");
    QStringList lines;
    lines << QStringLiteral("Loan amount") + tab + plainMoney(toCents(m_terms.amount));
    lines << QStringLiteral("Annual interest rate") + tab + QString::number(m_terms.annualRate, 'g', 10) +
                 QLatin1Char('%');
    lines << QStringLiteral("Term (months)") + tab + QString::number(m_terms.months);
    lines << QStringLiteral("First payment") + tab + m_terms.firstPayment.toString(dateFormat);
    lines << QStringLiteral("Monthly payment") + tab + plainMoney(m_monthly);
    lines << QString();
    lines << QStringLiteral("No.\tDate\tPayment\tInterest\tPrincipal\tBalance");
    int year = 0;
    for (int i = 0; i < m_payments.size(); ++i) {
        const Payment &p = m_payments[i];
        lines << QString::number(p.number) + tab + p.date.toString(dateFormat) + tab + plainMoney(p.payment) + tab +
                     plainMoney(p.interest) + tab + plainMoney(p.principal) + tab + plainMoney(p.balance);
        if (endsYear(i)) {
            const YearTotal &y = m_years.at(year++);
            lines << QStringLiteral("Total ") + QString::number(y.year) + tab + tab + plainMoney(y.payment) + tab +
                         plainMoney(y.interest) + tab + plainMoney(y.principal) + tab + plainMoney(y.balance);
        }
    }
    lines << QStringLiteral("Total of all payments") + tab + tab + plainMoney(totalPaid()) + tab +
                 plainMoney(totalInterest()) + tab + plainMoney(toCents(m_terms.amount)) + tab + plainMoney(0);
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

QString plainMoney(qint64 cents)
{
    const QString sign = cents < 0 ? QStringLiteral("-") : QString();
    const qint64 a = cents < 0 ? -cents : cents;
    return sign + QString::number(a / 100) + QLatin1Char('.') +
           QStringLiteral("%1").arg(a % 100, 2, 10, QLatin1Char('0'));
}

QString money(qint64 cents)
{
    QString s = plainMoney(cents);
    const int dot = s.indexOf(QLatin1Char('.'));
    const int first = s.startsWith(QLatin1Char('-')) ? 1 : 0;
    for (int i = dot - 3; i > first; i -= 3)
        s.insert(i, QLatin1Char(','));
    return s;
}

bool parseNumber(const QString &text, double *value)
{
    QString s = text.trimmed();
    s.remove(QLatin1Char(','));
    s.remove(QLatin1Char('$'));
    if (s.endsWith(QLatin1Char('%')))
        s.chop(1);
    s = s.trimmed();
    bool ok = false;
    const double v = s.toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return false;
    *value = v;
    return true;
}

} // namespace amort
