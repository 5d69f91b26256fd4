#pragma once

#include "Git/Refs/Reference.h"
#include "GitValues/GitResult.h"

#include <QString>

namespace krel {
class GitModule;
}

// Whether rebasing a reference onto a revision would stop on a conflict, found without touching
// the work tree, the index or any reference.
class RebaseTestGitCommand {
public:
    enum class TestResult { success, conflict, unknown };

    static krel::GitResult<TestResult> execute(const krel::GitModule& gitModule, const krel::Reference& src, const QString& dst);
};
