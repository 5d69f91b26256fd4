#pragma once

#include "Commands/CommandDescriptor.h"

#include <QString>

#include <optional>

namespace krel {

class SheetHost;

// "Apply Patch…": a patch file, chosen in a panel unless given, in the apply-patch sheet.
namespace ApplyPatch {

void execute(SheetHost& host, const std::optional<QString>& patchFile = std::nullopt);
const std::vector<CommandDescriptor>& quickLaunchCommands();

} // namespace ApplyPatch

} // namespace krel
