#pragma once

#include "Git/Patch/Diff.h"

#include <memory>
#include <vector>

namespace krel {

// A parsed unified diff: one diff per file section, in text order.
struct Patch {
    std::vector<DiffPtr> diffs;

    // Deleted plus added lines of every block of every file.
    qint64 changedLinesCount() const;
};

using PatchPtr = std::shared_ptr<const Patch>;

} // namespace krel
