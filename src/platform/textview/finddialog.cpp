/*
 * Builds a find dialog, or a replace dialog that adds a replacement field and two more buttons.
 * Each button calls an action that works on the control while the dialog stays open, and only
 * Close ends it. The search options are read from the checkboxes each time a button is pressed.
 */
#include "finddialog.h"

#include "platform/runtime/dialogs.h"
#include "platform/runtime/prompts.h"
#include "textcontrol.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>

namespace wp {

FindDialog::FindDialog(TextControl *control, bool replace) : QDialog(control), m_control(control)
{
    setWindowTitle(replace ? tr("Replace") : tr("Find"));
    findWhat = new QLineEdit(this);
    // replaceWith, replaceOne and replaceAll stay null in a find dialog, which is why the replace
    // actions check replaceWith first.
    replaceWith = replace ? new QLineEdit(this) : nullptr;
    matchCase = new QCheckBox(tr("Match &case"), this);
    wholeWord = new QCheckBox(tr("&Whole words only"), this);
    searchUp = new QCheckBox(tr("Search &up"), this);
    findNext = new QPushButton(tr("&Find Next"), this);
    findNext->setDefault(true);
    replaceOne = replace ? new QPushButton(tr("&Replace"), this) : nullptr;
    replaceAll = replace ? new QPushButton(tr("Replace &All"), this) : nullptr;
    auto *close = new QPushButton(tr("Close"), this);
    auto *form = new QFormLayout(this);
    form->addRow(tr("Fi&nd what:"), findWhat);
    if (replace)
        form->addRow(tr("Re&place with:"), replaceWith);
    form->addRow(matchCase);
    form->addRow(wholeWord);
    form->addRow(searchUp);
    auto *buttons = new QDialogButtonBox(this);
    buttons->addButton(findNext, QDialogButtonBox::ActionRole);
    if (replace) {
        buttons->addButton(replaceOne, QDialogButtonBox::ActionRole);
        buttons->addButton(replaceAll, QDialogButtonBox::ActionRole);
    }
    buttons->addButton(close, QDialogButtonBox::RejectRole);
    form->addRow(buttons);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    connect(findNext, &QPushButton::clicked, this, [this] { doFindNext(); });
    if (replace) {
        connect(replaceOne, &QPushButton::clicked, this, [this] { doReplace(); });
        connect(replaceAll, &QPushButton::clicked, this, [this] { doReplaceAll(); });
    }
    // The search field is prefilled from the selection only when the selection is a single line.
    const QString sel = control->selText();
    if (!sel.isEmpty() && !sel.contains(QLatin1Char('\n')))
        findWhat->setText(sel);
}

void FindDialog::run()
{
    rt::execModal(this);
}

bool FindDialog::doFindNext()
{
    // searchUp chooses the direction. When nothing is found, the message box is shown and the
    // result is false.
    if (m_control->find(findWhat->text(), matchCase->isChecked(), wholeWord->isChecked(), searchUp->isChecked()))
        return true;
    rt::msgBox(tr("The search text \"%1\" was not found.").arg(findWhat->text()), rt::vbInformation);
    return false;
}

bool FindDialog::doReplace()
{
    // Replacing is refused unless the control is in normal edit mode.
    if (!replaceWith || m_control->editMode() != EditNormal)
        return false;
    // Replaces the selection when it is the text sought, then finds the next.
    const QString sel = m_control->selText();
    // Case matters only when Match case is checked. Whole words only plays no part in this test.
    const bool same =
        matchCase->isChecked() ? sel == findWhat->text() : sel.compare(findWhat->text(), Qt::CaseInsensitive) == 0;
    // When the selection is not the text sought, nothing is replaced and only the next match is
    // found, so the first press selects a match and the second press replaces it.
    if (same && !sel.isEmpty())
        m_control->setSelText(replaceWith->text());
    return doFindNext();
}

int FindDialog::doReplaceAll()
{
    if (!replaceWith)
        return 0;
    // Search up is not passed here. The count is reported even when it is zero.
    const int n =
        m_control->replaceAll(findWhat->text(), replaceWith->text(), matchCase->isChecked(), wholeWord->isChecked());
    rt::msgBox(tr("%1 replacement(s) made.").arg(n), rt::vbInformation);
    return n;
}

} // namespace wp
