#pragma once

#include "Git/Status/ChangedFile.h"
#include "GitValues/GitResult.h"
#include "Jobs/JobMonitor.h"

#include <QByteArray>
#include <QHash>
#include <QString>

#include <memory>
#include <variant>
#include <vector>

namespace krel {
class GitModule;
}

// Unstages files while the last commit is being amended: their index entries go back to what
// the commit before it holds (object and mode), and files that commit lacks leave the index.
class UpdateIndexInfoGitCommand {
public:
    // Only staged files that carry the object they had before (`treeIsh`) and a mode count;
    // waits out a held index lock.
    static krel::GitResult<std::monostate> execute(const krel::GitModule& gitModule, const std::vector<krel::ChangedFile>& entries,
                                                   const std::shared_ptr<krel::JobMonitor>& monitor);

    // git's index-info records for the files, each ending in NUL; `treeModes` maps paths to
    // their modes in the commit before the amended one.
    static QByteArray records(const std::vector<krel::ChangedFile>& entries, const QHash<QString, QString>& treeModes);
};
