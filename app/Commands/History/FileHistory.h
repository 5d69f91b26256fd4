#pragma once

#include "Commands/CommandDescriptor.h"
#include "Commands/History/FileHistoryMode.h"
#include "Git/Sha.h"

#include <optional>

namespace krel {

class RepositoryController;

// "History…": a window with the history of a file, a folder or lines of a file, optionally
// starting at a revision.
class FileHistory {
public:
    void execute(RepositoryController* controller, const FileHistoryMode& mode,
                 const std::optional<Sha>& revisionToSelect = std::nullopt) const;
    // "File History…", given the repository file's path.
    static const std::vector<CommandDescriptor>& quickLaunchCommands();
};

} // namespace krel
