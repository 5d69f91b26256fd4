#pragma once

#include "Git/Refs/RepositoryReferences.h"
#include "Git/Remotes/Remote.h"

namespace krel {

class SheetHost;

// What the Delete key offers for the references of one revision row: the local branch (with
// its upstream when the row shows both), a remote branch or a tag. The current branch is
// never offered.
namespace RemoveReference {

void execute(SheetHost& host, const QList<ReferencePtr>& references,
             RepositoryReferencesPtr repositoryReferences, std::vector<RemotePtr> remotes);

} // namespace RemoveReference

} // namespace krel
