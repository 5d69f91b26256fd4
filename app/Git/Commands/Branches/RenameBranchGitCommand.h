#pragma once

#include "GitValues/GitResult.h"
#include "GitValues/Sha.h"
#include "Jobs/JobMonitor.h"

#include <QString>

#include <memory>
#include <variant>

class GitModule;

// Renaming a local branch, its branch on a remote, and pointing it at its new upstream.
class RenameBranchGitCommand {
public:
    static krel::GitResult<std::monostate> execute(const GitModule& gitModule, const QString& oldName,
                                                   const QString& newName,
                                                   const std::shared_ptr<krel::JobMonitor>& monitor);

    // One atomic push that makes `newName` at `sha` on `remote` and deletes `oldName` there, only
    // while the remote's `oldName` is still at `sha`: a branch that moved since the last fetch
    // leaves the remote as it was.
    static krel::GitResult<std::monostate> renameOnRemote(const GitModule& gitModule, const QString& remote,
                                                          const QString& oldName, const Sha& sha,
                                                          const QString& newName,
                                                          const std::shared_ptr<krel::JobMonitor>& monitor);

    static krel::GitResult<std::monostate> setUpstream(const GitModule& gitModule, const QString& branch,
                                                       const QString& upstreamFullReference,
                                                       const std::shared_ptr<krel::JobMonitor>& monitor);
};
