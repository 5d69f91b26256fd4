#pragma once

#include "Git/BugtrackerCollection.h"
#include "Git/Remote.h"

#include <QList>

class GitModule;

// The issue-tracker rules of a repository: its shared and local rules files, else a rule that
// links "#123" to the issues of its first GitHub remote. Never fails.
namespace git::bugtracker {

BugtrackerCollection definitions(GitModule& gitModule, const QList<Remote>& remotes);

} // namespace git::bugtracker
