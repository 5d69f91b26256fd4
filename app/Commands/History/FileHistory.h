#pragma once

#include "Commands/CommandDescriptor.h"
#include "Commands/FileHistoryMode.h"
#include "Git/Refs/Reference.h"
#include "GitValues/Sha.h"

#include <functional>
#include <optional>

namespace krel {

class SheetHost;

// "History…": a window with the history of a file, a folder or lines of a file, optionally
// starting at a revision.
namespace FileHistory {

void execute(SheetHost& host, const FileHistoryMode& mode, const std::optional<Sha>& revisionToSelect = std::nullopt);
// Whether the tab has what the search for a revision's branch needs (a loaded HEAD).
bool canSearch(const SheetHost& host);
// The reference whose history holds `revision`, so that a window can list later revisions
// too: the checked-out branch when it is at the tip the search finds, else the first
// reference there, else none. Found off the GUI thread and handed to `found` on it with the
// tab, unless the tab went meanwhile; a failed search shows its error on the tab instead.
void findTargetReference(SheetHost& host, const Sha& revision, std::function<void(SheetHost&, ReferencePtr)> found);
// "File History…", given the repository file's path.
const std::vector<CommandDescriptor>& quickLaunchCommands();

} // namespace FileHistory

} // namespace krel
