#pragma once
// The wizard as the sheet builders see it: the open workbook, the load flags, the origin maps,
// the sixteen builders and the answers of the ten screens as plain data. The wizard's windows
// show and edit exactly these fields; the builders read and fill exactly these.

#include "cssrow.h"
#include "icssdata.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <memory>

namespace sheet {
class Workbook;
}

namespace wizard {

// One entry of a category list. `origin` is the entry's 0-based position when the list was
// filled from the workbook, or -1 for an entry the user added.
struct CategoryItem {
    QString name;
    QString cash;  // invoice mode: cash share in whole percent as text ("0" to "100")
    QString terms; // invoice mode: invoice terms in days as text ("30", "60", "90")
    int origin = -1;
};

// A category list (the product, service, variable- and fixed-expense lists).
class CategoryList {
public:
    QList<CategoryItem> items;
    // Origins of the deleted entries that came from the workbook, in the order of deletion.
    QList<int> deleted;

    // Appends `name` with the origin of its position (the number of entries before it).
    void addItem(const QString &name);
    // The same, with a cash share and invoice terms.
    void addItem2(const QString &name, const QString &cash, const QString &terms);
    // The user's Add: an entry without origin.
    void addNewItem(const QString &name, const QString &cash = QString(), const QString &terms = QString());
    // The user's Delete: keeps the origin in `deleted` when the entry came from the workbook.
    void removeItem(int index);
    // Empties the entries and `deleted`.
    void clear();

    int count() const { return int(items.size()); }
    QStringList collection() const;     // names in list order
    QStringList cashcollection() const; // cash shares in list order
    QStringList termscollection() const;
    QList<int> original() const; // origins in list order
};

// One row of the cost-of-goods list. `tag` is "-1" for a row the user added, otherwise the
// 0-based position in the product list of the product the row was built from. A row loaded from
// the workbook beyond the products (a category added on an earlier run) has no tag and keeps its
// own position in the loaded block as `origin`.
struct CogItem {
    QString text;
    QString tag = QStringLiteral("-1");
    bool checked = false;
    int origin = -1;
};

enum CompanyType { Proprietorship = 0, Partnership = 1, Corporation = 2 };

class WizardData {
public:
    WizardData();
    ~WizardData();
    WizardData(const WizardData &) = delete;
    WizardData &operator=(const WizardData &) = delete;

    // The linked workbook of the workbook window (its control `sht`); every builder works on it.
    sheet::Workbook *book = nullptr;
    // True when the loaded workbook was a fresh copy of the template.
    bool first = false;
    // -1 for a new business (LINKED.VTS), +1 for an existing one (LINKED-E.VTS): sheet k of the
    // common order is sheet oldbizoffset + k.
    qint16 oldbizoffset = -1;
    // The charts sheet for the old system family is never chosen here.
    bool isWin9x = false;

    // Origin maps, filled on Finish before the builders' updateSpreadSheet.
    OriginMap org_revcats;
    OriginMap cogcat_map;
    OriginMap ve_map;
    OriginMap fe_map;

    // The sixteen builders, null until a builder exists.
    std::unique_ptr<ICSSData> EPNL_data;
    std::unique_ptr<ICSSData> HBS_data;
    std::unique_ptr<ICSSData> COA_data;
    std::unique_ptr<ICSSData> ASS_data;
    std::unique_ptr<ICSSData> CF_data;
    std::unique_ptr<ICSSData> QBA1_data;
    std::unique_ptr<ICSSData> QBA2_data;
    std::unique_ptr<ICSSData> QBA3_data;
    std::unique_ptr<ICSSData> QBA4_data;
    std::unique_ptr<ICSSData> TYIP_data;
    std::unique_ptr<ICSSData> PBS_data;
    std::unique_ptr<ICSSData> PNL_data;
    std::unique_ptr<ICSSData> VISA_data;
    std::unique_ptr<ICSSData> ABS_data;
    std::unique_ptr<ICSSData> VBS_data;
    std::unique_ptr<ICSSData> Chart_data;

    // ---- the answers of the screens ----
    CategoryList dlProdcat;                // screen 1, products (invoice mode)
    CategoryList dlServicecat;             // screen 1, services (invoice mode)
    QList<CogItem> lvcogs;                 // screen 2
    CategoryList dlVECat;                  // screen 3
    CategoryList dlFECat;                  // screen 4
    std::array<QString, 7> txtCurAsset;    // screen 5
    std::array<QString, 6> txtFixedAssets; // screen 6
    std::array<QString, 8> txtBalLiab;     // screen 7, current liabilities
    std::array<QString, 2> txtLTLiab;      // screen 7, long-term liabilities
    int optCompanyType = Proprietorship;   // screen 8
    std::array<QString, 2> txtPartnerName; // screen 8, partnership only
    std::array<QString, 2> medPartnerPct;  // screen 8, whole percent as text
    QString txtCompanyName;                // screen 9
    QStringList cmbCFYearList;             // screen 9, the years offered, ascending
    QString cmbCFYear;                     // screen 9, the chosen year ("" = none)

    // True while wizardLoad or wizardFinish runs: a second call meanwhile is refused.
    bool running = false;

    // Told the progress (0 to 100) while the sequences run; the window moves its bar and lets
    // pending events run. May be empty.
    std::function<void(int)> progress;

    // The label of the only cost-of-goods row of a business that sells no products.
    static QString getNoProdConst();
    // The years offered for the projection: from ten years before `currentYear` to twenty after.
    static QStringList offeredYears(int currentYear);
    // Offers the years around `currentYear` and chooses the year after it.
    void setYearList(int currentYear);
    // Chooses `year`, adding it to the offered years (in order) when it lies outside them.
    void selectYear(int year);

    // The screens' own defaults: empty lists, the standard balance-sheet item names, a
    // proprietorship, no partners, no company name. The year list is left alone.
    void resetAnswers();

    // The builders in load order (existing-business builders only when oldbizoffset is not -1,
    // the chart of accounts last), each with its sheet number; null builders are skipped.
    struct BuilderSlot {
        ICSSData *builder;
        qint16 sheet;
        int progressAfter;
    };
    QList<BuilderSlot> loadOrder() const;
    // The builders in update order (the chart of accounts first); null builders are skipped.
    QList<BuilderSlot> updateOrder() const;
};

} // namespace wizard
