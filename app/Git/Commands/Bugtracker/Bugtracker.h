#pragma once

#include "Git/Remotes/Remote.h"
#include "Git/Settings/BugtrackerCollection.h"

#include <QList>

namespace krel {
class GitModule;
}

// The issue-tracker rules of a repository: its shared and local rules files, else a rule that
// links "#123" to the issues of its first GitHub remote. Never fails.
namespace krel::git::bugtracker {

BugtrackerCollection definitions(GitModule& gitModule, const QList<Remote>& remotes);

} // namespace krel::git::bugtracker
