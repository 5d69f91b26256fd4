#pragma once

#include "GitValues/GitResult.h"

#include <QString>

#include <memory>
#include <variant>

namespace krel {
class GitModule;
}

namespace krel {
class JobMonitor;
}

// Ignores files: the tracked files the pattern matches leave the index (they stay in the work
// tree), then the pattern goes to the end of the top-level ".gitignore".
class IgnoreFilesGitCommand {
public:
    // `pattern` may hold several lines; it is written as given. Failing to untrack is only
    // logged: the pattern is added all the same. Blocks while git runs.
    static krel::GitResult<std::monostate> execute(const krel::GitModule& gitModule, const QString& pattern,
                                                   const std::shared_ptr<krel::JobMonitor>& monitor);

    // A path as a pattern that matches exactly that name: every character with a meaning to
    // ignore patterns is escaped.
    static QString escapedPattern(const QString& path);
};
