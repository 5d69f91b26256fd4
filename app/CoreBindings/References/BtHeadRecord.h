#pragma once

#include "GitValues/GitResult.h"
#include "GitValues/Head.h"

#include <QString>

namespace krel {

// HEAD of a git directory as the core reads it.
class BtHeadRecord {
public:
    static krel::GitResult<Head> read(const QString& gitDir);
};

} // namespace krel
