#pragma once

#include "Git/Commands/References/References.h"
#include "Git/Repository/GitModule.h"

#include <functional>

namespace krel {

// Whether the stash list is still as it was when this was called: a failed stash command that
// stored nothing leaves its sheet open as typed, one that stored a stash ends and shows the list.
inline std::function<bool()> stashListUnchangedSince(const GitModulePtr& gitModule)
{
    const auto newest = [gitModule] { return git::references::exactSha(*gitModule, QStringLiteral("refs/stash")); };
    return [newest, before = newest()] {
        const auto now = newest();
        return before.ok() && now.ok() && before.value() == now.value();
    };
}

} // namespace krel
