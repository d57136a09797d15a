#pragma once
// A document window held by a dialog or the preview, checked against the slot tables at each use:
// the window must still be there and still be the one its slot holds, so a freed slot, or another
// window that has since taken it, is never acted on.
#include <QString>

class frmEditor;

namespace editor {

frmEditor *windowInSlot(const QString &tag, const frmEditor *expected);

} // namespace editor
