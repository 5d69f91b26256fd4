#pragma once

#include "Git/Repository/Submodule.h"
#include "Jobs/JobMonitor.h"
#include "GitValues/GitResult.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <variant>
#include <vector>

namespace krel {

class GitModule;

// The submodules as they were before an operation moved the superproject.
struct SubmoduleToUpdate {
    QString path;
    bool isActive = true;
    bool isDirty = false; // had local changes, which an update would throw away
};

struct SubmodulesToUpdate {
    std::vector<SubmoduleToUpdate> submodules;
    // Leaves alone the submodules the user never initialised: for a return to where the user was.
    bool initializedOnly = false;
};

} // namespace krel

namespace krel::git::submodules {

// Clones `url` into `folder` of the work tree and records it as a submodule.
GitResult<std::monostate> add(const GitModule& gitModule, const QString& url, const QString& folder,
                              const std::shared_ptr<JobMonitor>& monitor);

// Checks out the submodule at `folder` and its own submodules at the recorded commits; waits out
// another process's index lock.
GitResult<std::monostate> updateRecursively(const GitModule& gitModule, const QString& folder,
                                            const std::shared_ptr<JobMonitor>& monitor);

// Brings submodules to the commits the superproject records ("submodule update --init
// --recursive") after an operation: the clean, active submodules still listed, then the active
// ones it added.
GitResult<std::monostate> updateAfterOperation(const GitModule& gitModule, const SubmodulesToUpdate& before,
                                               const std::shared_ptr<JobMonitor>& monitor);
// The same for the user's choice, unfiltered; nothing to do for none.
GitResult<std::monostate> update(const GitModule& gitModule, const std::vector<Submodule>& chosen,
                                 const std::shared_ptr<JobMonitor>& monitor);

// Whether the submodule at `submodule` is initialised; false when git cannot tell.
bool isInitialized(const GitModule& gitModule, const QString& submodule);

// Throws away every local change inside one submodule: its tracked files are reset, its
// untracked files deleted (untracked folders and ignored files stay), and it is checked out
// at the commit the parent records. Stops at the first failing step; earlier steps stay done.
GitResult<std::monostate> discardChanges(const GitModule& parent, const QString& path);

// What removing the submodule at `path` would lose.
struct RemovalCheck {
    QStringList uncommittedPaths; // inside the submodule, untracked files too
    bool staged = false; // the superproject's index holds a change of the submodule
};
GitResult<RemovalCheck> checkRemoval(const GitModule& gitModule, const QString& path);

// Takes the submodule at `path` out of the superproject: de-initialised, then removed from the
// index and work tree. Checks again first, and refuses with `removalRefusal` when its work tree
// holds changes: nothing is touched then.
GitResult<std::monostate> remove(const GitModule& gitModule, const QString& path);
QString removalRefusal(const QString& path, const QStringList& uncommittedPaths);

} // namespace krel::git::submodules
