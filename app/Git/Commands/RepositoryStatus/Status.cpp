/*
 * Builds git status command lines, runs them in a module and reduces the output to what callers
 * ask for: the raw response, a yes or no, a count or lists of paths. The output is NUL-separated,
 * so paths arrive unquoted, and GetChangedFilesGitCommand splits it into records. One function
 * asks for the second porcelain format instead, because only that tells what changed inside a
 * submodule. Nothing is kept between calls, so each answer reflects the work tree at the time of
 * its own run.
 */
#include "Git/Commands/RepositoryStatus/Status.h"
#include "Git/Repository/LiteralPathspecs.h"

#include "Git/Commands/RepositoryStatus/GetChangedFilesGitCommand.h"
#include "Git/Repository/GitModule.h"
#include "Git/Repository/ModuleRun.h"
#include "Git/Repository/RepositorySettings.h"

#include <QSet>

namespace krel::git::status {

// An unset choice counts as showing untracked files. "all" lists each file inside a new folder,
// where git's default would name only the folder.
QStringList arguments(std::optional<bool> hideUntrackedFiles, bool showIgnoredFiles)
{
    // Without the optional index lock, a refresh never makes the user's own git commands (or ours)
    // fail on "index.lock: File exists".
    QStringList arguments{QStringLiteral("--no-optional-locks"), QStringLiteral("status"), QStringLiteral("--porcelain"),
                          QStringLiteral("-z"),
                          hideUntrackedFiles.value_or(false) ? QStringLiteral("--untracked-files=no")
                                                             : QStringLiteral("--untracked-files=all")};
    if (showIgnoredFiles)
        arguments << QStringLiteral("--ignored");
    return arguments;
}

GitResponse read(const GitModule& gitModule, std::optional<bool> hideUntrackedFiles, bool showIgnoredFiles,
                 const RunOptions& options)
{
    return runInModule(gitModule, arguments(hideUntrackedFiles, showIgnoredFiles), options);
}

// Rename detection is asked for explicitly, so the user's git configuration cannot switch it off.
// The paths follow "--", which keeps one that starts with a dash from being read as an option.
QStringList pathArguments(const QStringList& paths, bool showIgnoredFiles)
{
    QStringList arguments{QStringLiteral("--no-optional-locks"), QStringLiteral("status"),
                          QStringLiteral("--porcelain"),         QStringLiteral("--renames"),
                          QStringLiteral("--untracked-files=all"), QStringLiteral("-z")};
    if (showIgnoredFiles)
        arguments << QStringLiteral("--ignored");
    return literalPathspecs(arguments << QStringLiteral("--") << paths);
}

GitResponse readPaths(const GitModule& gitModule, const QStringList& paths, bool showIgnoredFiles)
{
    return runInModule(gitModule, pathArguments(paths, showIgnoredFiles));
}

void markSubmodulesWithOnlyUntrackedContent(const GitModule& gitModule, std::vector<ChangedFile>& files)
{
    // Only submodules with an unstaged modification can qualify. Without one the second status run
    // is saved, and it must be: with no path after "--", git would report on the whole work tree.
    QStringList paths;
    for (const ChangedFile& file : files)
        if (file.isSubmodule() && !file.staged() && file.workingDirectoryStatus() == ChangedFile::Status::modified)
            paths << file.path();
    if (paths.isEmpty())
        return;
    // The short form says " M" whatever changed inside; the long one gives each submodule's
    // state, "S..U" for new files alone (git's own "untracked content").
    const auto response = runInModule(gitModule,
                                      literalPathspecs(QStringList{QStringLiteral("--no-optional-locks"),
                                                                   QStringLiteral("status"), QStringLiteral("--porcelain=v2"),
                                                                   QStringLiteral("-z"), QStringLiteral("--")} +
                                                       paths),
                                      {.silent = true});
    if (!response.ok())
        return;
    QSet<QString> untrackedOnly;
    const QStringList records = GetChangedFilesGitCommand::records(response.value().stdoutText);
    for (qsizetype i = 0; i < records.size(); ++i) {
        // Bound before the index moves on, so after the skip the tests below still look at the
        // rename's own record and not at its old path.
        const QString& record = records[i];
        // A rename's record is followed by its old path, which may read like a record.
        if (record.startsWith(QLatin1String("2 ")))
            ++i;
        // "1 <XY> <sub> <mH> <mI> <mW> <hH> <hI> <path>"
        if (record.startsWith(QLatin1String("1 ")) && record.section(u' ', 2, 2) == QLatin1String("S..U"))
            untrackedOnly.insert(record.section(u' ', 8));
    }
    // The staged test is repeated because one path can have two entries, a staged and an unstaged
    // one, and only the unstaged one describes the submodule's work tree.
    for (ChangedFile& file : files)
        if (file.isSubmodule() && !file.staged() && untrackedOnly.contains(file.path()))
            file.setHasOnlyUntrackedContent(true);
}

GitResult<bool> hasTrackedChanges(const GitModule& gitModule)
{
    const auto response = runInModule(gitModule, {QStringLiteral("--no-optional-locks"), QStringLiteral("status"),
                                                  QStringLiteral("--porcelain"), QStringLiteral("--untracked-files=no"),
                                                  QStringLiteral("-z")},
                                      {.silent = true});
    if (!response.ok())
        return response.error();
    // Git prints nothing when no tracked file differs, so any output means a change and needs no
    // parsing.
    return !response.value().stdoutText.isEmpty();
}

std::optional<int64_t> uncommittedFilesCount(GitModule& gitModule)
{
    // Counted as the repository's tab counts its local changes, so that both name one number.
    const auto response = read(gitModule, gitModule.settings().values().hideUntrackedFiles, false);
    if (!response.ok())
        return std::nullopt;
    // Takes the parser's own count, and ignored files never enter it because the run above does
    // not ask for them.
    return GetChangedFilesGitCommand()
        .parseLines(GetChangedFilesGitCommand::records(response.value().stdoutText), {})
        .filesCount;
}

// The paths are relative to the root of the work tree that was asked about, so with a folder given
// they do not start at the module's root.
GitResult<UncommittedPaths> uncommittedPathsByKind(const GitModule& gitModule, const QString& folder)
{
    // "-C" is an option of git itself and has to stand before "status".
    QStringList arguments;
    // "-C" takes the folder as its value, whatever it starts with.
    if (!folder.isEmpty())
        arguments << QStringLiteral("-C") << folder;
    arguments << QStringLiteral("status") << QStringLiteral("--porcelain") << QStringLiteral("-z")
              << QStringLiteral("--untracked-files=all");
    const auto response = runInModule(gitModule, arguments);
    if (!response.ok())
        return response.error();
    const auto parsed = GetChangedFilesGitCommand().parseLines(
        GetChangedFilesGitCommand::records(response.value().stdoutText), {});
    // A file with staged and unstaged changes is one path.
    UncommittedPaths paths;
    // The set only answers whether a path was met; the lists keep git's order. The first entry of
    // a path decides which list it joins, so no path is in both.
    QSet<QString> seen;
    for (const ChangedFile& file : parsed.changedFiles)
        if (!seen.contains(file.path())) {
            seen.insert(file.path());
            (file.workingDirectoryStatus() == ChangedFile::Status::untracked ? paths.untracked : paths.changed)
                .append(file.path());
        }
    return paths;
}

// Changed paths come first, then untracked ones. The lists share no path, so the sum holds no
// duplicates.
GitResult<QStringList> uncommittedPaths(const GitModule& gitModule, const QString& folder)
{
    const auto paths = uncommittedPathsByKind(gitModule, folder);
    if (!paths.ok())
        return paths.error();
    return paths.value().changed + paths.value().untracked;
}

} // namespace krel::git::status
