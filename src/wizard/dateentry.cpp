/*
 * Builds a date control from three combo boxes. Each list starts with a blank entry, so a month or
 * day number equals its list index and a year's index is the year minus kFirstYear; SetMonth,
 * SetDay and SetYear depend on this layout. Each property setter emits propertyChanged with the
 * property's name. writeProperties and readProperties save and restore the border, year flag,
 * stored date and each list's enabled state through a name-keyed map.
 */
#include "dateentry.h"

#include "platform/base/clock.h"

#include <QComboBox>
#include <QDateTime>
#include <QLocale>

namespace wizard {

DateEntry::DateEntry(QWidget *parent) : QWidget(parent)
{
    // The default date is taken once, at construction; initProperties and readProperties fall back
    // to it.
    m_defaultDate = rt::now().date();
    m_date = m_defaultDate;
    cmbMonth = new QComboBox(this);
    cmbMonth->setObjectName(QStringLiteral("cmbMonth"));
    cmbMonth->addItem(QString());
    const QLocale english(QLocale::English);
    for (int m = 1; m <= 12; ++m)
        cmbMonth->addItem(english.standaloneMonthName(m));
    cmbDay = new QComboBox(this);
    cmbDay->setObjectName(QStringLiteral("cmbDay"));
    cmbDay->addItem(QStringLiteral(" "));
    for (int d = 1; d <= 31; ++d)
        cmbDay->addItem(QString::number(d));
    cmbYear = new QComboBox(this);
    cmbYear->setObjectName(QStringLiteral("cmbYear"));
    cmbYear->addItem(QStringLiteral(" "));
    // At least to 2030, and twenty years beyond the current one.
    const int lastYear = std::max(2030, m_defaultDate.year() + 20);
    for (int y = kFirstYear + 1; y <= lastYear; ++y)
        cmbYear->addItem(QString::number(y));
    // Positions in twips at 15 twips a pixel.
    cmbMonth->setGeometry(0, 0, 1200 / 15, cmbMonth->sizeHint().height());
    cmbDay->setGeometry(1185 / 15, -30 / 15, 735 / 15, cmbDay->sizeHint().height());
    cmbYear->setGeometry(1920 / 15, -30 / 15, 735 / 15, cmbYear->sizeHint().height());
    setTabOrder(cmbMonth, cmbDay);
    setTabOrder(cmbDay, cmbYear);
    // The control is 177 pixels wide and at least 23 high, or the month list's height if that is
    // taller.
    resize(2655 / 15, std::max(345 / 15, cmbMonth->sizeHint().height()));
}

void DateEntry::setBorderStyle(qint16 style)
{
    m_borderStyle = style;
    emit propertyChanged(QStringLiteral("BorderStyle"));
}

void DateEntry::setShowYear(bool show)
{
    m_showYear = show;
    emit propertyChanged(QStringLiteral("ShowYear"));
    cmbYear->setVisible(show);
}

bool DateEntry::setDateValue(const QDate &date)
{
    Q_UNUSED(date);
    return false;
}

bool DateEntry::YearSensitive() const
{
    return cmbYear->isEnabled();
}
void DateEntry::setYearSensitive(bool on)
{
    cmbYear->setEnabled(on);
    emit propertyChanged(QStringLiteral("YearSensitive"));
}
bool DateEntry::MonthSensitive() const
{
    return cmbMonth->isEnabled();
}
void DateEntry::setMonthSensitive(bool on)
{
    cmbMonth->setEnabled(on);
    emit propertyChanged(QStringLiteral("MonthSensitive"));
}
bool DateEntry::DaySensitive() const
{
    return cmbDay->isEnabled();
}
void DateEntry::setDaySensitive(bool on)
{
    cmbDay->setEnabled(on);
    emit propertyChanged(QStringLiteral("DaySensitive"));
}

void DateEntry::SetYear(int year)
{
    // Year 2005 gives index 4, which holds "2005"; a year past the last list entry is ignored.
    const int index = year - kFirstYear;
    if (year < kFirstYear || index >= cmbYear->count())
        return;
    cmbYear->setCurrentIndex(index);
}

void DateEntry::SetDay(int day)
{
    if (day < 1 || day > 31)
        return;
    // Index 0 is the blank entry, so day 7 selects index 7, "7".
    cmbDay->setCurrentIndex(day);
}

void DateEntry::SetMonth(int month)
{
    if (month < 1 || month > 12)
        return;
    cmbMonth->setCurrentIndex(month);
}

void DateEntry::setEnabledFlag(bool on)
{
    setEnabled(on);
    emit propertyChanged(QStringLiteral("Enabled"));
}

void DateEntry::initProperties()
{
    m_borderStyle = 0;
    m_showYear = true;
    m_date = m_defaultDate;
}

void DateEntry::writeProperties(QVariantMap &bag) const
{
    bag.insert(QStringLiteral("Font"), QVariant());
    bag.insert(QStringLiteral("BorderStyle"), m_borderStyle);
    bag.insert(QStringLiteral("ShowYear"), m_showYear);
    bag.insert(QStringLiteral("DateValue"), m_date);
    bag.insert(QStringLiteral("YearSensitive"), cmbYear->isEnabled());
    bag.insert(QStringLiteral("MonthSensitive"), cmbMonth->isEnabled());
    bag.insert(QStringLiteral("DaySensitive"), cmbDay->isEnabled());
    // YearValue and Font are written but never read back by readProperties.
    bag.insert(QStringLiteral("YearValue"), cmbYear->currentText());
    bag.insert(QStringLiteral("Enabled"), isEnabled());
}

void DateEntry::readProperties(const QVariantMap &bag)
{
    m_borderStyle = qint16(bag.value(QStringLiteral("BorderStyle"), 0).toInt());
    // Only stored: the year list shows or hides through ShowYear alone.
    m_showYear = bag.value(QStringLiteral("ShowYear"), true).toBool();
    const QDate date = bag.value(QStringLiteral("DateValue"), m_defaultDate).toDate();
    // A missing or invalid DateValue falls back to the construction-time default, not to an empty
    // date.
    m_date = date.isValid() ? date : m_defaultDate;
    cmbYear->setEnabled(bag.value(QStringLiteral("YearSensitive"), true).toBool());
    cmbMonth->setEnabled(bag.value(QStringLiteral("MonthSensitive"), true).toBool());
    cmbDay->setEnabled(bag.value(QStringLiteral("DaySensitive"), true).toBool());
    setEnabled(bag.value(QStringLiteral("Enabled"), true).toBool());
}

} // namespace wizard
