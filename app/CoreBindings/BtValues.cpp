/*
 * Converts core scalars to Qt values, so that the classes which copy core records share one
 * reading of times and identities.
 */
#include "CoreBindings/BtValues.h"

#include <QTimeZone>

namespace krel {

QDateTime BtValues::date(int64_t secondsSinceEpoch)
{
    return QDateTime::fromSecsSinceEpoch(secondsSinceEpoch, QTimeZone::utc());
}

UserIdentity BtValues::identity(const BtIdentity* identities, uint64_t count, uint64_t index)
{
    // With a count of 0 each index is out of range, so a null table is not touched.
    if (index >= count)
        return {};
    return {QString::fromUtf8(identities[index].name), QString::fromUtf8(identities[index].email)};
}

} // namespace krel
