#pragma once

#include "Git/Refs/Reference.h"

#include <QList>

namespace krel {

// Puts the names of references on the clipboard, one a line.
class CopyReferenceName {
public:
    void execute(const QList<ReferencePtr>& references) const;
};

} // namespace krel
