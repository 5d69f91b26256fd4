#pragma once

#include "GitValues/GitResult.h"
#include "Runs/Environment/GitInstance.h"

#include <QString>

// What a git installation says its version is: the number and the build note after it.
class GetGitVersionGitCommand {
public:
    static krel::GitResult<QString> execute(const krel::GitInstance& gitInstance);
};
