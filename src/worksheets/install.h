#pragma once
// Registers the worksheet window with the core: worksheet slots get frmSpreadsheet in place of the
// core's stand-in.

namespace worksheets {

void install();

} // namespace worksheets
