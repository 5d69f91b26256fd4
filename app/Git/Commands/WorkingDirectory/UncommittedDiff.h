#pragma once

#include "Git/Commands/WorkingDirectory/WorkingDirectoryRevisionDiffTarget.h"
#include "Git/Diff/DiffContent.h"
#include "Git/Diff/UnmergedDiffContent.h"
#include "Git/Status/ChangedFile.h"
#include "GitValues/GitResult.h"

#include <QByteArray>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

namespace krel {
class GitModule;
}

// Diffs of uncommitted changes: one file of the working tree or the index for the diff views,
// the whole index as a patch, one file as a binary patch for saving.
namespace krel::git::workingDirectory {

// Untracked files above this size are not diffed unless asked for.
constexpr qint64 largeUntrackedFileSize = 5 * 1024 * 1024;
// The prefixes the patch parser is given for these diffs.
extern const QString srcPrefix;
extern const QString dstPrefix;

// One file's diff: the work tree against the index, the index against HEAD for a staged file,
// or either against the target's revision. An unmerged file's combined diff is left unparsed.
// Untracked files above the size limit are refused unless asked for.
GitResult<DiffContentPtr> fileDiff(const std::shared_ptr<GitModule>& gitModule, const ChangedFile& changedFile,
                                   const WorkingDirectoryRevisionDiffTarget* revisionTarget, int contextSize,
                                   bool ignoreWhitespaces, bool showEntireFile, bool loadLargeUntrackedFiles,
                                   bool resolvedConflict);
// What amending would change in a staged file: the index against HEAD's parent, or against the
// empty tree for a first commit.
GitResult<DiffContentPtr> amendedFileDiff(const std::shared_ptr<GitModule>& gitModule, const ChangedFile& changedFile,
                                          int contextSize, bool ignoreWhitespaces, bool showEntireFile,
                                          bool loadLargeUntrackedFiles);
// The whole index as a patch, against HEAD's parent (or the empty tree) when amending.
GitResult<QString> stagedPatch(const GitModule& gitModule, bool amend);
// One file's patch with binary data, against `srcRevision` when amending; the bytes as git wrote
// them, so that text in any encoding applies as it was.
GitResult<QByteArray> binaryPatch(const GitModule& gitModule, const ChangedFile& changedFile, bool amend,
                                  const std::optional<QString>& srcRevision);
// The uncommitted changes of the files, in their order, as one patch text with binary data for
// saving to a file; compared with HEAD's parent (or the empty tree) when they are to amend the last commit. A file whose
// patch cannot be made fails the whole text rather than going missing from it.
GitResult<QByteArray> changedFilesPatchText(const GitModule& gitModule, const std::vector<ChangedFile>& changedFiles,
                                            bool amend);

// The command lines, for one file's diff against the index (or with `staged`, the index
// against HEAD), or against a target revision; for the whole index; for one file's patch
// with binary data.
QStringList fileDiffArguments(const ChangedFile& file, const WorkingDirectoryRevisionDiffTarget* target, int contextSize,
                              bool ignoreWhitespaces, bool showEntireFile, bool resolvedConflict);
// How much of the file a diff shows, and whether white space counts.
QStringList hunkArguments(int contextSize, bool ignoreWhitespaces, bool showEntireFile);
QStringList stagedPatchArguments(const std::optional<QString>& amendBase);
QStringList binaryPatchArguments(const ChangedFile& file, bool amend, const std::optional<QString>& srcRevision);

// The kind of file an unmerged path's combined diff shows.
UnmergedDiffContent::ContentType unmergedContentType(const QString& diff, bool isSubmodule);
// The error for an untracked file too large to diff unasked, when it is one.
std::optional<ResultError> largeUntrackedFileError(const GitModule& gitModule, const ChangedFile& file,
                                                   bool loadLargeUntrackedFiles);

} // namespace krel::git::workingDirectory
