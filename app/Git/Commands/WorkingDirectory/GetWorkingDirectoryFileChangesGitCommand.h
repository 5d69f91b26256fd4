#pragma once

#include "Git/ChangedFile.h"
#include "Git/Commands/WorkingDirectory/WorkingDirectoryRevisionDiffTarget.h"
#include "Git/Diff/UnmergedDiffContent.h"
#include "Models/ResultError.h"

#include <QStringList>

#include <optional>

class GitModule;

// Diffs of uncommitted changes: one file of the working tree or the index for the diff views,
// the whole index as a patch, one file as a binary patch for saving.
class GetWorkingDirectoryFileChangesGitCommand {
public:
    // Untracked files above this size are not diffed unless asked for.
    static constexpr qint64 largeUntrackedFileSize = 5 * 1024 * 1024;
    // The prefixes the patch parser is given for these diffs.
    static const QString srcPrefix;
    static const QString dstPrefix;

    // git's answer when a revision such as "HEAD^" does not exist (the first commit has no parent).
    static bool isUnknownRevision(const krel::ResultError& error);

    // The command lines, for one file's diff against the index (or with `staged`, the index
    // against HEAD), or against a target revision; for the whole index; for one file's patch
    // with binary data.
    static QStringList fileDiffArguments(const ChangedFile& file, const WorkingDirectoryRevisionDiffTarget* target,
                                         int contextSize, bool ignoreWhitespaces, bool showEntireFile,
                                         bool resolvedConflict);
    static QStringList stagedPatchArguments(bool amend);
    static QStringList binaryPatchArguments(const ChangedFile& file, bool amend,
                                            const std::optional<QString>& srcRevision);

    // The kind of file an unmerged path's combined diff shows.
    static UnmergedDiffContent::ContentType unmergedContentType(const QString& diff, bool isSubmodule);
    // The error for an untracked file too large to diff unasked, when it is one.
    static std::optional<krel::ResultError> largeUntrackedFileError(const GitModule& gitModule, const ChangedFile& file,
                                                                    bool loadLargeUntrackedFiles);

private:
    static bool isUntracked(const ChangedFile& file);
    static void appendPaths(QStringList& arguments, const ChangedFile& file);
};
