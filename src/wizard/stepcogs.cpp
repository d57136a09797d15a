/*
 * Keeps the cost-of-goods categories in a list widget, each row carrying a tag, an origin number
 * and a checked flag in custom item roles beside its editable text. showData and storeData copy
 * rows in order between the list and WizardData's lvcogs, so a round trip keeps all four values.
 * rebuildFromProducts replaces every row with one per product. The add and rename buttons only
 * emit editRequested; the edit starts when editSelected is called later, and only on a row that is
 * both current and selected.
 */
#include "stepcogs.h"

#include "finance/wizarddata.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace wizard {

StepCogs::StepCogs(QWidget *parent) : WizardStep(parent)
{
    panel(QStringLiteral("Cost of Goods Categories:"),
          QStringLiteral("Cost of goods concerns products only. The product list of the previous screen shows up "
                         "here automatically.\nA manufacturer may divide cost of goods further into material and "
                         "labor for each product.\nIf you are a service business and do not sell products, the "
                         "wizard will skip this screen."));
    lvcogs = new QListWidget(this);
    lvcogs->setObjectName(QStringLiteral("lvcogs"));
    // Whole rows are selected; Remove takes every selected row.
    lvcogs->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lvcogs->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Editing opens only from the platform's edit key (F2 on most platforms) or through
    // editSelected; a double-click does not start it.
    lvcogs->setEditTriggers(QAbstractItemView::EditKeyPressed);
    body->addWidget(prompt(QStringLiteral("Cost of &Goods Sold - The products categories that you listed in the "
                                          "Revenue Category window are subject to cost of goods calculations. "),
                           lvcogs));
    body->addWidget(lvcogs, 1);
    auto *buttons = new QHBoxLayout;
    cmdCogAddCat = new QPushButton(QStringLiteral("&Add Category"), this);
    cmdCogAddCat->setObjectName(QStringLiteral("cmdCogAddCat"));
    cmdRemoveCat = new QPushButton(QStringLiteral("Re&move Category"), this);
    cmdRemoveCat->setObjectName(QStringLiteral("cmdRemoveCat"));
    cmdRenameCat = new QPushButton(QStringLiteral("&Rename Category"), this);
    cmdRenameCat->setObjectName(QStringLiteral("cmdRenameCat"));
    buttons->addStretch();
    buttons->addWidget(cmdCogAddCat);
    buttons->addWidget(cmdRemoveCat);
    buttons->addWidget(cmdRenameCat);
    buttons->addStretch();
    body->addLayout(buttons);
    connect(cmdCogAddCat, &QPushButton::clicked, this, &StepCogs::cmdCogAddCat_Click);
    connect(cmdRemoveCat, &QPushButton::clicked, this, &StepCogs::cmdRemoveCat_Click);
    connect(cmdRenameCat, &QPushButton::clicked, this, &StepCogs::cmdRenameCat_Click);
}

void StepCogs::appendRow(const CogItem &item)
{
    auto *row = new QListWidgetItem(item.text, lvcogs);
    // Rows must be marked editable one by one, since list items are not editable by default.
    row->setFlags(row->flags() | Qt::ItemIsEditable);
    row->setData(TagRole, item.tag);
    row->setData(OriginRole, item.origin);
    row->setData(CheckedRole, item.checked);
}

void StepCogs::showData(WizardData &data)
{
    // Old rows are discarded first, so the list ends up matching data.lvcogs exactly.
    clearRows();
    for (const CogItem &item : std::as_const(data.lvcogs))
        appendRow(item);
}

void StepCogs::storeData(WizardData &data) const
{
    // The stored list is rebuilt from scratch in display order, so removed rows vanish from the
    // data and added ones keep their "-1" tag.
    data.lvcogs.clear();
    for (int i = 0; i < lvcogs->count(); ++i) {
        const QListWidgetItem *row = lvcogs->item(i);
        CogItem item;
        item.text = row->text();
        item.tag = row->data(TagRole).toString();
        item.origin = row->data(OriginRole).toInt();
        item.checked = row->data(CheckedRole).toBool();
        data.lvcogs.append(item);
    }
}

void StepCogs::clearRows()
{
    lvcogs->clear();
}

void StepCogs::rebuildFromProducts(const QStringList &products)
{
    clearRows();
    for (int i = 0; i < products.size(); ++i) {
        CogItem item;
        item.text = products.at(i);
        // Example: products {"Tools", "Parts"} give rows "Tools" tagged "0" and "Parts" tagged
        // "1", both checked; origin is left at CogItem's default.
        item.tag = QString::number(i);
        item.checked = true;
        appendRow(item);
    }
}

QString StepCogs::tagOf(int row) const
{
    // There is no range check: row must lie in 0..count()-1, because item() returns null outside
    // it.
    return lvcogs->item(row)->data(TagRole).toString();
}

void StepCogs::cmdCogAddCat_Click()
{
    CogItem item;
    item.text = QStringLiteral("New category");
    item.tag = QStringLiteral("-1");
    item.checked = true;
    appendRow(item);
    lvcogs->clearSelection();
    // After the selection is cleared, setCurrentRow makes the new last row current and, outside
    // NoSelection mode, selected, which editSelected needs.
    lvcogs->setCurrentRow(lvcogs->count() - 1);
    emit editRequested();
}

void StepCogs::cmdRemoveCat_Click()
{
    // Walks backwards so that taking row i does not shift the rows still to be visited; takeItem
    // detaches the row and delete frees it.
    for (int i = lvcogs->count() - 1; i >= 0; --i)
        if (lvcogs->item(i)->isSelected())
            delete lvcogs->takeItem(i);
}

void StepCogs::cmdRenameCat_Click()
{
    // Rename has no logic of its own: it edits whatever row editSelected finds current and
    // selected.
    emit editRequested();
}

void StepCogs::editSelected()
{
    QListWidgetItem *row = lvcogs->currentItem();
    // Does nothing when there is no current row, or when the current row was deselected (for
    // example with a Ctrl-click).
    if (!row || !row->isSelected())
        return;
    // The list takes focus first, so the editor opens in a focused view.
    lvcogs->setFocus();
    lvcogs->editItem(row);
}

} // namespace wizard
