#pragma once

#include "Git/Repository/Submodule.h"
#include "GitValues/GitResult.h"
#include "Jobs/JobMonitor.h"

#include <QString>

#include <memory>
#include <optional>
#include <variant>
#include <vector>

namespace krel {
class GitModule;
}

// The submodules as they were before an operation moved the superproject.
struct SubmoduleToUpdate {
    QString path;
    bool isActive = true;
    bool isDirty = false; // had local changes, which an update would throw away
};

struct SubmodulesToUpdate {
    std::vector<SubmoduleToUpdate> submodules;
};

// Brings submodules to the commits the superproject records ("submodule update --init --recursive").
class UpdateSubmodulesGitCommand {
public:
    // After an operation: the clean, active submodules still listed, then the active ones it added.
    static krel::GitResult<std::monostate> execute(const krel::GitModule& gitModule, const SubmodulesToUpdate& submodules,
                                                   const std::shared_ptr<krel::JobMonitor>& monitor);
    // The user's choice, unfiltered; nothing to do for none.
    static krel::GitResult<std::monostate> execute(const krel::GitModule& gitModule,
                                                   const std::optional<std::vector<krel::Submodule>>& paths,
                                                   const std::shared_ptr<krel::JobMonitor>& monitor);
    // Whether the submodule at `submodule` is initialised; false when git cannot tell.
    static bool isInitialized(const krel::GitModule& gitModule, const QString& submodule);
};
