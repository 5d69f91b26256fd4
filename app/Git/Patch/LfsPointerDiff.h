#pragma once

#include "Git/Patch/LfsPointer.h"

#include <QString>

#include <optional>
#include <utility>

// Reads the old and the new pointer out of the diff of a Git LFS pointer file.
class LfsPointerDiff {
public:
    // (old, new) when the text is such a diff; a combined diff is git's diff of an unmerged path.
    static std::optional<std::pair<LfsPointer, LfsPointer>> parseLfsPointers(const QString& diff, bool combined);
};
