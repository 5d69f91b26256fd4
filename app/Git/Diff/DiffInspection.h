#pragma once

#include "Git/Diff/ParsedDiffContent.h"

namespace krel {

// What a parsed diff turns out to be before a pane is chosen for it.

// An SVG file whose diff is no Git LFS pointer diff: shown as an image.
bool isSvgImageDiff(const ParsedDiffContent& content);
// The diff of a Git LFS pointer file: a few lines, the first one the pointer's version line.
bool isLfsPointerDiff(const Diff& diff);
// Too long to render before the user asks: minified, or more than 1,048,576 user-perceived
// characters in all.
bool isDiffTooLarge(const Diff& diff);

} // namespace krel
