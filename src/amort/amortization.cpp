#include "amortization.h"

#include <QStringList>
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

Schedule::Schedule(const LoanTerms &terms) : m_terms(terms)
{
    const qint64 principal = toCents(terms.amount);
    const double r = terms.annualRate / 1200.0;
    const int n = terms.months;
    // The standard annuity payment, rounded to the cent as the lender quotes it.
    m_monthly = r == 0 ? qint64(std::ceil(double(principal) / n))
                       : qint64(std::llround(double(principal) * r / (1.0 - std::pow(1.0 + r, -n))));
    qint64 balance = principal;
    for (int k = 1; k <= n && balance > 0; ++k) {
        Payment p;
        p.number = k;
        p.date = terms.firstPayment.addMonths(k - 1);
        p.interest = qint64(std::llround(double(balance) * r));
        p.principal = m_monthly - p.interest;
        // The last payment, or one that would overpay, clears what is left.
        if (k == n || p.principal > balance)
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
