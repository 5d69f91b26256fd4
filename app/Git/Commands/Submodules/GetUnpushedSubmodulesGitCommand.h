#pragma once

#include "GitValues/GitResult.h"
#include "GitValues/Sha.h"

#include <QStringList>

namespace krel {
class GitModule;
}

// Which submodules of a commit point to a submodule commit that no remote branch of the
// submodule contains: pushing the commit would publish a reference nobody can fetch.
class GetUnpushedSubmodulesGitCommand {
public:
    // The paths, in the given order, whose commit is on no remote branch. Submodules that cannot
    // be read are logged and left out; never fails.
    static krel::GitResult<QStringList> execute(const krel::GitModule& parentGitModule, const krel::Sha& sha,
                                                const QStringList& submodulePaths);
    // The commit the parent's commit records at `path`; `notFound` when it records none there.
    static krel::GitResult<krel::Sha> submoduleCommit(const krel::GitModule& gitModule, const krel::Sha& sha, const QString& path);
    static krel::GitResult<QStringList> remoteBranchesContaining(const krel::GitModule& gitModule, const krel::Sha& sha);
};
