#pragma once

#include "Commands/CommandDescriptor.h"

#include <QString>

#include <optional>

namespace krel {

class RepositoryController;

// "Apply Patch…": a patch file, chosen in a panel unless given, in the apply-patch sheet.
class ApplyPatch {
public:
    void execute(RepositoryController* controller, const std::optional<QString>& patchFile = std::nullopt) const;
    static const std::vector<CommandDescriptor>& quickLaunchCommands();
};

} // namespace krel
