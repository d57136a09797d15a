#pragma once

namespace worksheets {

// Registers the financial workbook window with the core's window factory.
void installWorkbookWindow();

} // namespace worksheets
