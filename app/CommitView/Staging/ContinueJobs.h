#pragma once

#include "Git/Commands/Submodules/UpdateSubmodulesGitCommand.h"
#include "Models/GitResult.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <variant>

class CommitController;
class GitModule;

namespace krel {
class JobMonitor;
}

// The jobs behind the commit button while git waits for a cherry-pick, a patch series or a rebase
// to go on. Each continues, then updates the submodules checkouts update; a rebase that belongs
// to an unfinished lean-branching synchronisation also runs its remaining steps.
namespace ContinueJobs {

enum class Kind { cherryPick, am, rebase };

QString jobName(Kind kind);
// Locks the message and the button until the job's completion has run.
void start(CommitController& commitView, Kind kind);

using Outcome = krel::GitResult<std::monostate>;
// One step of a synchronisation, by its number; each advances "next-step" or ends the sync.
using SyncStep = std::function<Outcome(int step, const std::shared_ptr<krel::JobMonitor>& monitor)>;

// The steps the lean-branching commands provide; until they do, a synchronisation stops at them.
void setSyncStepRunner(SyncStep runner);

// Runs the synchronisation's steps while its folder exists; stops at the first failure.
Outcome runSyncLoop(const GitModule& gitModule, const SubmodulesToUpdate& submodules,
                    const std::shared_ptr<krel::JobMonitor>& monitor, const SyncStep& steps);
// The step "next-step" names: a whole number from 0 to 5 and nothing else.
std::optional<int> parseNextStep(const QByteArray& text);
QString syncDirectory(const GitModule& gitModule);

} // namespace ContinueJobs
