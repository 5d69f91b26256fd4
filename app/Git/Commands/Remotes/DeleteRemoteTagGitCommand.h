#pragma once

#include "Git/Refs/Tag.h"
#include "Git/Remotes/Remote.h"
#include "Git/Repository/GitModule.h"
#include "GitValues/GitResult.h"
#include "Jobs/JobMonitor.h"

#include <QList>

#include <memory>

// Deletes tags on each remote in turn, then locally; the first failure stops everything after it.
class DeleteRemoteTagGitCommand {
public:
    static krel::GitResult<std::monostate> execute(const krel::GitModule& gitModule, const QList<krel::Tag>& tags,
                                                   const QList<krel::Remote>& remotes,
                                                   const std::shared_ptr<krel::JobMonitor>& monitor);

    // git's answer to deleting a remote reference that is already gone.
    static bool isRemoteRefAlreadyDeleted(const krel::ResultError& error);
};
