#pragma once

#include "Commands/CommandDescriptor.h"
#include "Git/Remotes/Remote.h"

namespace krel {

class Job;
class RepositoryController;

// Fetches through the fetch sheet, or at once: the given remote, else "origin", else the first
// configured remote (every remote when the sheet last chose all of them).
class Fetch {
public:
    void execute(RepositoryController* controller, RemotePtr remote, bool direct) const;
    static const std::vector<CommandDescriptor>& quickLaunchCommands();

    // The fetch job as the sheet's choices stored in the user defaults ask for it; null when the
    // view is in no tab.
    std::shared_ptr<Job> fetch(RepositoryController* controller, const RemotePtr& remote) const;
    // What that job is called: the remote it fetches, or all of them.
    static QString jobName(const Remote& remote);

private:
    void showSheet(RepositoryController* controller, RemotePtr remote) const;
};

} // namespace krel
