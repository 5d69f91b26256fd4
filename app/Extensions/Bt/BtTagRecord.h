#pragma once

#include "Git/AnnotatedTagDetails.h"
#include "Git/Sha.h"
#include "Models/GitResult.h"

#include <QString>

// An annotated tag object read from the object database.
class BtTagRecord {
public:
    static krel::GitResult<AnnotatedTagDetails> read(const QString& gitDir, const Sha& tag);
};
