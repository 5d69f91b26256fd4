#pragma once

#include "Git/Refs/Reference.h"
#include "GitValues/GitResult.h"

#include <QString>

namespace krel {
class GitModule;
}

// Whether merging a reference into another would conflict, predicted without touching the work
// tree, the index or any reference. It runs git: call it from a worker, never from
// the interface's thread.
class MergeTestGitCommand {
public:
    enum class TestResult { success, conflict, unknown };

    // Never a failure: what cannot be told is `unknown`.
    static krel::GitResult<TestResult> execute(const krel::GitModule& gitModule, const krel::Reference& source,
                                               const QString& destination);
};
