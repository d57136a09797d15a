// The whole linked workbook after Finish: a fresh LINKED.VTS or LINKED-E.VTS with two products
// (one half cash at 60 days), a service, an extra cost-of-goods row, expenses and a partnership;
// then figures typed into every input and a recalculation. The statements must agree with each
// other, and every number must be what another spreadsheet program computes from our .XLS export
// (Gnumeric's ssconvert; that comparison is skipped where ssconvert is not installed).
#include "finance/statements/allbuilders.h"
#include "finance/wizarddata.h"
#include "finance/wizardsequence.h"
#include "gnumeric_compare.h"
#include "platform/sheet/cellformat.h"
#include "platform/sheet/workbook.h"

#include <QDir>
#include <QtTest>
#include <cmath>

class TstLinkedWorkbook : public QObject {
    Q_OBJECT
private slots:
    void identities_data();
    void identities();
    void matchesAnotherProgram_data();
    void matchesAnotherProgram();

private:
    bool build(const QString &file, sheet::Workbook &book, std::unique_ptr<wizard::WizardData> &w);
};

static void addFiles()
{
    QTest::addColumn<QString>("file");
    QTest::newRow("new business") << "LINKED.VTS";
    QTest::newRow("existing business") << "LINKED-E.VTS";
}

// Finish with the example's categories, then a figure in every input the sheets offer.
bool TstLinkedWorkbook::build(const QString &file, sheet::Workbook &book, std::unique_ptr<wizard::WizardData> &w)
{
    book.read(QStringLiteral(QUORVIN_BINARY_DIR "/image/DOC/") + file);
    w = std::make_unique<wizard::WizardData>();
    w->book = &book;
    w->oldbizoffset = file == QLatin1String("LINKED.VTS") ? -1 : 1;
    statements::createBuilders(*w);
    wizard::WizardResult r = wizard::wizardLoad(*w, 2026);
    if (!r.ok) {
        qWarning() << "load:" << r.number << r.source << r.description;
        return false;
    }
    w->dlProdcat.addNewItem(QStringLiteral("Bicycles"), QStringLiteral("100"), QStringLiteral("30"));
    w->dlProdcat.addNewItem(QStringLiteral("Parts & Accessories"), QStringLiteral("50"), QStringLiteral("60"));
    w->dlServicecat.addNewItem(QStringLiteral("Service & Repairs"), QStringLiteral("100"), QStringLiteral("30"));
    for (int i = 0; i < 2; ++i)
        w->lvcogs.append({w->dlProdcat.items.at(i).name, QString::number(i), true});
    w->lvcogs.append({QStringLiteral("Freight In"), QStringLiteral("-1"), true});
    for (const char *v : {"Wages", "Credit-Card Fees", "Supplies"})
        w->dlVECat.addNewItem(QLatin1String(v));
    for (const char *f : {"Rent", "Insurance", "Utilities"})
        w->dlFECat.addNewItem(QLatin1String(f));
    w->optCompanyType = wizard::Partnership;
    w->txtPartnerName = {QStringLiteral("Dana Whitcomb"), QStringLiteral("Luis Ortega")};
    w->medPartnerPct = {QStringLiteral("60"), QStringLiteral("40")};
    w->txtCompanyName = QStringLiteral("Tamsel Bike Works, LLC");
    r = wizard::wizardFinish(*w);
    if (!r.ok) {
        qWarning() << "finish:" << r.number << r.source << r.description;
        return false;
    }

    // Every unlocked number outside the chart of accounts gets a figure of its own.
    book.setEnableProtection(false);
    book.setAutoRecalc(false);
    for (int s = 1; s <= book.numSheets(); ++s) {
        if (s == w->oldbizoffset + 2)
            continue;
        for (int r = 1; r <= book.lastRowOf(s); ++r)
            for (int c = 1; c <= book.lastColOf(s); ++c)
                if (book.typeSRC(s, r, c) == sheet::TypeNumber && !book.cellFormatSRC(s, r, c).protectionLocked)
                    book.setNumberSRC(s, r, c, 100 + (r * 37 + c * 11 + s * 5) % 900);
    }
    book.setAutoRecalc(true);
    book.recalc();
    return true;
}

void TstLinkedWorkbook::identities_data()
{
    addFiles();
}

void TstLinkedWorkbook::identities()
{
    QFETCH(QString, file);
    sheet::Workbook book;
    std::unique_ptr<wizard::WizardData> w;
    QVERIFY(build(file, book, w));
    const int b = w->oldbizoffset;
    const int cf = b + 4, pl = b + 12, tyip = b + 9, visa = b + 16;
    auto row = [&](const char *name) {
        book.setSelection(QLatin1String(name));
        return book.row();
    };
    auto num = [&](int s, int r, int c) { return book.numberSRC(s, r, c); };
    auto sum = [&](int s, int r, int c1, int c2) {
        double t = 0;
        for (int c = c1; c <= c2; ++c)
            t += num(s, r, c);
        return t;
    };
    const int counts[4] = {int(w->COA_data->getCollectionByName(QStringLiteral("RevRows"))->size()),
                           int(w->COA_data->getCollectionByName(QStringLiteral("CogRows"))->size()),
                           int(w->COA_data->getCollectionByName(QStringLiteral("VERows"))->size()) - 1,
                           int(w->COA_data->getCollectionByName(QStringLiteral("FERows"))->size()) - 1};
    QCOMPARE(counts[0], 3);
    QCOMPARE(counts[1], 3);
    const char *cfNames[4] = {"pfcf_salesrev", "pfcf_cogs", "pfcf_varexp", "pfcf_fixedexp"};
    const char *plNames[2][4] = {{"pnl_salesrevs1", "pnl_cogs1", "pnl_varexp1", "pnl_fixedexp1"},
                                 {"pnl_salesrevs2", "pnl_cogs2", "pnl_varexp2", "pnl_fixedexp2"}};
    const char *qNames[4] = {"salesrevs", "cogs", "varexp", "fixedexp"};
    const char *tyipNames[4] = {"tyip_salesrevs", "tyip_cogs", "tyip_varexp", "tyip_fixedexp"};
    // Months of each quarter on the cash flow (D..R with K and L between) and in the P&L blocks.
    const int cfFirst[4] = {4, 7, 13, 16};
    for (int sec = 0; sec < 4; ++sec) {
        const int x0 = row(cfNames[sec]);
        const int y1 = row(plNames[0][sec]);
        const int y2 = row(plNames[1][sec]);
        const int t0 = row(tyipNames[sec]);
        for (int i = 1; i <= counts[sec]; ++i) {
            const QByteArray at = QByteArray(qNames[sec]) + ' ' + QByteArray::number(i);
            // The projection's year 1 is the cash flow's year.
            QVERIFY2(num(tyip, t0 + i, 3) == num(cf, x0 + i, 20), at);
            // Block 2's year to date is block 1's half year and block 2's months.
            QVERIFY2(std::abs(num(pl, y2 + i, 10) - (num(pl, y1 + i, 10) + sum(pl, y2 + i, 3, 8))) < 1e-6, at);
            for (int q = 1; q <= 4; ++q) {
                const int qs = b + 4 + q;
                const int t = row(qPrintable(QStringLiteral("qba%1_%2").arg(q).arg(QLatin1String(qNames[sec]))));
                const double budget = sum(cf, x0 + i, cfFirst[q - 1], cfFirst[q - 1] + 2);
                const int yRow = (q <= 2 ? y1 : y2) + i;
                const double actual = sum(pl, yRow, q % 2 ? 3 : 6, q % 2 ? 5 : 8);
                QVERIFY2(num(qs, t + i, 4) == budget, at + " q" + QByteArray::number(q));
                QVERIFY2(num(qs, t + i, 5) == actual, at + " q" + QByteArray::number(q));
                QVERIFY2(num(qs, t + i, 6) == actual - budget, at + " q" + QByteArray::number(q));
            }
        }
    }
    // Shares of sales add up to 1.
    QCOMPARE(num(visa, row("visa_salesrevs"), 11), 1.0);
    QCOMPARE(num(pl, row("pnl_salesrevs1"), 12), 1.0);
    double shares = 0;
    const int t9 = row("tyip_salesrevs");
    for (int i = 1; i <= counts[0]; ++i)
        shares += num(tyip, t9 + i, 4);
    QVERIFY(std::abs(shares - 1) < 1e-12);
    // The year's cash available: starting cash, sales, the two receipts.
    const int p = row("pfcf_salesrev");
    QCOMPARE(num(cf, row("pfcf_cogs") - 2, 20),
             num(cf, 7, 4) + num(cf, p, 20) + num(cf, p + counts[0] + 1, 20) + num(cf, p + counts[0] + 2, 20));
    // No sheet shows an error: every builder Finish runs rewrote its links.
    for (int s = 1; s <= book.numSheets(); ++s)
        for (int r = 1; r <= book.lastRowOf(s); ++r)
            for (int c = 1; c <= book.lastColOf(s); ++c)
                QVERIFY2(!book.valueSRC(s, r, c).isError(),
                         qPrintable(QStringLiteral("%1!%2").arg(book.sheetName(s), book.formatRCNr(r, c, false))));
}

void TstLinkedWorkbook::matchesAnotherProgram_data()
{
    addFiles();
}

void TstLinkedWorkbook::matchesAnotherProgram()
{
    QFETCH(QString, file);
    const QString ssconvert = ssconvertPath();
    if (ssconvert.isEmpty())
        QSKIP("ssconvert (Gnumeric) is not installed: the comparison with another program is skipped");
    sheet::Workbook book;
    std::unique_ptr<wizard::WizardData> w;
    QVERIFY(build(file, book, w));
    const GnumericComparison theirs = compareWithGnumeric(book, ssconvert);
    QVERIFY2(theirs.error.isEmpty(), qPrintable(theirs.error));
    QVERIFY(theirs.compared > 1000);
    QVERIFY2(theirs.differences.isEmpty(), qPrintable(theirs.differences.mid(0, 20).join(QLatin1Char('\n'))));
}

QTEST_MAIN(TstLinkedWorkbook)
#include "tst_linkedworkbook.moc"
