#pragma once

#include "Models/GitResult.h"

#include <QStringList>

#include <optional>

class GitModule;

namespace git::stashes {

// The stashes' commit ids, newest first: "stash@{n}" is the n-th.
krel::GitResult<QStringList> ids(const GitModule& gitModule);

// The commit id of the newest stash; none when there is none or git failed.
std::optional<QString> newestId(const GitModule& gitModule);

} // namespace git::stashes
