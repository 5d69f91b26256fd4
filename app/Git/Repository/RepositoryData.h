#pragma once

#include "Git/Repository/RepositoryStashes.h"
#include "Git/Repository/RepositoryWorktrees.h"
#include "Git/Repository/SubmoduleStorage.h"
#include "Git/Settings/GitFlowSettings.h"
#include "GitValues/RevisionStorage.h"

#include <QDateTime>

#include <memory>
#include <optional>
#include <vector>

namespace krel {

// Parts owned by the reference, remote, configuration, issue-tracker and custom-command models.
class GitConfig;
class RepositoryReferences;
class UpstreamStatusCache;
class Remote;
class BugtrackerCollection;
class CustomCommand;

// A complete snapshot of what was loaded about one repository apart from the working-copy
// status. A refresh builds a new one and the repository view swaps it in; never changed.
struct RepositoryData {
    QDateTime lastUpdateTime;
    std::shared_ptr<const GitConfig> gitConfig;
    std::optional<QDateTime> gitConfigUpdateTime;
    std::shared_ptr<const RepositoryReferences> references;
    RevisionStoragePtr revisionStorage;
    std::shared_ptr<const UpstreamStatusCache> upstreamStatus;
    std::vector<std::shared_ptr<const Remote>> remotes;
    std::shared_ptr<const BugtrackerCollection> bugtrackers;
    std::vector<std::shared_ptr<const CustomCommand>> customCommands;
    RepositoryStashesPtr stashes;
    bool showStashesInRevisionList = true;
    std::shared_ptr<const SubmoduleStorage> submodules;
    RepositoryWorktrees worktrees;
    std::optional<GitFlowSettings> gitFlowSettings;
    std::optional<QDateTime> gitLfsUpdateTime;
    bool gitLfsInitialized = false;
    // Listed while the walk went on: only its first page of revisions, no upstream counts.
    bool firstPageOnly = false;

    // Shared, built on first use. The parts of other models are left null until those models
    // provide their empty values.
    static const std::shared_ptr<const RepositoryData>& empty();
};

using RepositoryDataPtr = std::shared_ptr<const RepositoryData>;

} // namespace krel
