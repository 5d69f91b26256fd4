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

    // The change of the one file this patch was asked for, or null when git printed none. git
    // prints a text file whose type changed (a symbolic link become a file, or the reverse) as the
    // old entry's removal followed by the new entry's creation: those come back as one change.
    DiffPtr fileDiff() const;
};

using PatchPtr = std::shared_ptr<const Patch>;

} // namespace krel
