#pragma once

#include "Git/Repository/RepositoryData.h"
#include "Git/Status/ChangedFile.h"
#include "Git/Status/RepositoryStatus.h"
#include "GitValues/ResultError.h"

#include <QStringList>

#include <cstdint>
#include <memory>
#include <vector>

namespace krel {
class GitModule;

class JobMonitor;
class RepositoryDocument;

// Re-reads the status of a few paths and merges it into the tab's status, instead of reading
// the status of the whole repository.
class RefreshFileStatusCommand {
public:
    struct Merged {
        std::vector<ChangedFile> changedFiles;
        int64_t changedFilesCount = 0; // distinct paths
    };

    // Paths relative to the work tree, as git prints them. The outcome reaches the tab later.
    static void execute(RepositoryDocument* document, const QStringList& files);

    // The status of `files` read again and merged into `base`; off the GUI thread.
    struct PartialRead {
        std::optional<ResultError> error;
        std::shared_ptr<const RepositoryStatus> status;
        std::vector<ChangedFile> fresh;
    };
    static PartialRead read(const GitModule& gitModule, const RepositoryDataPtr& data,
                            const std::shared_ptr<const RepositoryStatus>& base, const QStringList& files,
                            bool showIgnoredFiles, const std::shared_ptr<JobMonitor>& monitor);
    // `fresh`, the new lines of `files`, merged into `base` as a read of them would be.
    static PartialRead merged(const std::shared_ptr<const RepositoryStatus>& base, const QStringList& files,
                              std::vector<ChangedFile> fresh, const std::shared_ptr<JobMonitor>& monitor);
    // Hands a read started with `stamp` to the tab: a failure is shown and the whole status read
    // instead; a read older than the tab's status is dropped; a status that arrived since `base`
    // is merged with it, never replaced.
    static void deliver(RepositoryDocument* document, const PartialRead& read, const QStringList& files,
                        const std::shared_ptr<const RepositoryStatus>& base, uint64_t stamp);

    // Both lists sorted as the status parser sorts them. Entries of requested paths that git no
    // longer reports are dropped; entries of other paths are kept. The trace goes to `monitor`'s
    // output when there is one.
    static Merged mergeChangedFiles(const std::vector<ChangedFile>& current, const QStringList& requested,
                                    const std::vector<ChangedFile>& fresh, const std::shared_ptr<JobMonitor>& monitor);

    // "M  path" for an unstaged entry, " M path" for a staged one.
    static QString traceLine(const ChangedFile& file);
};

} // namespace krel
