#pragma once

#include "Git/Patch/Diff.h"

#include <span>

namespace krel {

// Which patch a selection of lines turns into, by what it is applied to.
enum class PartialDiffMode {
    stage,   // forward, to the index, which holds the old side
    unstage, // in reverse, to the index, which holds the new side
    discard, // forward, to the work tree, which holds the new side, restoring the old lines
};

// The diff reduced to the chosen changed lines (indexes into `diff.lines`; order, repeats and
// context lines do not matter), ready for git's apply command. Nothing when no chosen change
// remains.
DiffPtr partialDiff(const Diff& diff, PartialDiffMode mode, std::span<const qint64> selectedLines);

} // namespace krel
