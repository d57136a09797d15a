// The bounds of a sheet as formula text and pastes meet them.
#pragma once

#include "cellref.h"

#include <QString>

namespace sheet {

// Whether text is an address whose column is on the sheet but whose row lies past its last row
// ("A16385"): a reference off the sheet, never a name.
bool isAddressPastLastRow(const QString &text);

// Where a block of rows × cols pasted onto selected lands: the whole selection when it holds the
// block a whole number of times across and down, else the block's size at its top-left cell.
Range tiledPasteTarget(const Range &selected, int rows, int cols);

} // namespace sheet
