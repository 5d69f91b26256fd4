#pragma once

#include "Commands/CommandDescriptor.h"
#include "Commands/FileHistoryMode.h"
#include "Git/Refs/Reference.h"
#include "GitValues/Sha.h"

#include <functional>
#include <optional>

namespace krel {

class RepositoryController;

// "History…": a window with the history of a file, a folder or lines of a file, optionally
// starting at a revision.
class FileHistory {
public:
    void execute(RepositoryController* controller, const FileHistoryMode& mode,
                 const std::optional<Sha>& revisionToSelect = std::nullopt) const;
    // Whether the tab has what the search for a revision's branch needs (a loaded HEAD).
    static bool canSearch(RepositoryController* controller);
    // The reference whose history holds `revision`, so that a window can list later revisions
    // too: the checked-out branch when it is at the tip the search finds, else the first
    // reference there, else none. Found off the GUI thread and handed to `found` on it; a
    // failed search shows its error on the tab instead.
    static void findTargetReference(RepositoryController* controller, const Sha& revision,
                                    std::function<void(ReferencePtr)> found);
    // "File History…", given the repository file's path.
    static const std::vector<CommandDescriptor>& quickLaunchCommands();
};

} // namespace krel
