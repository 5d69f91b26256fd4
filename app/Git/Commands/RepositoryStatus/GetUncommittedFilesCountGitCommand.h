#pragma once

#include <optional>

class GitModule;

// How many tracked files have changes, staged or not; nothing when git fails.
class GetUncommittedFilesCountGitCommand {
public:
    static std::optional<int> execute(const GitModule& gitModule);
};
