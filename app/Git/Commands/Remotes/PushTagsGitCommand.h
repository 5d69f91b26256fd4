/*
 * Declares the one-call push of several tags: the caller passes repository, remote, tags and
 * monitor, and gets back either an empty success or the error.
 */
#pragma once

#include "Git/Refs/Tag.h"
#include "Git/Remotes/Remote.h"
#include "Git/Repository/GitModule.h"
#include "GitValues/GitResult.h"
#include "Jobs/JobMonitor.h"

#include <QList>

#include <memory>

// Pushes tags to a remote.
class PushTagsGitCommand {
public:
    static krel::GitResult<std::monostate> execute(const krel::GitModule& gitModule, const krel::Remote& remote,
                                                   const QList<krel::Tag>& tags,
                                                   const std::shared_ptr<krel::JobMonitor>& monitor);
};
