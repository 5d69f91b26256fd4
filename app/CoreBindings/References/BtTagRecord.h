#pragma once

#include "GitValues/AnnotatedTagDetails.h"
#include "GitValues/GitResult.h"
#include "GitValues/Sha.h"

#include <QString>

namespace krel {

// An annotated tag object read from the object database.
class BtTagRecord {
public:
    static krel::GitResult<AnnotatedTagDetails> read(const QString& gitDir, const Sha& tag);
};

} // namespace krel
