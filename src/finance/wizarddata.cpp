#include "wizarddata.h"

namespace wizard {

void CategoryList::addItem(const QString &name)
{
    items.append(CategoryItem{name, QString(), QString(), int(items.size())});
}

void CategoryList::addItem2(const QString &name, const QString &cash, const QString &terms)
{
    items.append(CategoryItem{name, cash, terms, int(items.size())});
}

void CategoryList::addNewItem(const QString &name, const QString &cash, const QString &terms)
{
    items.append(CategoryItem{name, cash, terms, -1});
}

void CategoryList::removeItem(int index)
{
    if (index < 0 || index >= items.size())
        return;
    if (items.at(index).origin != -1)
        deleted.append(items.at(index).origin);
    items.removeAt(index);
}

void CategoryList::clear()
{
    items.clear();
    deleted.clear();
}

QStringList CategoryList::collection() const
{
    QStringList r;
    for (const CategoryItem &i : items)
        r << i.name;
    return r;
}

QStringList CategoryList::cashcollection() const
{
    QStringList r;
    for (const CategoryItem &i : items)
        r << i.cash;
    return r;
}

QStringList CategoryList::termscollection() const
{
    QStringList r;
    for (const CategoryItem &i : items)
        r << i.terms;
    return r;
}

QList<int> CategoryList::original() const
{
    QList<int> r;
    for (const CategoryItem &i : items)
        r << i.origin;
    return r;
}

WizardData::WizardData()
{
    resetAnswers();
}

WizardData::~WizardData() = default;

QString WizardData::getNoProdConst()
{
    return QStringLiteral("No products for sale");
}

QStringList WizardData::offeredYears(int currentYear)
{
    QStringList years;
    for (int y = currentYear - 10; y <= currentYear + 20; ++y)
        years << QString::number(y);
    return years;
}

void WizardData::setYearList(int currentYear)
{
    cmbCFYearList = offeredYears(currentYear);
    cmbCFYear = QString::number(currentYear + 1);
}

void WizardData::selectYear(int year)
{
    const QString text = QString::number(year);
    if (!cmbCFYearList.contains(text)) {
        int at = 0;
        while (at < cmbCFYearList.size() && cmbCFYearList.at(at).toInt() < year)
            ++at;
        cmbCFYearList.insert(at, text);
    }
    cmbCFYear = text;
}

void WizardData::resetAnswers()
{
    dlProdcat.clear();
    dlServicecat.clear();
    lvcogs.clear();
    dlVECat.clear();
    dlFECat.clear();
    txtCurAsset = {QStringLiteral("Cash"),
                   QStringLiteral("Petty Cash"),
                   QStringLiteral("Accounts Receivable"),
                   QStringLiteral("Inventory"),
                   QStringLiteral("Short-Term Investments"),
                   QStringLiteral("Prepaid Expenses"),
                   QStringLiteral("Other Assets")};
    txtFixedAssets = {QStringLiteral("Land (valued at cost)"),
                      QStringLiteral("Buildings"),
                      QStringLiteral("Improvements"),
                      QStringLiteral("Equipment"),
                      QStringLiteral("Furniture"),
                      QStringLiteral("Autos/Vehicles")};
    txtBalLiab = {
        QStringLiteral("Accounts Payable"), QStringLiteral("Notes Payable"),  QStringLiteral("Interest Payable"),
        QStringLiteral("Taxes Payable"),    QStringLiteral("Taxes"),          QStringLiteral("Sales Tax Accrual"),
        QStringLiteral("Property Tax"),     QStringLiteral("Payroll Accrual")};
    txtLTLiab = {QStringLiteral("Notes Payable to Investors"), QStringLiteral("Notes Payable to Others")};
    optCompanyType = Proprietorship;
    txtPartnerName = {};
    medPartnerPct = {};
    // The last screen's own text until the user types the name.
    txtCompanyName = QStringLiteral("Type Company Name Here");
}

QList<WizardData::BuilderSlot> WizardData::loadOrder() const
{
    const qint16 b = oldbizoffset;
    QList<BuilderSlot> all;
    if (b != -1) {
        all << BuilderSlot{EPNL_data.get(), 1, -1} << BuilderSlot{HBS_data.get(), 2, 20};
    }
    all << BuilderSlot{ASS_data.get(), qint16(b + 3), 25} << BuilderSlot{CF_data.get(), qint16(b + 4), 30}
        << BuilderSlot{QBA1_data.get(), qint16(b + 5), 35} << BuilderSlot{QBA2_data.get(), qint16(b + 6), 40}
        << BuilderSlot{QBA3_data.get(), qint16(b + 7), 45} << BuilderSlot{QBA4_data.get(), qint16(b + 8), 50}
        << BuilderSlot{TYIP_data.get(), qint16(b + 9), 55} << BuilderSlot{PBS_data.get(), qint16(b + 10), 60}
        << BuilderSlot{PNL_data.get(), qint16(b + 12), 65} << BuilderSlot{ABS_data.get(), qint16(b + 13), 70}
        << BuilderSlot{VISA_data.get(), qint16(b + 16), 80} << BuilderSlot{VBS_data.get(), qint16(b + 17), 85}
        << BuilderSlot{Chart_data.get(), qint16(b + 18), 92} << BuilderSlot{COA_data.get(), qint16(b + 2), 100};
    all.removeIf([](const BuilderSlot &s) { return !s.builder; });
    return all;
}

QList<WizardData::BuilderSlot> WizardData::updateOrder() const
{
    const qint16 b = oldbizoffset;
    QList<BuilderSlot> all;
    all << BuilderSlot{COA_data.get(), qint16(b + 2), 5};
    if (b != -1)
        all << BuilderSlot{EPNL_data.get(), 1, -1} << BuilderSlot{HBS_data.get(), 2, 10};
    all << BuilderSlot{ASS_data.get(), qint16(b + 3), 15} << BuilderSlot{CF_data.get(), qint16(b + 4), 20}
        << BuilderSlot{PNL_data.get(), qint16(b + 12), 25} << BuilderSlot{QBA1_data.get(), qint16(b + 5), 30}
        << BuilderSlot{QBA2_data.get(), qint16(b + 6), 35} << BuilderSlot{QBA3_data.get(), qint16(b + 7), 40}
        << BuilderSlot{QBA4_data.get(), qint16(b + 8), 45} << BuilderSlot{TYIP_data.get(), qint16(b + 9), 50}
        << BuilderSlot{PBS_data.get(), qint16(b + 10), 55} << BuilderSlot{ABS_data.get(), qint16(b + 13), 60}
        << BuilderSlot{VISA_data.get(), qint16(b + 16), 65} << BuilderSlot{VBS_data.get(), qint16(b + 17), 70}
        << BuilderSlot{Chart_data.get(), qint16(b + 18), 80};
    all.removeIf([](const BuilderSlot &s) { return !s.builder; });
    return all;
}

} // namespace wizard
