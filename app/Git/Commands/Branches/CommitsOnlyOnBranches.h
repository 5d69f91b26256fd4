#pragma once

#include "GitValues/GitResult.h"

#include <QStringList>

namespace krel {

class GitModule;

// How many commits only these branches hold: those no other reference (branch, remote branch,
// tag, stash, HEAD) reaches, which deleting the branches would leave unreachable.
class CommitsOnlyOnBranches {
public:
    static GitResult<int> count(const GitModule& gitModule, const QStringList& fullReferences);
};

} // namespace krel
