#pragma once

#include "Git/Diff/DiffContent.h"
#include "Git/Diff/RevisionDiffTarget.h"
#include "Git/Status/ChangedFile.h"
#include "GitValues/GitResult.h"
#include "Jobs/JobMonitor.h"
#include "Runs/Output/GitResponse.h"

#include <QStringList>

#include <memory>
#include <optional>

namespace krel {
class GitModule;
}

namespace krel::git::revisions {

// The diff of one changed file of a commit (against its first parent), of a range, or of a
// commit against the working directory; and both stored versions of a binary or LFS file.
// Always a ParsedDiffContent on success; `canceled` when the job was canceled.
GitResult<DiffContentPtr> fileDiff(const std::shared_ptr<GitModule>& gitModule,
    const RevisionDiffTarget& target, const ChangedFile& changedFile, int contextSize, bool ignoreWhitespaces,
    bool showEntireFile, const std::shared_ptr<JobMonitor>& monitor);
GitResult<DiffContentPtr> fileDiffBetween(const std::shared_ptr<GitModule>& gitModule,
    const QString& src, const QString& dst, const ChangedFile& changedFile, int contextSize, bool ignoreWhitespaces,
    bool showEntireFile, const std::shared_ptr<JobMonitor>& monitor);
// The old (at `srcRevision`, else the revision's parent) and the new version: an
// LfsDiffContent when either is a pointer file, else a BinaryDiffContent with the bytes as
// the work tree's filters make them. A side git cannot show is left empty; never fails.
GitResult<DiffContentPtr> binaryDiffContent(const GitModule& gitModule,
    const ChangedFile& changedFile, const QString& revision, const std::optional<QString>& srcRevision);

QStringList fileDiffArguments(const QString& src, const QString& dst, const ChangedFile& changedFile,
    int contextSize, bool ignoreWhitespaces, bool showEntireFile);
// Whether a successful response's output is a pointer file, the first one tried first.
bool anyIsLfsPointer(const GitResponse& first, const GitResponse& second);

GitResult<DiffContentPtr> workingDirectoryDiff(const std::shared_ptr<GitModule>& gitModule,
    const Sha& sha, const ChangedFile& changedFile, int contextSize, bool ignoreWhitespaces, bool showEntireFile);

} // namespace krel::git::revisions
