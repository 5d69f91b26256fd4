#pragma once

#include "Git/Patch/Diff.h"
#include "Git/Patch/LfsPointer.h"

#include <QString>

#include <optional>
#include <utility>

namespace krel {

// Reads the old and the new pointer out of the diff of a Git LFS pointer file.
class LfsPointerDiff {
public:
    // (old, new) when the text is such a diff; a combined diff is git's diff of an unmerged path.
    static std::optional<std::pair<LfsPointer, LfsPointer>> parseLfsPointers(const QString& diff, bool combined);
    // From a parsed diff: (old, new), a side missing for an added or deleted file or a line that
    // is no pointer line; nothing when the diff has none of the shapes a pointer diff takes.
    static std::optional<std::pair<std::optional<LfsPointer>, std::optional<LfsPointer>>> fromDiff(const Diff& diff);
};

} // namespace krel
