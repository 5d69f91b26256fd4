#pragma once

#include <QString>

class GitModule;

// The message of HEAD's commit, trimmed; empty when there is none.
class GetLastCommitMessageGitCommand {
public:
    static QString execute(const GitModule& gitModule);
};
