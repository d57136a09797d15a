#include "wiring.h"

#include "editor/install.h"
#include "mainwindow/install.h"
#include "plans/install.h"

namespace app {

void installAll()
{
    plans::install();
    editor::install();
    mainwindow::install();
}

} // namespace app
