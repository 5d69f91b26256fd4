#pragma once

#include "GitValues/GitResult.h"

#include <QString>

#include <optional>

namespace krel {
class GitModule;
}

namespace krel::git::rebase {

// The step after the one an interactive rebase stopped at, when the stopped step heads a squash
// group: once the stopped one is dropped, it carries the group.
struct GroupCarrier {
    QString sha;
    QString subject;
    // The rebase was prepared with the group's message, which it then gets; otherwise it keeps its own.
    bool getsGroupMessage = false;
};
std::optional<GroupCarrier> groupCarrier(const GitModule& gitModule);

// Before the stopped step is dropped: git would fold the group into the commit before it (at the
// first step, the upstream's own). The carrier becomes a reword, which the editor helper answers
// with the group's message. Nothing for a step that heads no group.
GitResult<std::monostate> handGroupOn(const GitModule& gitModule);

} // namespace krel::git::rebase
