#pragma once

#include "Git/Status/ChangedFile.h"
#include "Git/Repository/GitModule.h"
#include "GitValues/Sha.h"
#include "Sheets/LossConfirmation.h"

#include <optional>

namespace krel::SubmoduleSide {

// The commit a conflicted submodule records on one side. Runs git: not on the GUI thread.
std::optional<Sha> commit(const GitModule& gitModule, const QString& path, UnmergedFileVersionType version);

// Taking a side checks that commit out in the submodule: what only the submodule's detached HEAD
// holds goes. `side` is how the view names the side.
LossConfirmation::Assessment choosing(GitModulePtr gitModule, const ChangedFile& submodule,
                                      UnmergedFileVersionType version, const QString& side);

} // namespace krel::SubmoduleSide
