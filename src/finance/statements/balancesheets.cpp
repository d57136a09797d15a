#include "balancesheets.h"

#include "finance/wizarddata.h"
#include "platform/sheet/workbook.h"
#include "statementrows.h"

using sheet::Workbook;
using wizard::WizardData;

namespace statements {

namespace {

// A balance sheet without its "Total" row still stops, after this many label rows.
constexpr int kMaxLabelRows = 999;
// The prior-year balance sheet's current-asset labels stand in B12 to B17.
constexpr int kPriorFirstLabelRow = 12;
constexpr int kPriorLabelRows = 6;

} // namespace

int currentAssetCount(const WizardData &wizard)
{
    int n = 0;
    for (const QString &box : wizard.txtCurAsset) {
        if (box.isEmpty())
            break;
        ++n;
    }
    return n;
}

// A row past the chart's current assets would show whatever follows them on the chart (the next
// block's heading), so such a row's label is left empty instead.
static void writeAssetLabel(Workbook &book, const WizardData &wizard, int chartFirstRow, int i, int count)
{
    if (i <= count)
        book.setFormula(sheetRef(book, wizard.oldbizoffset + 2, chartFirstRow + i, 2));
    else
        book.setText(QString());
}

void BalanceSheetBuilder::load(sheet::Workbook &, qint16 sht)
{
    m_sheet = sht;
}

wizard::RowCollection *BalanceSheetBuilder::getCollectionByName(const QString &)
{
    wizard::raiseNoCollection();
}

void BalanceSheetBuilder::linkCurrentAssets(WizardData &wizard, const QString &blockName, int stopCol)
{
    Workbook &book = *wizard.book;
    book.setSheet(m_sheet);
    const int chartFirstRow = nameRow(book, QStringLiteral("_curassets"));
    book.setRow(nameRow(book, blockName) + 1);
    const int count = currentAssetCount(wizard);
    for (int i = 1; i <= kMaxLabelRows; ++i) {
        const QString stop = stopCol ? book.textRC(book.row(), stopCol) : book.text();
        if (stop.contains(QLatin1String("Total"))) // exact case: "TOTAL" or "Subtotal" go on
            break;
        writeAssetLabel(book, wizard, chartFirstRow, i, count);
        book.setRow(book.row() + 1);
    }
}

void CSSPBS::updateSpreadSheet(WizardData &wizard)
{
    linkCurrentAssets(wizard, QStringLiteral("pbs_curassets"));
}

void CSSABS::updateSpreadSheet(WizardData &wizard)
{
    linkCurrentAssets(wizard, QStringLiteral("abs_curassets"));
}

void CSSVBS::updateSpreadSheet(WizardData &wizard)
{
    linkCurrentAssets(wizard, QStringLiteral("vbs_curassets"), 3);
    Workbook &book = *wizard.book;
    book.setSelection(QStringLiteral("b1"));
    sheet::CellFormat title = book.getCellFormat();
    title.fontBold = true;
    title.fontSize = 22 * 20;
    book.setCellFormat(title);
    book.setSelection(QStringLiteral("b1:n1"));
    book.setHAlign(sheet::AlignCenterAcross);
}

void CSSHBS::updateSpreadSheet(WizardData &wizard)
{
    Workbook &book = *wizard.book;
    book.setSheet(m_sheet);
    const QString priorYear = QString::number(qint16(wizard.cmbCFYear.toInt()) - 1);
    book.setTextRC(2, 2, priorYear + QLatin1String(" Balance Sheet"));
    book.setTextRC(5, 9, QLatin1String("Date: December 31, ") + priorYear);
    const int chartFirstRow = nameRow(book, QStringLiteral("_curassets"));
    book.setSheet(m_sheet);
    const int count = currentAssetCount(wizard);
    for (int i = 1; i <= kPriorLabelRows; ++i) {
        book.setActiveCell(kPriorFirstLabelRow - 1 + i, 2);
        writeAssetLabel(book, wizard, chartFirstRow, i, count);
    }
}

} // namespace statements
