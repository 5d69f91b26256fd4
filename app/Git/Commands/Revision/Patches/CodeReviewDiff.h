#pragma once

#include "GitValues/GitResult.h"
#include "GitValues/Sha.h"

#include <QString>

namespace krel {
class GitModule;
}

namespace krel::git::revisions {

// The changes of `dst` since it left `src`, with ten lines of context, as the code review reads
// them; Xcode's generated files are left out.
GitResult<QString> codeReviewDiff(const GitModule& gitModule, const Sha& src, const Sha& dst);

} // namespace krel::git::revisions
