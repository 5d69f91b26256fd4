#pragma once

#include "Git/Refs/RepositoryReferences.h"

namespace krel {

class SheetHost;

// Stores all local changes in the stash list while the work tree keeps them: through the
// snapshot sheet, or at once as a job.
namespace SaveSnapshot {

void execute(SheetHost& host, bool direct);

// The current branch's name, else HEAD's seven-digit id, else empty.
QString branchName(const RepositoryReferences& references);

} // namespace SaveSnapshot

} // namespace krel
