#pragma once

#include "Git/Remotes/Remote.h"
#include "Git/Repository/GitModule.h"
#include "GitValues/GitResult.h"

#include <QStringList>

namespace krel::git::remotes {

// What the remote's tags of the given names, read from the server now, would bring here.
struct ReplacingTags {
    // The commits they point at that are here already: what they reach stays.
    QStringList localCommits;
    // Those (short names) whose objects are not here: what they reach cannot be told.
    QStringList unknown;
};

// `tags` are full names. Asks the server as fetch does: not on the GUI thread.
GitResult<ReplacingTags> replacingTags(const GitModule& gitModule, const Remote& remote, const QStringList& tags);

} // namespace krel::git::remotes
