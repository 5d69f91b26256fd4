#pragma once

#include "Commands/CommandDescriptor.h"
#include "Commands/CommandSheets.h"

namespace krel {

class RepositoryController;

// Fetches through the fetch sheet, or at once: the given remote, else "origin", else the first
// configured remote (every remote when the sheet last chose all of them).
class Fetch {
public:
    void execute(RepositoryController* controller, RemotePtr remote, bool direct) const;
    static const std::vector<CommandDescriptor>& quickLaunchCommands();

private:
    void showSheet(RepositoryController* controller, RemotePtr remote) const;
    void fetch(RepositoryController* controller, const RemotePtr& remote) const;
};

} // namespace krel
