#pragma once

#include "GitValues/GitResult.h"
#include "GitValues/Sha.h"

#include <QString>

namespace krel {
class GitModule;
}

// The changes of `dst` since it left `src`, with ten lines of context, as the code review reads
// them; Xcode's generated files are left out.
class GetCodeReviewDiffGitCommand {
public:
    static krel::GitResult<QString> execute(const krel::GitModule& gitModule, const krel::Sha& src, const krel::Sha& dst);
};
