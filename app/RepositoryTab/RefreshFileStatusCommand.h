#pragma once

#include "Git/ChangedFile.h"

#include <QStringList>

#include <cstdint>
#include <memory>
#include <vector>

namespace krel {

class JobMonitor;
class RepositoryController;

// Re-reads the status of a few paths and merges it into the tab's status, instead of reading
// the status of the whole repository.
class RefreshFileStatusCommand {
public:
    struct Merged {
        std::vector<ChangedFile> changedFiles;
        int64_t changedFilesCount = 0; // distinct paths
    };

    // Paths relative to the work tree, as git prints them. The outcome reaches the tab later.
    static void execute(RepositoryController* controller, const QStringList& files);

    // Both lists sorted as the status parser sorts them. Entries of requested paths that git no
    // longer reports are dropped; entries of other paths are kept. The trace goes to `monitor`'s
    // output when there is one.
    static Merged mergeChangedFiles(const std::vector<ChangedFile>& current, const QStringList& requested,
                                    const std::vector<ChangedFile>& fresh, const std::shared_ptr<JobMonitor>& monitor);

    static QStringList arguments(const QStringList& files, bool showIgnoredFiles);
    // "M  path" for an unstaged entry, " M path" for a staged one.
    static QString traceLine(const ChangedFile& file);
};

} // namespace krel
