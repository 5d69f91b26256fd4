#pragma once

#include "Git/Commands/Repository/Repository.h"
#include "Git/Repository/GitModule.h"

#include <functional>

namespace krel {

// Whether the repository's references, HEAD, index and operation begun are still as git told them when
// this was called: a step that failed without changing any leaves its sheet open as typed, one
// that changed something ends and shows the repository as it is. Both calls read the repository's
// folders and a few small files, and run one `git ls-files`.
inline std::function<bool()> repositoryUnchangedSince(const GitModulePtr& gitModule)
{
    return [gitModule, before = git::repository::state(*gitModule)] {
        const auto now = git::repository::state(*gitModule);
        return before.ok() && now.ok() && before.value() == now.value();
    };
}

} // namespace krel
