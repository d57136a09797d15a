#include "amortization.h"

#include <QStringList>
#include <algorithm>
#include <cmath>

namespace amort {

namespace {
qint64 toCents(double dollars)
{
    return qint64(std::llround(dollars * 100.0));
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
    return QString();
}

namespace {
// A month's interest on a balance in cents, rounded to the cent.
qint64 interestOn(qint64 balance, double r)
{
    return qint64(std::llround(double(balance) * r));
}

// The last payment that clears the loan when payments 0..n-2 are planned[i] from month `from` on,
// starting from `balance` before that month. May be zero or less when the loan clears sooner.
// A balance that runs far away from the loan (a drift compounding over decades) stops at a bound
// well beyond any loan, keeping its sign, so the arithmetic stays within range.
qint64 lastPaymentFrom(qint64 balance, double r, const QVector<qint64> &planned, int from)
{
    constexpr qint64 bound = qint64(1) << 60;
    const int n = int(planned.size()) + 1;
    for (int k = from; k < n - 1; ++k) {
        if (balance > bound / 16 || balance < -bound / 16)
            return balance > 0 ? bound : -bound;
        balance += interestOn(balance, r) - planned[k];
    }
    return balance + interestOn(balance, r);
}
} // namespace

Schedule::Schedule(const LoanTerms &terms) : m_terms(terms)
{
    const qint64 principal = toCents(terms.amount);
    const double r = terms.annualRate / 1200.0;
    const int n = terms.months;
    // The standard annuity payment to the nearest cent.
    const double exact = r == 0 ? double(principal) / n : double(principal) * r / (1.0 - std::pow(1.0 + r, -n));
    m_monthly = qint64(std::llround(exact));

    // Paying the quoted payment every month, the rounding grows at the loan's rate and the last
    // payment would absorb it: larger than the others, or the loan cleared before the term ends.
    // Where it would, some payments are a cent more (or less) than quoted, so that the last lands
    // between a cent under the quoted payment and the quoted payment (or, failing that, anywhere
    // above nothing and not above it). Late months are tried first, which leaves the early ones
    // as quoted; a large drift needs the early months, where a cent weighs most.
    QVector<qint64> planned(n - 1, m_monthly);
    const auto plan = [&](qint64 low, qint64 high, bool lateFirst) {
        planned.fill(m_monthly);
        qint64 last = lastPaymentFrom(principal, r, planned, 0);
        if (last >= low && last <= high)
            return true;
        const qint64 step = last > high ? 1 : -1;
        for (int i = 0; i < n - 1; ++i) {
            const int k = lateFirst ? n - 2 - i : i;
            if (m_monthly + step < 0)
                break;
            planned[k] = m_monthly + step;
            const qint64 adjusted = lastPaymentFrom(principal, r, planned, 0);
            if ((step > 0 && adjusted < low) || (step < 0 && adjusted > high)) {
                planned[k] = m_monthly;
                continue;
            }
            last = adjusted;
            if (last >= low && last <= high)
                return true;
        }
        return false;
    };
    const qint64 high = std::max<qint64>(1, m_monthly);
    if (!plan(std::max<qint64>(1, m_monthly - 1), high, true) &&
        !plan(std::max<qint64>(1, m_monthly - 1), high, false) && !plan(1, high, false))
        planned.fill(m_monthly);

    qint64 balance = principal;
    for (int k = 1; k <= n; ++k) {
        Payment p;
        p.number = k;
        p.date = terms.firstPayment.addMonths(k - 1);
        p.interest = balance > 0 ? interestOn(balance, r) : 0;
        p.principal = k < n ? planned[k - 1] - p.interest : balance;
        // A payment never repays more than is owed; the last clears what is left.
        if (p.principal > balance)
            p.principal = balance;
        p.payment = p.interest + p.principal;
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
