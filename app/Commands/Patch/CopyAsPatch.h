#pragma once

#include "Git/Patch/Diff.h"

#include <QtGlobal>

#include <span>

namespace krel {

// "Copy as Patch": the selected lines of a diff as a unified diff on the clipboard, with the
// context git's apply needs to take it.
namespace CopyAsPatch {

// `selectedLines` are indexes into `diff.lines`; nothing is copied when no change is selected.
void execute(const Diff& diff, std::span<const qint64> selectedLines);

} // namespace CopyAsPatch

} // namespace krel
