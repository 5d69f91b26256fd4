#pragma once

#include "Git/Status/RepositoryState.h"
#include "GitValues/Sha.h"

#include <optional>

namespace krel {

class SheetHost;

// The notification bar's Skip: a rebase or cherry-pick stopped at a commit goes on without it,
// once the user agreed to leave that commit out.
namespace SkipStep {

// The commit a skip would leave out; none where git has nothing to skip.
std::optional<Sha> skippedCommit(const RepositoryState& state);

void execute(SheetHost& host, const RepositoryState& state);

} // namespace SkipStep

} // namespace krel
