/*
 * Asks for a table size in two editable combo boxes, then inserts a table of that size into a
 * document window's text control. run builds a new dialog on the stack each time and runs it
 * modally. On acceptance it reads rows() and columns(), which parse the text in the boxes and
 * bound it.
 */
#include "frmtabledlg.h"

#include "editor/dialogs/editordialog.h"
#include "editor/frmeditor.h"
#include "editor/measure.h"
#include "platform/runtime/dialogs.h"
#include "platform/textview/textcontrol.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QPointer>
#include <QPushButton>

namespace {
constexpr int kMostRows = 100, kMostColumns = 12;

// The boxes take free text, so the typed number is parsed, passed through editor::nearestEven and
// clamped to 1..most. Typing 150 in the rows box, for example, yields 100.
int boxNumber(const QComboBox *box, int most)
{
    return std::clamp(editor::nearestEven(editor::parseNumber(box->currentText()).value), 1, most);
}
} // namespace

frmTableDlg::frmTableDlg(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Table Attributes"));
    cboRows = new QComboBox(this);
    cboColumns = new QComboBox(this);
    for (QComboBox *c : {cboRows, cboColumns}) {
        c->setEditable(true);
        c->setInsertPolicy(QComboBox::NoInsert);
    }
    for (int i = 1; i <= kMostColumns; ++i)
        cboColumns->addItem(QString::number(i));
    for (int i = 1; i <= kMostRows; ++i)
        cboRows->addItem(QString::number(i));
    // Index 1 is the item "2", so a new dialog proposes 2 rows by 2 columns.
    cboRows->setCurrentIndex(1);
    cboColumns->setCurrentIndex(1);
    auto *form = new QFormLayout(this);
    form->addRow(QStringLiteral("&Rows:"), cboRows);
    form->addRow(QStringLiteral("C&olumns:"), cboColumns);
    auto *buttons = new QDialogButtonBox(this);
    btnOK = buttons->addButton(QStringLiteral("O&k"), QDialogButtonBox::AcceptRole);
    btnCancel = buttons->addButton(QStringLiteral("&Cancel"), QDialogButtonBox::RejectRole);
    btnOK->setDefault(true);
    form->addRow(buttons);
    cboRows->setMinimumWidth(180);
    editor::dialogFrame(this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

int frmTableDlg::rows() const
{
    return boxNumber(cboRows, kMostRows);
}

int frmTableDlg::columns() const
{
    return boxNumber(cboColumns, kMostColumns);
}

bool frmTableDlg::run(frmEditor *w)
{
    // Watches the window: if it is destroyed while the dialog is open, nothing is inserted and
    // false is returned.
    QPointer<frmEditor> window(w);
    frmTableDlg dialog(w);
    if (rt::execModal(&dialog) != QDialog::Accepted || !window)
        return false;
    return window->TextControl1->tableInsert(dialog.rows(), dialog.columns(), -1);
}
