#pragma once

#include "Commands/CommandDescriptor.h"
#include "Commands/CommandSupport.h"
#include "Git/Remotes/Remote.h"

namespace krel {

class Job;
class SheetHost;

// Fetches through the fetch sheet, or at once: the given remote, else "origin", else the first
// configured remote (every remote when the sheet last chose all of them).
namespace Fetch {

void execute(SheetHost& host, RemotePtr remote, bool direct);
const std::vector<CommandDescriptor>& quickLaunchCommands();

// The fetch job as the sheet's choices stored in the user defaults ask for it.
CommandSupport::JobRequest job(const GitModulePtr& module, const RemotePtr& remote);
// The fetch job of `remote` alone, tags as the sheet last chose them.
std::shared_ptr<Job> fetchRemote(SheetHost& host, const RemotePtr& remote);
// A server may take a cancelled push long after git stopped sending: `remote` is fetched now and
// again after growing pauses, until a fetch changes its branches, fails or is cancelled, or the
// tab moves on.
void rereadAfterCanceledPush(SheetHost& host, const RemotePtr& remote);

} // namespace Fetch

} // namespace krel
