#pragma once

#include "GitValues/GitResult.h"
#include "GitValues/Sha.h"

#include <QString>

class GitModule;

// The changes of `dst` since it left `src`, with ten lines of context, as the code review reads
// them; Xcode's generated files are left out.
class GetCodeReviewDiffGitCommand {
public:
    static krel::GitResult<QString> execute(const GitModule& gitModule, const Sha& src, const Sha& dst);
};
