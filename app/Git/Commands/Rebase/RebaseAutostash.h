#pragma once

#include "GitValues/GitResult.h"

#include <functional>
#include <variant>

namespace krel {

class GitModule;

// git keeps the local changes a rebase stashed at its start (its "--autostash") until the rebase
// ends, however it ends, and applies them then; when they conflict it puts them on the stash list.
namespace rebaseautostash {

// Runs `run`, which may start or end a rebase; when git had to keep the local changes on the stash
// list, an error that says so instead of the success. Blocks while git runs.
GitResult<std::monostate> run(const GitModule& gitModule,
                              const std::function<GitResult<std::monostate>()>& run);

} // namespace rebaseautostash

} // namespace krel
