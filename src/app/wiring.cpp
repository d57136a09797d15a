#include "wiring.h"

#include "editor/install.h"
#include "mainwindow/install.h"
#include "plans/install.h"
#include "platform/sheetview/sheetprint.h"
#include "platform/textview/textcontrol.h"
#include "wizard/install.h"
#include "worksheets/install.h"
#include "worksheets/workbookinstall.h"

namespace app {

void installAll()
{
    plans::install();
    editor::install();
    worksheets::install();
    worksheets::installWorkbookWindow();
    mainwindow::install();
    wizard::install();
    // A document shows an embedded worksheet as the picture of its printed cells.
    wp::TextControl::setObjectPictureHook(&sheet::sheetPictureOfFile);
}

} // namespace app
