#pragma once

#include "Git/Repository/GitModule.h"
#include "Git/Repository/RepositoryData.h"
#include "Git/Status/ChangedFile.h"
#include "Git/Status/RepositoryStatus.h"
#include "GitValues/GitResult.h"
#include "RepositoryTab/RefreshFileStatusCommand.h"

#include <QString>

#include <memory>
#include <optional>
#include <variant>
#include <vector>

namespace krel {

class JobMonitor;
class SheetHost;

// The work of staging or unstaging whole files from the commit view, on the job's thread, and
// how the tab learns of it: files staged from plain unstaged edits or new files move to the staged
// list at once and are read again afterwards; otherwise up to a thousand files have their status
// read again and merged in the same job; more, or unmerged ones, need the whole status read again.
class StageFilesJob {
public:
    static constexpr size_t partialRefreshLimit = 1000;

    // Everything the job reads, taken when it is scheduled.
    struct Snapshot {
        krel::GitModulePtr gitModule;
        std::vector<krel::ChangedFile> files;
        krel::RepositoryDataPtr repositoryData;
        std::shared_ptr<const krel::RepositoryStatus> repositoryStatus;
        bool showIgnoredFiles = false;
        bool amend = false; // unstaging puts back the entries of HEAD's parent
    };
    struct Result {
        krel::GitResult<std::monostate> git = std::monostate{};
        // Set when only the touched paths were read again.
        std::optional<krel::RefreshFileStatusCommand::PartialRead> partial;
        QStringList paths;
        uint64_t stamp = 0;
        // The new lines were inferred from the snapshot: git's own answer for the paths follows.
        bool confirm = false;
    };

    // "Stage 1 File", "Unstage 3 Files".
    static QString jobName(bool stage, size_t count);
    static Result stage(const Snapshot& snapshot, const std::shared_ptr<krel::JobMonitor>& monitor);
    static Result unstage(const Snapshot& snapshot, const std::shared_ptr<krel::JobMonitor>& monitor);
    // On the GUI thread: the error shown (a cancelled run's too), then the merged status or the
    // status refresh.
    static void complete(krel::SheetHost* host, const Snapshot& snapshot, const Result& result);

    // Why `files` may not be staged yet: an unmerged file among them still holds conflict markers
    // or cannot be read as text. Nothing when they may.
    static std::optional<QString> unresolvedConflict(const QString& workTree, const std::vector<krel::ChangedFile>& files);

private:
    static Result readPaths(const Snapshot& snapshot, QStringList paths, const std::shared_ptr<krel::JobMonitor>& monitor);
};

} // namespace krel
