#include "wizardsequence.h"

#include "platform/sheet/workbook.h"
#include "wizarddata.h"
#include "workbookhelpers.h"

#include <algorithm>

namespace wizard {

namespace {

void tell(const WizardData &wizard, int percent)
{
    if (wizard.progress)
        wizard.progress(percent);
}

// Runs `work` once at a time, turning whatever it raises into a failed result. The progress
// callback lets window events run, so a second Finish could otherwise start inside the first.
template <typename Work> WizardResult guarded(WizardData &wizard, const QString &source, Work work)
{
    if (wizard.running || !wizard.book)
        return {false, 0, source,
                wizard.running ? QStringLiteral("The wizard is still at work.")
                               : QStringLiteral("No workbook is open.")};
    struct Running {
        bool &flag;
        explicit Running(bool &f) : flag(f) { flag = true; }
        ~Running() { flag = false; }
    } running(wizard.running);
    WizardResult result;
    try {
        work();
    } catch (const sheet::SheetError &e) {
        result = {false, e.number(), source, e.text()};
    } catch (const BuilderError &e) {
        result = {false, e.number(), e.source(), e.description()};
    } catch (const std::exception &e) {
        result = {false, 0, source, QString::fromLocal8Bit(e.what())};
    }
    return result;
}

// A fresh workbook starts the cash-flow builder with only the last row of each expense block.
void trimToLastRow(ICSSData *builder, const QString &name)
{
    if (RowCollection *rows = builder->getCollectionByName(name)) {
        while (rows->size() > 1)
            rows->removeFirst();
    }
}

} // namespace

WizardResult wizardLoad(WizardData &wizard, int currentYear)
{
    return guarded(wizard, QStringLiteral("wizardLoad"), [&] {
        sheet::Workbook &book = *wizard.book;
        wizard.setYearList(currentYear);
        wizard.first = false;
        const QString marker = QStringLiteral("_firsttime");
        if (book.hasDefinedName(marker)) {
            wizard.first = true;
            book.deleteDefinedName(marker);
            book.setAutoRecalc(false);
            // A template carries a charts sheet for each system family; the one that does not
            // fit goes, so the charts sheet is always the last.
            const int n = book.numSheets();
            if (n > 1)
                book.deleteSheets(wizard.isWin9x ? n : n - 1, 1);
        }
        tell(wizard, 10);
        if (wizard.oldbizoffset == -1)
            tell(wizard, 20);
        for (const WizardData::BuilderSlot &slot : wizard.loadOrder()) {
            slot.builder->load(book, slot.sheet);
            if (wizard.first) {
                if (slot.builder == wizard.CF_data.get()) {
                    trimToLastRow(slot.builder, QStringLiteral("VERows"));
                    trimToLastRow(slot.builder, QStringLiteral("FERows"));
                } else {
                    slot.builder->clear();
                }
            }
            slot.builder->populateWizard(wizard);
            if (slot.progressAfter >= 0)
                tell(wizard, slot.progressAfter);
        }
        book.setAutoRecalc(true);
        book.recalc();
    });
}

void buildOriginMaps(WizardData &wizard)
{
    const CategoryList &products = wizard.dlProdcat;
    wizard.org_revcats.clear();
    int added = 0;
    // A product list that only says there are no products writes no revenue row, so it has no
    // entry in the map either, which keeps the map in step with the revenue block.
    const bool noProducts = !products.items.isEmpty() && products.items.first().name == WizardData::getNoProdConst();
    for (const CategoryItem &item : products.items) {
        if (!noProducts)
            wizard.org_revcats.append(item.origin);
        if (item.origin == -1)
            ++added;
    }
    // The products the revenue block held when it was loaded: services were numbered after them.
    const int loadedProducts = int(products.items.size()) - added + int(products.deleted.size());
    for (const CategoryItem &item : wizard.dlServicecat.items)
        wizard.org_revcats.append(item.origin == -1 ? -1 : item.origin + loadedProducts);

    wizard.cogcat_map.clear();
    for (const CogItem &row : wizard.lvcogs) {
        if (row.tag.isEmpty()) {
            wizard.cogcat_map.append(row.origin);
            continue;
        }
        bool ok = false;
        const int product = row.tag.toInt(&ok);
        wizard.cogcat_map.append(
            ok && product >= 0 && product < products.items.size() ? products.items.at(product).origin : -1);
    }
    wizard.fe_map = wizard.dlFECat.original();
    wizard.ve_map = wizard.dlVECat.original();
}

WizardResult wizardFinish(WizardData &wizard)
{
    return guarded(wizard, QStringLiteral("wizardFinish"), [&] {
        sheet::Workbook &book = *wizard.book;
        tell(wizard, 0);
        book.setAutoRecalc(false);
        buildOriginMaps(wizard);
        bool afterChart = false;
        for (const WizardData::BuilderSlot &slot : wizard.updateOrder()) {
            slot.builder->updateSpreadSheet(wizard);
            if (slot.progressAfter >= 0)
                tell(wizard, slot.progressAfter);
            if (!afterChart && wizard.oldbizoffset == -1)
                tell(wizard, 10);
            afterChart = true;
        }
        book.setSheet(1);
        book.setAutoRecalc(true);
        book.recalc();
        const int numSheets = book.numSheets();
        for (int i = 1; i <= numSheets - 1; ++i) {
            lockFormulaCells(book, i);
            book.setEnableProtection(true);
            tell(wizard, std::min(99, 81 + i));
        }
        book.setSheet(1);
        tell(wizard, 100);
    });
}

} // namespace wizard
