#include "wiring.h"

#include "mainwindow/install.h"
#include "plans/install.h"

namespace app {

void installAll()
{
    plans::install();
    mainwindow::install();
}

} // namespace app
