/*
 * Throws the BuilderError that getCollectionByName raises in builders without collections, and
 * never returns.
 */
#include "icssdata.h"

namespace wizard {

void raiseNoCollection()
{
    throw BuilderError(ErrNoCollection, QStringLiteral("GetCollectionByName"),
                       QStringLiteral("No collection available"));
}

} // namespace wizard
