#pragma once

#include "GitValues/Revision.h"

namespace krel {

// Consecutive lines of a blamed file that git attributes to one commit; `lineNumber` counts from
// 1 in the blamed version. Chunks of one commit share its revision.
struct BlameChunk {
    int lineNumber = 0;
    int lineCount = 0;
    RevisionPtr revision;
};

} // namespace krel
