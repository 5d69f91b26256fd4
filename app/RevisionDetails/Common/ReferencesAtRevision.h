#pragma once

#include "Git/Repository/RepositoryData.h"
#include "RevisionList/Graph/DecoratedReference.h"
#include "GitValues/Sha.h"

#include <QList>

namespace krel {

// The references at `sha` as labels, in the repository's order; a remote branch carries its
// hosting service's logo.
QList<DecoratedReference> referencesAtRevision(const RepositoryData& data, const Sha& sha);

} // namespace krel
