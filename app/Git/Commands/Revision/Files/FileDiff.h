#pragma once

#include "Git/Diff/DiffContent.h"
#include "Git/Diff/RevisionDiffTarget.h"
#include "Git/Status/ChangedFile.h"
#include "GitValues/GitResult.h"
#include "Jobs/JobMonitor.h"

#include <QStringList>

#include <memory>
#include <optional>

namespace krel {
class GitModule;
}

namespace krel::git::revisions {

// The diff of one changed file of a commit (against its first parent), of a range, or of a
// commit against the working directory. Always a ParsedDiffContent on success; `canceled` when the job was canceled.
GitResult<DiffContentPtr> fileDiff(const std::shared_ptr<GitModule>& gitModule,
    const RevisionDiffTarget& target, const ChangedFile& changedFile, int contextSize, bool ignoreWhitespaces,
    bool showEntireFile, const std::shared_ptr<JobMonitor>& monitor);
GitResult<DiffContentPtr> fileDiffBetween(const std::shared_ptr<GitModule>& gitModule,
    const QString& src, const QString& dst, const ChangedFile& changedFile, int contextSize, bool ignoreWhitespaces,
    bool showEntireFile, const std::shared_ptr<JobMonitor>& monitor);

QStringList fileDiffArguments(const QString& src, const QString& dst, const ChangedFile& changedFile,
    int contextSize, bool ignoreWhitespaces, bool showEntireFile);

GitResult<DiffContentPtr> workingDirectoryDiff(const std::shared_ptr<GitModule>& gitModule,
    const Sha& sha, const ChangedFile& changedFile, int contextSize, bool ignoreWhitespaces, bool showEntireFile);

} // namespace krel::git::revisions
