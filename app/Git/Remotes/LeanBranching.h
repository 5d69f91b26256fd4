#pragma once

#include "Git/Refs/LocalBranch.h"
#include "Git/Refs/RemoteBranch.h"
#include "Git/Refs/RepositoryReferences.h"
#include "Git/Remotes/UpstreamStatusCache.h"
#include "Git/Repository/GitModule.h"

#include <memory>
#include <optional>

namespace krel {

// The one main branch that lean branches start from and are merged into.
namespace leanbranching {

// The branch the repository setting names, else the first of "develop", "main", "master".
std::shared_ptr<const LocalBranch> localMainBranch(const RepositoryReferences& references,
                                                   const std::optional<QString>& configured);
// The remote branch that `branch` tracks; none without one.
std::shared_ptr<const RemoteBranch> upstreamBranch(const RepositoryReferences& references, const LocalBranch& branch);
// Where a new branch starts: the upstream, unless the local main branch is level with it or has
// commits it lacks (then the local one); none when the count fails.
std::shared_ptr<const Branch> mainBranch(const GitModule& gitModule, const std::shared_ptr<const LocalBranch>& localMain,
                                         const std::shared_ptr<const RemoteBranch>& upstream);

// The same from the repository's references and its chosen main branch, with the counts the
// refresh made, so that no history is walked here: the local main branch when it has no upstream;
// none without a local main branch or without its counts.
std::shared_ptr<const Branch> mainBranch(GitModule& gitModule, const RepositoryReferences& references,
                                         const UpstreamStatusCache* upstreamStatus);

} // namespace leanbranching
} // namespace krel
