/*
 * Finds the document window behind a saved slot tag, and returns null unless the tag's slot is in
 * use and holds exactly the expected window.
 */
#include "slotwindow.h"

#include "core/slots.h"
#include "frmeditor.h"

namespace editor {

frmEditor *windowInSlot(const QString &tag, const frmEditor *expected)
{
    const int slot = tag.toInt();
    if (!expected || slot < 1 || slot >= core::docSlots.size() || slot >= core::docWindows.size())
        return nullptr;
    if (core::docSlots[slot].isFree != core::SlotUse::InUse || core::docWindows[slot] != expected)
        return nullptr;
    return qobject_cast<frmEditor *>(core::docWindows[slot].data());
}

} // namespace editor
