#pragma once

#include <QDateTime>

#include <optional>

namespace krel {
class GitModule;
}

// The author date of HEAD's oldest root commit; nothing when git cannot tell.
class GetFirstCommitDateGitCommand {
public:
    static std::optional<QDateTime> execute(const krel::GitModule& gitModule);
};
