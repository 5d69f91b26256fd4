#pragma once

#include "bt.h"

#include <QString>

// What a failed core call reported, read on the thread that made the call (the core keeps the
// message per thread and hands it over once).
struct BtFailure {
    enum class Kind { unknown, notFound, canceled, generic };

    Kind kind = Kind::unknown;
    QString text; // for `generic` only

    static BtFailure read(BtResult result);
};
