#include "statementharness.h"

#include <QFileInfo>

using wizard::RowCollection;

namespace {
QString label(int i, const QString &name)
{
    return QString(9, QLatin1Char(' ')) + QString::number(i) + QLatin1String(". ") + name;
}
} // namespace

void ChartStandIn::writeBlock(sheet::Workbook &book, int sheet, const QString &name, const QStringList &labels,
                              RowCollection &rows)
{
    book.setSelection(name);
    const int head = book.row();
    int end = head + 1;
    while (!book.textSRC(sheet, end, 2).isEmpty())
        ++end;
    if (end > head + 1)
        book.deleteRange(head + 1, -1, end - 1, -1, 2);
    rows.clear();
    for (int i = 0; i < labels.size(); ++i) {
        const int r = head + 1 + i;
        book.insertRange(r, -1, r, -1, 2);
        book.setTextSRC(sheet, r, 2, label(i + 1, labels.at(i)));
        wizard::CSSRow row;
        row.loadRow(book, sheet, r);
        rows.append(row);
    }
}

void ChartStandIn::updateSpreadSheet(wizard::WizardData &wizard)
{
    sheet::Workbook &book = *wizard.book;
    const int sheet = wizard.oldbizoffset + 2;
    book.setSheet(sheet);
    writeBlock(book, sheet, QStringLiteral("_salesrevs"), plan.revenue, m_rev);
    writeBlock(book, sheet, QStringLiteral("_cog"), plan.cogs, m_cog);
    writeBlock(book, sheet, QStringLiteral("_var_expenses"), plan.variable + QStringList{misc[0], depreciation[0]},
               m_ve);
    writeBlock(book, sheet, QStringLiteral("_fixed_expenses"), plan.fixed + QStringList{misc[1], depreciation[1]},
               m_fe);
}

RowCollection *ChartStandIn::getCollectionByName(const QString &cname)
{
    if (cname == QLatin1String("RevRows"))
        return &m_rev;
    if (cname == QLatin1String("CogRows"))
        return &m_cog;
    if (cname == QLatin1String("VERows"))
        return &m_ve;
    if (cname == QLatin1String("FERows"))
        return &m_fe;
    return nullptr;
}

bool StatementHarness::open(QString *error)
{
    const QString path = QStringLiteral(QUORVIN_BINARY_DIR "/image/DOC/LINKED.VTS");
    if (!QFileInfo::exists(path)) {
        if (error)
            *error = path + QLatin1String(" is missing");
        return false;
    }
    book.read(path);
    wizard.book = &book;
    wizard.oldbizoffset = -1;
    auto own = [](auto *builder, std::unique_ptr<wizard::ICSSData> &slot) {
        slot.reset(builder);
        return builder;
    };
    chart = own(new ChartStandIn, wizard.COA_data);
    cashFlow = own(new statements::CSSCashFlow, wizard.CF_data);
    profitLoss = own(new statements::CSSProfitLoss, wizard.PNL_data);
    std::unique_ptr<wizard::ICSSData> *qbaSlots[4] = {&wizard.QBA1_data, &wizard.QBA2_data, &wizard.QBA3_data,
                                                      &wizard.QBA4_data};
    for (int q = 0; q < 4; ++q)
        qba[q] = own(new statements::CSSQBA(q + 1), *qbaSlots[q]);
    projection = own(new statements::CSSTYIP, wizard.TYIP_data);
    visa = own(new statements::CSSVisa, wizard.VISA_data);
    return true;
}

void StatementHarness::load(bool fresh)
{
    wizard.first = fresh;
    book.setAutoRecalc(false);
    const std::pair<wizard::ICSSData *, int> builders[] = {{cashFlow, 4},    {qba[0], 5}, {qba[1], 6},
                                                           {qba[2], 7},      {qba[3], 8}, {projection, 9},
                                                           {profitLoss, 12}, {visa, 16}};
    for (const auto &[builder, k] : builders) {
        builder->load(book, qint16(sheetOf(k)));
        if (!fresh)
            continue;
        if (builder == cashFlow) {
            for (const char *list : {"VERows", "FERows"}) {
                RowCollection *rows = cashFlow->getCollectionByName(QLatin1String(list));
                while (rows->size() > 1)
                    rows->removeFirst();
            }
        } else {
            builder->clear();
        }
    }
}

void StatementHarness::finish(const Plan &plan)
{
    chart->plan = plan;
    wizard.org_revcats = plan.revMap;
    wizard.cogcat_map = plan.cogMap;
    wizard.ve_map = plan.veMap;
    wizard.fe_map = plan.feMap;
    book.setAutoRecalc(false);
    for (wizard::ICSSData *b : std::initializer_list<wizard::ICSSData *>{chart, cashFlow, profitLoss, qba[0], qba[1],
                                                                         qba[2], qba[3], projection, visa})
        b->updateSpreadSheet(wizard);
    book.setSheet(1);
    book.setAutoRecalc(true);
    book.recalc();
}

int StatementHarness::rowOf(const QString &name)
{
    book.setSelection(name);
    return book.row();
}

Plan basicPlan()
{
    Plan p;
    p.revenue = {QStringLiteral("Bicycles"), QStringLiteral("Parts"), QStringLiteral("Repairs")};
    p.cogs = {QStringLiteral("Bicycles"), QStringLiteral("Parts")};
    p.variable = {QStringLiteral("Wages"), QStringLiteral("Supplies")};
    p.fixed = {QStringLiteral("Rent"), QStringLiteral("Insurance")};
    p.revMap = {-1, -1, -1};
    p.cogMap = {-1, -1};
    p.veMap = {-1, -1};
    p.feMap = {-1, -1};
    return p;
}
