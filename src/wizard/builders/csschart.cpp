/*
 * Reads the chart-of-accounts sheet into nine row collections and writes the wizard's answers back
 * to it. load reads the six category blocks through fillRowCollection, using their defined names.
 * It then reads the fixed-asset, current-liability and long-term-liability items from numbered
 * names, and returns to the sheet that was active before. populateWizard turns those rows into the
 * wizard's lists, balance-sheet boxes, legal structure, partners, company name and year.
 * updateSpreadSheet runs the nine rewrites in a fixed order, then writes the name, year, structure
 * and, on a first run, the dated headers. Block rewrites that go through beginBlock clear their
 * collection and refill it row by row as they write.
 */
#include "csschart.h"

#include "platform/sheet/workbook.h"
#include "wizarddata.h"
#include "workbookhelpers.h"

#include <QLocale>
#include <QRegularExpression>
#include <algorithm>

namespace wizard {

namespace {

// Height given to each label row that is inserted or rewritten.
constexpr int kRowHeight = 300;
// Columns count from 1: labels in B, cash share in D, invoice share in F, payment terms in H.
constexpr int kLabelCol = 2;
constexpr int kCashCol = 4;
constexpr int kInvoiceCol = 6;
constexpr int kTermsCol = 8;
constexpr int kLastChartCol = 9; // nothing is kept right of column I

QString blanks(int n)
{
    return QString(n, QLatin1Char(' '));
}

// numberedLabel(3, "Rent") gives nine blanks followed by "3. Rent".
QString numberedLabel(int n, const QString &name)
{
    return blanks(9) + QString::number(n) + QLatin1String(". ") + name;
}

// Moves the column-B cells from the active row down by one, leaving the other columns in place.
void insertCategoryCell(sheet::Workbook &book)
{
    book.insertRange(book.row(), kLabelCol, book.row(), kLabelCol, 2);
}

// The cash share of a revenue row in whole percent, as the lists hold it (0.4 gives "40").
QString cashPercentText(const CSSRow *row)
{
    // A missing row means a revenue index past the loaded rows, which counts as all cash.
    if (!row)
        return QStringLiteral("100");
    // A numeric cell is used as it is; a text cell is parsed, and text that does not parse gives
    // 0.
    const sheet::Value v = row->value(kCashCol);
    double share = 0;
    if (v.type == sheet::Value::Number)
        share = v.number;
    else
        share = row->cell(kCashCol).trimmed().toDouble();
    // Rounding strips binary noise: 0.07 * 100 is 7.000000000000001 as a double, which comes out
    // as "7".
    return sheet::numberToText(sheet::roundToFifteenDigits(share * 100));
}

QString termsText(const CSSRow *row)
{
    // A missing row or a blank terms cell falls back to 30.
    const QString t = row ? row->cell(kTermsCol).trimmed() : QString();
    return t.isEmpty() ? QStringLiteral("30") : t;
}

// An expense row the update pass appends itself, which the wizard's lists never show.
bool isFixedExpenseRow(const QString &label)
{
    // The match ignores case. updateVECategories and updateFECategories append these rows after
    // the wizard's categories, so filtering them out here keeps them from being added twice on the
    // next Finish.
    const QString l = label.toLower();
    return l.contains(QLatin1String("depreciation")) || l.contains(QLatin1String("misc. variable")) ||
           l.contains(QLatin1String("misc. fixed"));
}

// "          1.  Ann Lee, 60% Equity" gives Ann Lee and 60. The share follows the last comma, so a
// name with a comma in it ("Lee, Ann") comes back whole.
void parsePartnerLine(const QString &line, const QString &marker, QString *name, QString *pct)
{
    const int a = line.indexOf(marker);
    // Without the marker, the name is taken from the start of the line.
    const int start = a < 0 ? 0 : a + int(marker.size());
    int percent = line.lastIndexOf(QLatin1Char('%'));
    // The comma search runs backward from the percent sign, or from the end when there is none. A
    // comma inside the leading number part does not count.
    int comma = line.lastIndexOf(QLatin1Char(','), percent < 0 ? -1 : percent);
    if (comma < start)
        comma = -1;
    if (comma < 0) {
        *name = line.mid(start).trimmed();
        *pct = QString();
        return;
    }
    *name = line.mid(start, comma - start);
    const QString share = line.mid(comma + 1, percent < 0 ? -1 : percent - comma - 1).trimmed();
    bool ok = false;
    const int v = share.toInt(&ok);
    *pct = ok ? QString::number(v) : share;
}

QString partnerLine(int n, const QString &name, const QString &pct)
{
    // This writes the same layout that parsePartnerLine reads, so a saved name and share read back
    // unchanged.
    return blanks(10) + QString::number(n) + QLatin1String(".  ") + name + QLatin1String(", ") + pct +
           QLatin1String("% Equity");
}

// A quarterly header keeps its wording and gets the year at its end: a four-digit year already
// there is replaced; a header without one gets the year added.
QString quarterHeader(const QString &text, const QString &year)
{
    static const QRegularExpression trailingYear(QStringLiteral("\\d{4}$"));
    QString head = text;
    const QRegularExpressionMatch m = trailingYear.match(head);
    // "Quarter 1 2023" with year 2025 drops "2023" and keeps the trailing space, giving "Quarter 1
    // 2025"; "Quarter 1" gives the same result, and an empty header gives just the year.
    if (m.hasMatch())
        head.chop(4);
    else if (!head.isEmpty() && !head.endsWith(QLatin1Char(' ')))
        head += QLatin1Char(' ');
    return head + year;
}

} // namespace

void CSSChart::load(sheet::Workbook &book, qint16 sht)
{
    m_sheet = sht;
    // enterBuilderSheet returns the sheet to come back to, which is restored at the end of load.
    const int remembered = enterBuilderSheet(book, sht);
    clear();
    RevRows = fillRowCollection(book, QStringLiteral("_salesrevs"), 1, QString());
    SvcRows = fillRowCollection(book, QStringLiteral("_services"), 1, QString());
    CogRows = fillRowCollection(book, QStringLiteral("_cog"), 1, QString());
    // A lone row carrying the no-products text means there are no real cost-of-goods categories.
    // updateSpreadSheet writes exactly that row when the wizard's list is empty, so it is dropped
    // again here.
    if (CogRows.size() == 1 && CogRows.first().cell(kLabelCol).contains(WizardData::getNoProdConst()))
        CogRows.clear();
    VERows = fillRowCollection(book, QStringLiteral("_var_expenses"), 1, QString());
    FERows = fillRowCollection(book, QStringLiteral("_fixed_expenses"), 1, QString());
    CARows = fillRowCollection(book, QStringLiteral("_curassets"), 1, QString());
    // Each item is a separately named row (_fa_0 to _fa_5 and so on), loaded even when its label
    // is blank.
    const auto readItems = [&](const QString &prefix, int count, RowCollection &rows) {
        for (int i = 0; i < count; ++i) {
            book.setSelection(prefix + QString::number(i));
            CSSRow row;
            row.loadRow(book, sht, book.row());
            rows.append(row);
        }
    };
    readItems(QStringLiteral("_fa_"), 6, FARows);
    readItems(QStringLiteral("_cl_"), 8, CLRows);
    readItems(QStringLiteral("_ltl_"), 2, LTLRows);
    book.setSheet(remembered);
}

void CSSChart::clear()
{
    for (RowCollection *c : {&RevRows, &SvcRows, &CogRows, &VERows, &FERows, &CARows, &FARows, &CLRows, &LTLRows})
        c->clear();
}

int CSSChart::productCount() const
{
    // The revenue block lists the products and then the services, and the hidden services
    // block lists the services alone; cost-of-goods rows may include categories of their own.
    return int(std::max<qsizetype>(0, RevRows.size() - SvcRows.size()));
}

void CSSChart::populateWizard(WizardData &wizard)
{
    // A fresh template was cleared: the wizard keeps its own defaults. A filled workbook always
    // carries its balance-sheet items, so an empty revenue list still fills everything else.
    bool nothingLoaded = true;
    for (const RowCollection *c : {&RevRows, &SvcRows, &CogRows, &VERows, &FERows, &CARows, &FARows, &CLRows, &LTLRows})
        nothingLoaded = nothingLoaded && c->isEmpty();
    if (nothingLoaded)
        return;
    // Past the end of the revenue rows this returns null, so the share and terms helpers fall back
    // to 100 and 30.
    const auto revRow = [&](int index) { return index < RevRows.size() ? &RevRows.at(index) : nullptr; };
    const int p = productCount();

    wizard.dlProdcat.clear();
    for (int i = 0; i < p; ++i) {
        // The product's name as its revenue row gives it; its cost-of-goods row carries the same.
        const QString name = textAfterNumber(RevRows.at(i).cell(kLabelCol));
        wizard.dlProdcat.addItem2(name, cashPercentText(revRow(i)), termsText(revRow(i)));
    }
    wizard.dlServicecat.clear();
    for (int k = 0; k < SvcRows.size(); ++k) {
        // Services follow the products in the revenue block, so with 3 products the first service
        // takes its shares from RevRows[3].
        wizard.dlServicecat.addItem2(textAfterNumber(SvcRows.at(k).cell(kLabelCol)), cashPercentText(revRow(p + k)),
                                     termsText(revRow(p + k)));
    }
    for (int i = 0; i < CogRows.size(); ++i) {
        CogItem item;
        item.text = textAfterNumber(CogRows.at(i).cell(kLabelCol));
        item.checked = true;
        // The first p cost-of-goods rows belong to products and are tagged with the product's
        // index. Later rows are categories of their own: they get no tag, and origin keeps their
        // position in CogRows.
        if (i < p) {
            item.tag = QString::number(i);
        } else {
            item.tag.clear();
            item.origin = i;
        }
        wizard.lvcogs.append(item);
    }
    for (const CSSRow &r : std::as_const(VERows))
        if (!isFixedExpenseRow(r.cell(kLabelCol)))
            wizard.dlVECat.addItem(textAfterNumber(r.cell(kLabelCol)));
    for (const CSSRow &r : std::as_const(FERows))
        if (!isFixedExpenseRow(r.cell(kLabelCol)))
            wizard.dlFECat.addItem(textAfterNumber(r.cell(kLabelCol)));

    // An empty collection leaves the boxes as they are. Otherwise every box is overwritten, so 3
    // rows in 4 boxes blank the fourth.
    const auto fillBoxes = [](const RowCollection &rows, auto &boxes) {
        if (rows.isEmpty())
            return;
        for (size_t i = 0; i < boxes.size(); ++i)
            boxes[i] = qsizetype(i) < rows.size() ? rows.at(qsizetype(i)).cell(kLabelCol).trimmed() : QString();
    };
    fillBoxes(CARows, wizard.txtCurAsset);
    fillBoxes(FARows, wizard.txtFixedAssets);
    fillBoxes(CLRows, wizard.txtBalLiab);
    fillBoxes(LTLRows, wizard.txtLTLiab);

    sheet::Workbook &book = *wizard.book;
    // The chart sheet sits two past oldbizoffset; updateSpreadSheet treats an offset of -1 as a
    // new business, which puts the chart on sheet 1.
    book.setSheet(wizard.oldbizoffset + 2);
    // An option object set to 1 is the chosen structure. When neither of the first two is set, the
    // company counts as a corporation without _obj_nw3 being read.
    if (book.objValue(book.objNameToID(QStringLiteral("_obj_nw1"))) == 1) {
        wizard.optCompanyType = Proprietorship;
    } else if (book.objValue(book.objNameToID(QStringLiteral("_obj_nw2"))) == 1) {
        wizard.optCompanyType = Partnership;
        book.setSelection(QStringLiteral("_nw_partnership"));
        // The two partner lines are the rows directly under _nw_partnership, in its column.
        const int r = book.row();
        const int c = book.col();
        parsePartnerLine(book.textRC(r + 1, c), QStringLiteral("1.  "), &wizard.txtPartnerName[0],
                         &wizard.medPartnerPct[0]);
        parsePartnerLine(book.textRC(r + 2, c), QStringLiteral("2.  "), &wizard.txtPartnerName[1],
                         &wizard.medPartnerPct[1]);
    } else {
        wizard.optCompanyType = Corporation;
    }
    book.setSelection(QStringLiteral("_company_name"));
    wizard.txtCompanyName = book.text();

    // The year is a nicety: a header edited into something else leaves the offered year.
    try {
        book.setSelection(QStringLiteral("_cf_yop"));
        bool ok = false;
        // mid(12) skips "For the Year", which updateSpreadSheet writes before the year: "For the
        // Year 2025" yields 2025.
        const int year = book.text().mid(12).trimmed().toInt(&ok);
        if (ok && year > 0 && year < 10000)
            wizard.selectYear(year);
    } catch (const std::exception &) {
    }
}

RowCollection *CSSChart::getCollectionByName(const QString &cname)
{
    const std::pair<const char *, RowCollection *> table[] = {
        {"RevRows", &RevRows}, {"SvcRows", &SvcRows}, {"CogRows", &CogRows}, {"VERows", &VERows},  {"FERows", &FERows},
        {"CARows", &CARows},   {"FARows", &FARows},   {"CLRows", &CLRows},   {"LTLRows", &LTLRows}};
    // The name must match a member's name exactly, case included; any other name gives null.
    for (const auto &[name, coll] : table)
        if (cname == QLatin1String(name))
            return coll;
    return nullptr;
}

// ---- the rewrites of Finish ----

void CSSChart::beginBlock(WizardData &wizard, RowCollection &rows, const QString &name)
{
    sheet::Workbook &book = *wizard.book;
    // The collection is emptied because recordRow refills it with the rows this rewrite writes.
    rows.clear();
    book.setSheet(wizard.oldbizoffset + 2);
    book.setSelection(name);
    // Writing starts on the row below the block's named heading, in column B.
    book.setActiveCell(book.row() + 1, kLabelCol);
}

void CSSChart::writeCategory(WizardData &wizard, const QString &label, bool inputStyle)
{
    sheet::Workbook &book = *wizard.book;
    // Only column B shifts down, so earlier labels below stay below the new one, while cells in
    // the other columns of this row stay in place for writeShares.
    insertCategoryCell(book);
    book.setCol(kLabelCol);
    if (inputStyle)
        applyInputStyle(book);
    book.setRowHeight(book.row(), book.row(), kRowHeight);
    book.setText(label);
}

void CSSChart::recordRow(WizardData &wizard, RowCollection &rows)
{
    sheet::Workbook &book = *wizard.book;
    CSSRow row;
    // The row just written is captured, and then the cursor moves down so the next label is
    // inserted beneath it.
    row.loadRow(book, book.sheet(), book.row());
    rows.append(row);
    book.setActiveCell(book.row() + 1, kLabelCol);
}

void CSSChart::updateRevenueCategories(WizardData &wizard)
{
    sheet::Workbook &book = *wizard.book;
    beginBlock(wizard, RevRows, QStringLiteral("_salesrevs"));
    // A cash entry of "40" puts 0.4 in D and 0.6 in F, both shown as percentages. Terms go to H
    // only when the sale is not all cash. A blank entry parses as 0, giving 0% cash.
    const auto writeShares = [&](const CategoryItem &item) {
        const double cash = item.cash.trimmed().toDouble();
        const int r = book.row();
        const auto shareCell = [&](int col, double v, bool percent) {
            book.setActiveCell(r, col);
            book.setNumber(v);
            book.setFontColor(kInputColor);
            if (percent)
                book.setNumberFormat(QStringLiteral("0%"));
            book.setHAlign(sheet::AlignCenter);
        };
        shareCell(kCashCol, cash / 100, true);
        shareCell(kInvoiceCol, (100 - cash) / 100, true);
        if (cash != 100)
            shareCell(kTermsCol, item.terms.trimmed().toDouble(), false);
        // The cursor goes back to column B so recordRow and the next insert work on the label
        // column.
        book.setActiveCell(r, kLabelCol);
    };
    int n = 0;
    // With no products, or with the no-products marker first, only services are written, and
    // numbering starts at 1 with the first service.
    const bool noProducts =
        wizard.dlProdcat.items.isEmpty() || wizard.dlProdcat.items.first().name == WizardData::getNoProdConst();
    if (!noProducts) {
        for (const CategoryItem &item : std::as_const(wizard.dlProdcat.items)) {
            // Numbering runs on across products and services: 2 products and 1 service give 1, 2
            // and 3. Only product labels get the input style.
            writeCategory(wizard, numberedLabel(++n, item.name), true);
            writeShares(item);
            recordRow(wizard, RevRows);
        }
    }
    for (const CategoryItem &item : std::as_const(wizard.dlServicecat.items)) {
        writeCategory(wizard, numberedLabel(++n, item.name), false);
        writeShares(item);
        recordRow(wizard, RevRows);
    }
}

void CSSChart::updateCogCategories(WizardData &wizard)
{
    beginBlock(wizard, CogRows, QStringLiteral("_cog"));
    int n = 0;
    // lvcogs always has at least one item here, because updateSpreadSheet adds the no-products
    // marker to an empty list.
    for (const CogItem &item : std::as_const(wizard.lvcogs)) {
        writeCategory(wizard, numberedLabel(++n, item.text), true);
        recordRow(wizard, CogRows);
    }
}

void CSSChart::updateSvcCategories(WizardData &wizard)
{
    sheet::Workbook &book = *wizard.book;
    beginBlock(wizard, SvcRows, QStringLiteral("_services"));
    // beginBlock left the cursor one row below _services, so this is the heading row itself.
    const int heading = book.row() - 1;
    int n = 0;
    for (const CategoryItem &item : std::as_const(wizard.dlServicecat.items)) {
        writeCategory(wizard, numberedLabel(++n, item.name), true);
        recordRow(wizard, SvcRows);
    }
    // Rows keep their hidden flag when only column B moves, so the rows the block covered on
    // an earlier run are shown again before the block's rows of this run are hidden.
    book.setSelection(QStringLiteral("_salesrevs"));
    const int top = book.row();
    book.setSheet(wizard.oldbizoffset + 2);
    // Unhiding runs from the revenue block's top to the sheet's last row, or to the end of this
    // run's services if that is further down.
    const int last = std::max(book.lastRow(), heading + n);
    book.setRowHidden(top, last, false);
    // The heading and its n service rows are hidden: with the heading on row 40 and 2 services,
    // rows 40 to 42.
    book.setRowHidden(heading, heading + n, true);
    book.setActiveCell(heading + n + 1, kLabelCol);
}

void CSSChart::updateExpenseBlock(WizardData &wizard, RowCollection &rows, const QString &name,
                                  const CategoryList &list, const QStringList &fixedRows)
{
    beginBlock(wizard, rows, name);
    // The wizard's categories come first, then the two fixed rows. With 3 variable categories the
    // block gets 5 rows, and the fixed ones are numbered 4 and 5.
    const QStringList names = list.collection() + fixedRows;
    int n = 0;
    for (const QString &category : names) {
        writeCategory(wizard, numberedLabel(++n, category), true);
        recordRow(wizard, rows);
    }
}

void CSSChart::updateVECategories(WizardData &wizard)
{
    updateExpenseBlock(wizard, VERows, QStringLiteral("_var_expenses"), wizard.dlVECat,
                       {QStringLiteral("Misc. Variable Expense"), QStringLiteral("Depreciation (Variable Assets)")});
}

void CSSChart::updateFECategories(WizardData &wizard)
{
    updateExpenseBlock(wizard, FERows, QStringLiteral("_fixed_expenses"), wizard.dlFECat,
                       {QStringLiteral("Misc. Fixed Expense"), QStringLiteral("Depreciation (Fixed Assets)")});
}

void CSSChart::updateCACategories(WizardData &wizard)
{
    sheet::Workbook &book = *wizard.book;
    book.setSheet(wizard.oldbizoffset + 2);
    book.setSelection(QStringLiteral("_curassets"));
    book.setActiveCell(book.row() + 1, kLabelCol);
    // Current assets are inserted as new cells, not written into named ones. Writing stops at the
    // first empty box, and nothing is recorded into CARows.
    for (const QString &text : wizard.txtCurAsset) {
        if (text.isEmpty())
            break;
        insertCategoryCell(book);
        book.setFontBold(false);
        book.setRowHeight(book.row(), book.row(), kRowHeight);
        book.setText(blanks(9) + text);
        book.setActiveCell(book.row() + 1, kLabelCol);
    }
}

template <size_t N>
static void writeItemCells(WizardData &wizard, const QString &prefix, const std::array<QString, N> &boxes,
                           const std::function<int(size_t)> &indent)
{
    sheet::Workbook &book = *wizard.book;
    book.setSheet(wizard.oldbizoffset + 2);
    for (size_t i = 0; i < N; ++i) {
        // Each box overwrites its named cell. Writing stops at the first empty box, so named cells
        // after it keep their earlier text.
        if (boxes[i].isEmpty())
            break;
        book.setSelection(prefix + QString::number(i));
        book.setFontBold(false);
        book.setRowHeight(book.row(), book.row(), kRowHeight);
        book.setText(blanks(indent(i)) + boxes[i]);
    }
}

void CSSChart::updateFACategories(WizardData &wizard)
{
    writeItemCells(wizard, QStringLiteral("_fa_"), wizard.txtFixedAssets, [](size_t) { return 9; });
}

void CSSChart::updateCLCategories(WizardData &wizard)
{
    // Items 4 to 6 get twelve leading blanks; the others get nine.
    writeItemCells(wizard, QStringLiteral("_cl_"), wizard.txtBalLiab,
                   [](size_t i) { return i >= 4 && i <= 6 ? 12 : 9; });
}

void CSSChart::updateLTLCategories(WizardData &wizard)
{
    writeItemCells(wizard, QStringLiteral("_ltl_"), wizard.txtLTLiab, [](size_t) { return 9; });
}

QString CSSChart::projectionYear(const WizardData &wizard) const
{
    bool ok = false;
    const int y = wizard.cmbCFYear.trimmed().toInt(&ok);
    // No year chosen: the year after today's, as the wizard offers it at first.
    return QString::number(ok ? y : today().year() + 1);
}

void CSSChart::updateSpreadSheet(WizardData &wizard)
{
    // An empty cost-of-goods list gets the no-products marker, so the block keeps one row and load
    // can recognise it.
    if (wizard.lvcogs.isEmpty()) {
        CogItem item;
        item.text = WizardData::getNoProdConst();
        item.checked = true;
        wizard.lvcogs.append(item);
    }
    updateRevenueCategories(wizard);
    updateCogCategories(wizard);
    updateSvcCategories(wizard);
    updateVECategories(wizard);
    updateFECategories(wizard);
    updateCACategories(wizard);
    updateFACategories(wizard);
    updateCLCategories(wizard);
    updateLTLCategories(wizard);

    sheet::Workbook &book = *wizard.book;
    const QString y = projectionYear(wizard);
    // projectionYear always returns digits, so the following two years come out as, for example,
    // 2026 and 2027 after 2025.
    const QString y1 = QString::number(y.toInt() + 1);
    const QString y2 = QString::number(y.toInt() + 2);
    // Dated headers are written only when wizard.first is set; an oldbizoffset of -1 marks a new
    // business, which has no historical column.
    if (wizard.first)
        writeDatedHeaders(book, y, y1, y2, wizard.oldbizoffset == -1);

    const int chartSheet = wizard.oldbizoffset + 2;
    book.setSheet(chartSheet);
    // Row 2, column 2 holds the company name.
    book.setActiveCell(2, 2);
    book.setText(wizard.txtCompanyName);
    book.setSelection(QStringLiteral("_cf_yop"));
    // The year header is rewritten on every Finish, in the form populateWizard reads back with
    // mid(12).
    book.setText(QStringLiteral("For the Year ") + y);

    book.setSheet(chartSheet);
    const auto setObject = [&](const char *name, int value) {
        book.objSetValue(book.objNameToID(QLatin1String(name)), value);
    };
    // Exactly one of the three option objects is set to 1 in every branch.
    if (wizard.optCompanyType == Proprietorship) {
        setObject("_obj_nw1", 1);
        setObject("_obj_nw2", 0);
        setObject("_obj_nw3", 0);
    } else if (wizard.optCompanyType == Partnership) {
        book.setSelection(QStringLiteral("_nw_partnership"));
        setObject("_obj_nw1", 0);
        setObject("_obj_nw2", 1);
        setObject("_obj_nw3", 0);
        const int r = book.row();
        const int c = book.col();
        book.setTextRC(r + 1, c, partnerLine(1, wizard.txtPartnerName[0], wizard.medPartnerPct[0]));
        book.setTextRC(r + 2, c, partnerLine(2, wizard.txtPartnerName[1], wizard.medPartnerPct[1]));
    } else {
        setObject("_obj_nw1", 0);
        setObject("_obj_nw2", 0);
        setObject("_obj_nw3", 1);
    }
    if (book.maxCol() > kLastChartCol)
        book.deleteRange(-1, kLastChartCol + 1, -1, book.maxCol(), 4);
}

void CSSChart::writeDatedHeaders(sheet::Workbook &book, const QString &y, const QString &y1, const QString &y2,
                                 bool newBusiness)
{
    const auto write = [&](const char *name, const QString &text) {
        book.setSelection(QLatin1String(name));
        book.setText(text);
    };
    // nextRow writes to the cell directly below the last one written, in the same column, so the
    // order of write and nextRow calls decides which cells are filled; two nextRow calls in a row
    // fill two successive rows.
    const auto nextRow = [&](const QString &text) {
        book.setActiveCell(book.row() + 1, book.col());
        book.setText(text);
    };
    // The C locale keeps month names in English whatever the system language, for example "March
    // 5, 2025".
    const auto dateText = [&] { return QLocale::c().toString(today(), QStringLiteral("MMMM d, yyyy")); };

    write("_cf_yop", QStringLiteral("For the Year ") + y);
    for (const char *q : {"_qba_q1", "_qba_q2", "_qba_q3", "_qba_q4"}) {
        book.setSelection(QLatin1String(q));
        book.setText(quarterHeader(book.text(), y));
    }
    write("_3yip", QStringLiteral("Updated: ") + dateText());
    write("_3yip_y1", QStringLiteral("Year 1: ") + y);
    write("_3yip_y2", QStringLiteral("Year 2: ") + y1);
    write("_3yip_y3", QStringLiteral("Year 3: ") + y2);
    write("_pbs_dop", QStringLiteral("Date of Projection: ") + dateText());
    nextRow(QStringLiteral("Date Projected For: December 31, ") + y);
    write("_bea_doa", QStringLiteral("Date of Projection: ") + dateText());
    write("_apls", QStringLiteral("For the Year: ") + y);
    write("_abs", QStringLiteral("Date: December 31, ") + y);
    write("_ra_y1proj", QStringLiteral("Projected: ") + y);
    // A new business has no history to compare with.
    nextRow(newBusiness ? QString() : QStringLiteral("Historical: ") + y);
    write("_visa_projected", y + QStringLiteral(" Projected"));
    nextRow(QStringLiteral("Projected For The Year: ") + y);
    nextRow(QStringLiteral("Begin: January 1, ") + y + QStringLiteral("   End: December 31, ") + y);
    write("_vbsa_dop", QStringLiteral("Date of Projection: ") + dateText());
    nextRow(QStringLiteral("Date Projected For: December 31, ") + y);
}

} // namespace wizard
