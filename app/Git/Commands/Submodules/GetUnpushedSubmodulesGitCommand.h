#pragma once

#include "GitValues/GitResult.h"
#include "GitValues/Sha.h"

#include <QStringList>

class GitModule;

// Which submodules of a commit point to a submodule commit that no remote branch of the
// submodule contains: pushing the commit would publish a reference nobody can fetch.
class GetUnpushedSubmodulesGitCommand {
public:
    // The paths, in the given order, whose commit is on no remote branch. Submodules that cannot
    // be read are logged and left out; never fails.
    static krel::GitResult<QStringList> execute(const GitModule& parentGitModule, const Sha& sha,
                                                const QStringList& submodulePaths);
    // The commit the parent's commit records at `path`; `notFound` when it records none there.
    static krel::GitResult<Sha> submoduleCommit(const GitModule& gitModule, const Sha& sha, const QString& path);
    static krel::GitResult<QStringList> remoteBranchesContaining(const GitModule& gitModule, const Sha& sha);
};
