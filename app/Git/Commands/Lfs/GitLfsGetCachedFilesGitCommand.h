#pragma once

#include "Git/Repository/GitModule.h"
#include "GitValues/GitResult.h"

#include <QByteArray>
#include <QString>

// An LFS object's bytes from the repository's local object store, when they were downloaded
// already; neither git nor git-lfs runs.
class GitLfsGetCachedFilesGitCommand {
public:
    virtual ~GitLfsGetCachedFilesGitCommand() = default;
    // `sha256String`: the pointer's object id. `notFound` when the object is not in the store;
    // an id other than 64 lowercase hexadecimal digits is refused.
    virtual krel::GitResult<QByteArray> execute(const krel::GitModule& gitModule, const QString& sha256String);
};
