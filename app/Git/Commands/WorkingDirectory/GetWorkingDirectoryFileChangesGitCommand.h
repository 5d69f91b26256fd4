#pragma once

#include "Git/Commands/WorkingDirectory/WorkingDirectoryRevisionDiffTarget.h"
#include "Git/Diff/DiffContent.h"
#include "Git/Diff/UnmergedDiffContent.h"
#include "Git/Status/ChangedFile.h"
#include "GitValues/GitResult.h"

#include <QStringList>

#include <optional>

namespace krel {
class GitModule;
}

// Diffs of uncommitted changes: one file of the working tree or the index for the diff views,
// the whole index as a patch, one file as a binary patch for saving.
class GetWorkingDirectoryFileChangesGitCommand {
public:
    // Untracked files above this size are not diffed unless asked for.
    static constexpr qint64 largeUntrackedFileSize = 5 * 1024 * 1024;
    // The prefixes the patch parser is given for these diffs.
    static const QString srcPrefix;
    static const QString dstPrefix;

    // One file's diff: the work tree against the index, the index against HEAD for a staged
    // file, or either against the target's revision. An unmerged file's combined diff is left
    // unparsed. Untracked files above the size limit are refused unless asked for.
    static krel::GitResult<krel::DiffContentPtr> executeInternal(const std::shared_ptr<krel::GitModule>& gitModule,
                                                           const krel::ChangedFile& changedFile,
                                                           const WorkingDirectoryRevisionDiffTarget* revisionTarget,
                                                           int contextSize, bool ignoreWhitespaces, bool showEntireFile,
                                                           bool loadLargeUntrackedFiles, bool resolvedConflict);
    // The whole index as a patch, against HEAD^ when amending.
    static krel::GitResult<QString> getStagedPatch(const krel::GitModule& gitModule, bool amend);
    // One file's patch with binary data, against `srcRevision` when amending.
    static krel::GitResult<QString> getChangesAsBinaryPatchInternal(const krel::GitModule& gitModule,
                                                                    const krel::ChangedFile& changedFile, bool amend,
                                                                    const std::optional<QString>& srcRevision);

    // git's answer when a revision such as "HEAD^" does not exist (the first commit has no parent).
    static bool isUnknownRevision(const krel::ResultError& error);

    // The command lines, for one file's diff against the index (or with `staged`, the index
    // against HEAD), or against a target revision; for the whole index; for one file's patch
    // with binary data.
    static QStringList fileDiffArguments(const krel::ChangedFile& file, const WorkingDirectoryRevisionDiffTarget* target,
                                         int contextSize, bool ignoreWhitespaces, bool showEntireFile,
                                         bool resolvedConflict);
    // How much of the file a diff shows, and whether white space counts.
    static QStringList hunkArguments(int contextSize, bool ignoreWhitespaces, bool showEntireFile);
    static QStringList stagedPatchArguments(bool amend);
    static QStringList binaryPatchArguments(const krel::ChangedFile& file, bool amend,
                                            const std::optional<QString>& srcRevision);

    // The kind of file an unmerged path's combined diff shows.
    static krel::UnmergedDiffContent::ContentType unmergedContentType(const QString& diff, bool isSubmodule);
    // The error for an untracked file too large to diff unasked, when it is one.
    static std::optional<krel::ResultError> largeUntrackedFileError(const krel::GitModule& gitModule, const krel::ChangedFile& file,
                                                                    bool loadLargeUntrackedFiles);

private:
    static krel::GitResult<QString> uncommittedPatch(const krel::GitModule& gitModule, const QStringList& arguments);
    static bool isUntracked(const krel::ChangedFile& file);
    static void appendPaths(QStringList& arguments, const krel::ChangedFile& file);
};
