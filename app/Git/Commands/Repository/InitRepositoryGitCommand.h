#pragma once

#include "GitValues/GitResult.h"

#include <QString>

#include <variant>

// Makes a folder a new git repository; on a repository git reinitialises it, which succeeds.
class InitRepositoryGitCommand {
public:
    static krel::GitResult<std::monostate> execute(const QString& folder);
};
