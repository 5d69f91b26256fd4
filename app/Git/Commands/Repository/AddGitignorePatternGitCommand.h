#pragma once

#include "GitValues/GitResult.h"

#include <QString>

#include <variant>

namespace krel {
class GitModule;
}

// Adds an ignore pattern as the last line of the ".gitignore" at the top of the working tree.
class AddGitignorePatternGitCommand {
public:
    // The pattern is written as given. The file is replaced in one step and keeps everything it
    // held; one that cannot be read is left alone and reported.
    static krel::GitResult<std::monostate> execute(const krel::GitModule& gitModule, const QString& pattern);
};
