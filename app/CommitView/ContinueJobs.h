#pragma once

#include <QString>

namespace krel {

class CommitController;

// The jobs behind the commit button while git waits for a cherry-pick, a patch series or a rebase
// to go on. Each continues, then updates the submodules checkouts update; a rebase that belongs
// to a paused lean-branching synchronisation also runs the synchronisation's remaining steps.
namespace ContinueJobs {

enum class Kind { cherryPick, am, rebase };

QString jobName(Kind kind);
// Locks the message and the button until the job's completion has run.
void start(CommitController& commitView, Kind kind);

} // namespace ContinueJobs

} // namespace krel
