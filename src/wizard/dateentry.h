#pragma once
// A calendar date entered as three drop-down lists: month, day and year. The lists can be
// switched off one by one, the year hidden, and an entry chosen from code; the control keeps a
// date value that its container saves and restores. Choosing entries does not change that value.

#include <QDate>
#include <QVariantMap>
#include <QWidget>

class QComboBox;

namespace wizard {

class DateEntry : public QWidget {
    Q_OBJECT
public:
    explicit DateEntry(QWidget *parent = nullptr);

    // The first year of the year list is kFirstYear + 1; item k of the list is kFirstYear + k.
    static constexpr int kFirstYear = 2001;

    qint16 BorderStyle() const { return m_borderStyle; }
    void setBorderStyle(qint16 style);
    void Refresh() {}
    bool ShowYear() const { return m_showYear; }
    void setShowYear(bool show);
    QDate DateValue() const { return m_date; }
    // The stored date cannot be set from code: always refused (false), nothing stored.
    bool setDateValue(const QDate &date);
    bool YearSensitive() const;
    void setYearSensitive(bool on);
    bool MonthSensitive() const;
    void setMonthSensitive(bool on);
    bool DaySensitive() const;
    void setDaySensitive(bool on);
    // Choose an entry; values outside the lists are ignored. A disabled year list stays disabled.
    void SetYear(int year);
    void SetDay(int day);
    void SetMonth(int month);
    bool Enabled() const { return isEnabled(); }
    void setEnabledFlag(bool on);

    // A new control on its container: no border, year shown, today's date.
    void initProperties();
    void writeProperties(QVariantMap &bag) const;
    void readProperties(const QVariantMap &bag);

    QComboBox *cmbMonth;
    QComboBox *cmbDay;
    QComboBox *cmbYear;

signals:
    void propertyChanged(const QString &name);

private:
    QDate m_defaultDate;
    QDate m_date;
    qint16 m_borderStyle = 0;
    bool m_showYear = true;
};

} // namespace wizard
