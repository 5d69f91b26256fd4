#pragma once

#include "Git/Diff/DiffContent.h"
#include "Git/Diff/RevisionDiffTarget.h"
#include "Git/Status/ChangedFile.h"
#include "GitValues/GitResult.h"
#include "Jobs/JobMonitor.h"
#include "Runs/GitResponse.h"

#include <QStringList>

#include <memory>
#include <optional>

namespace krel {
class GitModule;
}

// The diff of one changed file of a commit (against its first parent), of a range, or of a
// commit against the working directory; and both stored versions of a binary or LFS file.
class GetRevisionFileChangesGitCommand {
public:
    // Always a ParsedDiffContent on success; `canceled` when the job was canceled.
    static krel::GitResult<krel::DiffContentPtr> execute(const std::shared_ptr<krel::GitModule>& gitModule,
        const krel::RevisionDiffTarget& target, const krel::ChangedFile& changedFile, int contextSize, bool ignoreWhitespaces,
        bool showEntireFile, const std::shared_ptr<krel::JobMonitor>& monitor);
    static krel::GitResult<krel::DiffContentPtr> executeInternal(const std::shared_ptr<krel::GitModule>& gitModule,
        const QString& src, const QString& dst, const krel::ChangedFile& changedFile, int contextSize, bool ignoreWhitespaces,
        bool showEntireFile, const std::shared_ptr<krel::JobMonitor>& monitor);
    // The old (at `srcRevision`, else the revision's parent) and the new version: an
    // LfsDiffContent when either is a pointer file, else a BinaryDiffContent with the bytes as
    // the work tree's filters make them. A side git cannot show is left empty; never fails.
    static krel::GitResult<krel::DiffContentPtr> getBinaryDiffContent(const krel::GitModule& gitModule,
        const krel::ChangedFile& changedFile, const QString& revision, const std::optional<QString>& srcRevision);

    static QStringList diffArguments(const QString& src, const QString& dst, const krel::ChangedFile& changedFile,
        int contextSize, bool ignoreWhitespaces, bool showEntireFile);
    // Whether a successful response's output is a pointer file, the first one tried first.
    static bool anyIsLfsPointer(const krel::GitResponse& first, const krel::GitResponse& second);

private:
    static krel::GitResult<krel::DiffContentPtr> workingDirectoryDiff(const std::shared_ptr<krel::GitModule>& gitModule,
        const krel::Sha& sha, const krel::ChangedFile& changedFile, int contextSize, bool ignoreWhitespaces, bool showEntireFile);
};
