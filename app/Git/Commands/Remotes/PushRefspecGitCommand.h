#pragma once

#include "Git/Remotes/Remote.h"
#include "Git/Repository/GitModule.h"
#include "GitValues/GitResult.h"
#include "Jobs/JobMonitor.h"

#include <memory>

// Pushes one refspec, such as a new tag, to a remote.
class PushRefspecGitCommand {
public:
    static krel::GitResult<std::monostate> execute(const krel::GitModule& gitModule, const krel::Remote& remote,
                                                   const QString& refspec,
                                                   const std::shared_ptr<krel::JobMonitor>& monitor);
};
