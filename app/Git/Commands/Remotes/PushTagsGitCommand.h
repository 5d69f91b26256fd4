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
    static krel::GitResult<std::monostate> execute(const GitModule& gitModule, const Remote& remote,
                                                   const QList<Tag>& tags,
                                                   const std::shared_ptr<krel::JobMonitor>& monitor);
};
