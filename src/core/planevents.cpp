/*
 * Holds the one process-wide PlanEvents object, built on first use.
 */
#include "planevents.h"

namespace core {

PlanEvents &PlanEvents::instance()
{
    static PlanEvents events;
    return events;
}

} // namespace core
