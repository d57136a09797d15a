#pragma once
// What the statement builders' tests share: the installed linked workbooks, loaded as the wizard
// has them (the charts sheet of this system kept), and a chart of accounts that answers lists of
// a given length without touching its sheet.

#include "finance/icssdata.h"
#include "finance/wizarddata.h"
#include "platform/sheet/workbook.h"

#include <QMap>
#include <QString>
#include <QTest>

namespace testing {

// The chart-of-accounts builder as the statement builders see it: lists of a given length.
class ChartLists : public wizard::ICSSData {
public:
    QMap<QString, wizard::RowCollection> lists;

    void setCount(const QString &name, int n) { lists[name] = wizard::RowCollection(n); }
    void load(sheet::Workbook &, qint16) override {}
    void clear() override {}
    void updateSpreadSheet(wizard::WizardData &) override {}
    void populateWizard(wizard::WizardData &) override {}
    wizard::RowCollection *getCollectionByName(const QString &cname) override
    {
        auto it = lists.find(cname);
        return it == lists.end() ? nullptr : &it.value();
    }
};

inline QString templatePath(bool existing)
{
    return QStringLiteral(QUORVIN_BINARY_DIR "/image/DOC/") +
           (existing ? QStringLiteral("LINKED-E.VTS") : QStringLiteral("LINKED.VTS"));
}

// Loads the template into `wizard` as the wizard opens a fresh one: the surplus charts sheet gone,
// protection off, the default answers (six current assets as the template's chart lists them,
// the year 2027), and a chart of accounts with the template's category counts.
inline ChartLists *openTemplate(wizard::WizardData &wizard, sheet::Workbook &book, bool existing)
{
    book.read(templatePath(existing));
    book.setEnableProtection(false);
    book.deleteSheets(book.numSheets() - 1, 1);
    wizard.book = &book;
    wizard.oldbizoffset = existing ? 1 : -1;
    wizard.first = true;
    wizard.txtCurAsset = {QStringLiteral("Cash"),
                          QStringLiteral("Accounts Receivable"),
                          QStringLiteral("Inventory"),
                          QStringLiteral("Prepaid Expenses"),
                          QStringLiteral("Short-Term Investments"),
                          QStringLiteral("Other Current Assets"),
                          QString()};
    wizard.cmbCFYear = QStringLiteral("2027");
    auto chart = std::make_unique<ChartLists>();
    chart->setCount(QStringLiteral("RevRows"), 3);
    chart->setCount(QStringLiteral("CogRows"), 2);
    chart->setCount(QStringLiteral("VERows"), 4);
    chart->setCount(QStringLiteral("FERows"), 5);
    ChartLists *raw = chart.get();
    wizard.COA_data = std::move(chart);
    return raw;
}

// A cell's formula as the builders write it: without the leading "=".
inline QString formulaAt(const sheet::Workbook &book, int s, int r, int c)
{
    const QString f = book.formulaSRC(s, r, c);
    return f.startsWith(QLatin1Char('=')) ? f.mid(1) : f;
}

// The displayed text of a cell after recalculation.
inline QString shown(sheet::Workbook &book, int s, int r, int c)
{
    book.recalc();
    return book.textSRC(s, r, c);
}

} // namespace testing
