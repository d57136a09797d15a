// Fuzzes the plan.db reader: whatever it reads must write out and read back the same, and the
// import's check of the records must take whatever the reader gives.
#include "plans/exchange/importplan.h"
#include "plans/exchange/planproject.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const std::optional<QList<plans::PlanRecord>> records = plans::readPlanDb(bytes);
    if (!records)
        return 0;
    (void)plans::checkPlanRecords(*records);
    const QByteArray written = plans::writePlanDb(*records);
    const std::optional<QList<plans::PlanRecord>> again = plans::readPlanDb(written);
    if (!again || plans::writePlanDb(*again) != written)
        std::abort();
    return 0;
}
