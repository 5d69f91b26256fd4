#pragma once

#include "Git/Diff/RevisionDiffTarget.h"
#include "Git/Repository/GitModule.h"
#include "Git/Repository/Submodule.h"
#include "Git/Status/ChangedFile.h"
#include "GitValues/GitResult.h"

#include <QString>
#include <QStringList>

#include <vector>

// Files that a revision changes (against its first parent), a range of revisions, or the work
// tree against a revision.
class GetRevisionChangedFilesGitCommand {
public:
    static krel::GitResult<std::vector<krel::ChangedFile>> execute(const krel::GitModule& gitModule,
                                                             const krel::RevisionDiffTarget& target,
                                                             const std::vector<krel::Submodule>& submodules);
    static krel::GitResult<std::vector<krel::ChangedFile>> executeInternal(const krel::GitModule& gitModule, const QString& src,
                                                                     const QString& dst,
                                                                     const std::vector<krel::Submodule>& submodules);
    // Reader of "diff --name-status -z" output. Never fails: unmerged and unknown records are
    // logged and skipped.
    static krel::GitResult<std::vector<krel::ChangedFile>> parseChangedFiles(const QString& output,
                                                                       const std::vector<krel::Submodule>& submodules);
    // The same, for output already split at NUL.
    static std::vector<krel::ChangedFile> parseRecords(const QStringList& records, const std::vector<krel::Submodule>& submodules);
};
