#pragma once

#include "GitValues/UserIdentity.h"
#include "bt.h"

#include <QDateTime>
#include <QString>

namespace krel {

// The core's scalar fields as Qt values.
class BtValues {
public:
    // A null text reads as an empty one.
    static QString text(const char* utf8) { return utf8 ? QString::fromUtf8(utf8) : QString(); }
    static QDateTime date(int64_t secondsSinceEpoch);
    // An index past the table reads as an empty identity.
    static UserIdentity identity(const BtIdentity* identities, uint64_t count, uint64_t index);
};

} // namespace krel
