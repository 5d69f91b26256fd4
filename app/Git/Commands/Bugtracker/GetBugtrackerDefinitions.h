#pragma once

#include "Git/Remotes/Remote.h"
#include "Git/Settings/BugtrackerCollection.h"

#include <QList>

class GitModule;

// The issue-tracker rules of a repository: its shared and local rules files, else a rule that
// links "#123" to the issues of its first GitHub remote. Never fails.
class GetBugtrackerDefinitions {
public:
    static BugtrackerCollection execute(GitModule& gitModule, const QList<Remote>& remotes);
};
