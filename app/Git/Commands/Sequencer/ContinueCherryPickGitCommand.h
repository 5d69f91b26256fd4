#pragma once

#include "GitValues/GitResult.h"

#include <variant>

class GitModule;

// Goes on with a cherry-pick that stopped, stepping over picks that turn out empty.
class ContinueCherryPickGitCommand {
public:
    static krel::GitResult<std::monostate> execute(const GitModule& gitModule);
};
