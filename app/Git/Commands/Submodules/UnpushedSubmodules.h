#pragma once

#include "GitValues/GitResult.h"
#include "GitValues/Sha.h"

#include <QStringList>

namespace krel {
class GitModule;
}

namespace krel::git::submodules {

// Which submodules of a commit point to a submodule commit that no remote branch of the
// submodule contains: pushing the commit would publish a reference nobody can fetch. The paths,
// in the given order, whose commit is on no remote branch. Submodules that cannot be read are
// logged and left out; never fails.
GitResult<QStringList> unpushed(const GitModule& parentGitModule, const Sha& sha, const QStringList& submodulePaths);

// The commit the parent's commit records at `path`; `notFound` when it records none there.
GitResult<Sha> submoduleCommit(const GitModule& gitModule, const Sha& sha, const QString& path);

GitResult<QStringList> remoteBranchesContaining(const GitModule& gitModule, const Sha& sha);

} // namespace krel::git::submodules
