#pragma once

#include <QString>

namespace krel {
class GitModule;
}

// The message of HEAD's commit, trimmed; empty when there is none.
class GetLastCommitMessageGitCommand {
public:
    static QString execute(const krel::GitModule& gitModule);
};
