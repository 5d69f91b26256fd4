#pragma once

#include <optional>

namespace krel {
class GitModule;
}

// How many tracked files have changes, staged or not; nothing when git fails.
class GetUncommittedFilesCountGitCommand {
public:
    static std::optional<int> execute(const krel::GitModule& gitModule);
};
