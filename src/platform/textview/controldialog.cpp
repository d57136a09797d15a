/*
 * Shows a control dialog modally and calls apply only when the dialog was accepted, so cancelling
 * changes nothing.
 */
#include "controldialog.h"

#include "platform/runtime/dialogs.h"
#include "textcontrol.h"

namespace wp {

ControlDialog::ControlDialog(TextControl *control) : QDialog(control), m_control(control) {}

bool ControlDialog::run()
{
    if (rt::execModal(this) != QDialog::Accepted)
        return false;
    apply();
    return true;
}

} // namespace wp
