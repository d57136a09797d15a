#include "wiring.h"

#include "editor/install.h"
#include "mainwindow/install.h"
#include "plans/install.h"
#include "platform/sheetview/sheetprint.h"
#include "platform/textview/textcontrol.h"
#include "worksheets/install.h"

namespace app {

void installAll()
{
    plans::install();
    editor::install();
    worksheets::install();
    mainwindow::install();
    // A document shows an embedded worksheet as the picture of its printed cells.
    wp::TextControl::setObjectPictureHook(&sheet::sheetPictureOfFile);
}

} // namespace app
