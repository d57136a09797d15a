/*
 * Builds the revenue screen: two category lists in invoice mode, products above and services
 * below, so Add and Edit ask for a cash share and terms as well as a name. showData hands each
 * list a pointer into WizardData, and the lists edit those entries in place, so the screen needs
 * no storeData of its own.
 */
#include "steprevenue.h"

#include "finance/wizarddata.h"
#include "xallist.h"

#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

namespace wizard {

StepRevenue::StepRevenue(QWidget *parent) : WizardStep(parent)
{
    panel(QStringLiteral("Sales / Revenues Categories:"),
          QStringLiteral("Revenue categories are the kinds of sales your business makes.\n"
                         "Type your product categories in the upper window and your service categories in the "
                         "lower window. A business that sells both lists each major type of product and of "
                         "service.\nYou must enter at least one category name in the service window."));
    dlProdcat = new XalList(this);
    dlProdcat->setObjectName(QStringLiteral("dlProdcat"));
    dlProdcat->setInvoiceMode(true);
    // The design size of 4230 by 1890 twips, at 15 twips a pixel, gives a minimum of 282 by 126
    // pixels.
    dlProdcat->setMinimumSize(4230 / 15, 1890 / 15);
    // The prompt's buddy is the list itself, so the prompt's access key puts the focus on the
    // product names.
    body->addWidget(
        prompt(QStringLiteral("Sales/Revenue - What are your &product revenue categories?"), dlProdcat->List1));
    body->addWidget(dlProdcat, 1);
    dlServicecat = new XalList(this);
    dlServicecat->setObjectName(QStringLiteral("dlServicecat"));
    dlServicecat->setInvoiceMode(true);
    // The service list's buttons need keys the product list does not use: "Add Item" gets I,
    // "Delete Item" gets L and "Edit Item" gets T, while the product list keeps A, D and E.
    dlServicecat->setAccessKeys(u'i', u'l', u't');
    dlServicecat->setMinimumSize(4230 / 15, 1890 / 15);
    body->addWidget(
        prompt(QStringLiteral("Sales/Revenue - What are your &service revenue categories?"), dlServicecat->List1));
    // The stretch factor 1 lets both lists share the screen's spare height equally.
    body->addWidget(dlServicecat, 1);
    QLabel *note =
        new QLabel(QStringLiteral("Capitalize the first letter of each entry. Do not use numbers or letters (1, 2, a, "
                                  "b, c, etc.) before your entries. They will automatically be inserted in your "
                                  "spreadsheets."),
                   this);
    note->setWordWrap(true);
    body->addWidget(note);
}

void StepRevenue::showData(WizardData &data)
{
    dlProdcat->setList(&data.dlProdcat);
    dlServicecat->setList(&data.dlServicecat);
}

} // namespace wizard
