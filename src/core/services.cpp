/*
 * The run's one Services, built on first call, shared by every caller.
 */
#include "services.h"

namespace core {

Services &services()
{
    static Services instance;
    return instance;
}

} // namespace core
