#pragma once

#include <QDateTime>

#include <optional>

class GitModule;

// The author date of HEAD's commit; nothing when git cannot tell.
class GetLastCommitDateGitCommand {
public:
    static std::optional<QDateTime> execute(const GitModule& gitModule);
};
