/*
 * Keeps the checklist window in step with plan events: it is loaded when a plan opens and hidden
 * when one closes. The two connections are kept in statics and dropped before being made again, so
 * calling install twice leaves only one of each.
 */
#include "install.h"

#include "frmchecklist2.h"

#include "core/planevents.h"
#include "core/services.h"

namespace mainwindow {

void install()
{
    // Installing twice connects once.
    static QMetaObject::Connection opened, closed;
    QObject::disconnect(opened);
    QObject::disconnect(closed);
    core::PlanEvents &events = core::PlanEvents::instance();
    opened = QObject::connect(&events, &core::PlanEvents::planOpened, &events, [] { frmChecklist2::instance(); });
    closed = QObject::connect(&events, &core::PlanEvents::planClosed, &events, [] { frmChecklist2::hideIfLoaded(); });
}

} // namespace mainwindow
