/*
 * Moves whole files between work tree and index, and throws away their unstaged changes. Each
 * operation sorts its files into path lists, then hands them to git NUL-separated on standard
 * input, so neither odd names nor long lists trouble the command line. Stage, unstage and discard
 * take their run options from IndexLockRetry and let its finish() make the result, with one output
 * handler shared by both. An empty list of files succeeds without running git.
 */
#include "Git/Commands/WorkingDirectory/WorkingDirectory.h"

#include "Git/Commands/IndexLockRetry.h"
#include "Git/Commands/WorkingDirectory/StageProcessOutputHandler.h"
#include "Git/Commands/WorkingTreeFile.h"
#include "Git/Repository/GitModule.h"
#include "Git/Repository/LiteralPathspecs.h"
#include "Git/Repository/ModuleRun.h"
#include "Git/Text/FolderPathspecs.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

namespace krel::git::workingDirectory {

namespace {

// The tracked files gone from the work tree whose deletion is not staged yet.
GitResult<QSet<QString>> unstagedDeletions(const GitModule& gitModule)
{
    const auto response = runInModule(gitModule,
                                      {QStringLiteral("-c"), QStringLiteral("core.quotepath=false"), QStringLiteral("ls-files"),
                                       QStringLiteral("--deleted"), QStringLiteral("-z")},
                                      {.out = StreamOutput::bytes()});
    if (!response.ok())
        return response.error();
    QSet<QString> paths;
    // With -z each path ends in NUL, so the split leaves an empty last piece: "a\0b\0" gives "a",
    // "b" and "".
    for (const QByteArray& path : response.value().stdoutData.split('\0'))
        if (!path.isEmpty())
            paths.insert(QString::fromUtf8(path));
    return paths;
}

// The paths of `status` whose index entry may differ from HEAD: what a reset of their folder
// would touch.
QStringList indexChanges(const std::vector<ChangedFile>& status)
{
    QStringList paths;
    for (const ChangedFile& file : status) {
        // An unstaged file still counts when it is unmerged or added in the working directory,
        // because the index then holds entries for it that HEAD does not have in that form.
        if (!file.staged() && file.changeType() != ChangedFile::ChangeType::unmerged &&
            file.workingDirectoryStatus() != ChangedFile::Status::added)
            continue;
        paths << file.path();
        // A rename touches two index entries, the new path and the old one.
        if (file.oldPath())
            paths << *file.oldPath();
    }
    return paths;
}

} // namespace

GitResult<std::monostate> stageAll(const GitModule& gitModule)
{
    const auto response = runInModule(gitModule, {QStringLiteral("add"), QStringLiteral("-A")});
    if (response.ok())
        return std::monostate();
    // A held index lock comes back as its own error, any other failure as git reported it.
    return IndexLockRetry::lockedError(response.error()).value_or(response.error());
}

GitResult<std::monostate> stage(const GitModule& gitModule, const std::vector<ChangedFile>& files,
                                const std::shared_ptr<JobMonitor>& monitor)
{
    if (files.empty())
        return std::monostate();
    QStringList paths;
    paths.reserve(qsizetype(files.size()));
    for (const ChangedFile& file : files)
        paths << file.path();
    // A deletion staged since the list was read (by a Return whose status has not arrived yet, or
    // in a terminal) matches nothing any more, and git would refuse the whole run for it. Only files
    // the list showed as deleted are looked at: any other missing path is git's to refuse.
    QSet<QString> listedDeletions;
    for (const ChangedFile& file : files) {
        // Joined by hand: QDir takes a name starting with ':' for a resource.
        const QFileInfo onDisk(gitModule.workTree() + u'/' + file.path());
        // exists() follows links and is false for a dangling one, so isSymLink() is asked as well:
        // such a link is still there to be staged.
        if (file.workingDirectoryStatus() == ChangedFile::Status::deleted && !onDisk.exists() && !onDisk.isSymLink())
            listedDeletions.insert(file.path());
    }
    if (!listedDeletions.isEmpty()) {
        const auto unstaged = unstagedDeletions(gitModule);
        if (!unstaged.ok())
            return unstaged.error();
        // Drops a path only if it was listed as deleted, is gone from disk and has no unstaged
        // deletion left. With "a" modified and "b" deleted and staged already, "a" alone remains;
        // with just "b" nothing remains, and the call succeeds without running git add.
        paths.removeIf([&](const QString& path) { return listedDeletions.contains(path) && !unstaged.value().contains(path); });
        if (paths.isEmpty())
            return std::monostate();
    }
    // Made after the filter, so it is given only the paths that git will really be asked to add.
    StageProcessOutputHandler handler(monitor, paths);
    auto options = IndexLockRetry::options(handler.output());
    // The lines come from --verbose, which makes git name each file it adds. The lambda holds a
    // reference to the handler, so the handler must outlive the run.
    options.out = StreamOutput::lines([&handler](const QString& line) { handler.handleStdout(line); });
    // --force lets a file be staged even when an ignore rule matches it.
    const QStringList arguments =
        literalPathspecsFromInput({QStringLiteral("add"), QStringLiteral("--force"), QStringLiteral("--verbose")});
    const auto response = runInModule(gitModule, arguments, nulSeparatedPaths(paths), options);
    return IndexLockRetry::finish(response, handler.output(), QStringLiteral("stage failed"), QStringLiteral("staged"));
}

// Works in two steps: files that are new in the index lose their entry, all others are reset to
// HEAD. The full status is needed besides the chosen files, to tell which folders can be reset as
// a whole.
GitResult<std::monostate> unstage(const GitModule& gitModule, const std::vector<ChangedFile>& files,
                                  const std::shared_ptr<JobMonitor>& monitor, const std::vector<ChangedFile>& status)
{
    if (files.empty())
        return std::monostate();
    QStringList newFiles;
    QStringList resetList;
    for (const ChangedFile& file : files) {
        const auto type = file.changeType();
        if (type == ChangedFile::ChangeType::added) {
            newFiles << file.path();
            continue;
        }
        resetList << file.path();
        // For a rename from "a" to "b" both paths are reset: "b" leaves the index and "a" returns
        // to it. Resetting "b" alone would leave the deletion of "a" staged.
        if ((type == ChangedFile::ChangeType::renamed || type == ChangedFile::ChangeType::copied) && file.oldPath())
            resetList << *file.oldPath();
    }
    // One handler for both runs, so a failure shows everything git said.
    ProcessOutputHandler handler(monitor);
    const auto options = IndexLockRetry::options(handler);
    // Starts as a success, so the reset below also runs when there were no new files to remove.
    GitResponse response = GitOutput();
    if (!newFiles.isEmpty()) {
        // --force-remove takes the entry out of the index even though the file still exists, and
        // leaves the file on disk.
        const QStringList arguments{QStringLiteral("update-index"), QStringLiteral("--force-remove"),
                                    QStringLiteral("-z"), QStringLiteral("--stdin")};
        response = runInModule(gitModule, arguments, nulSeparatedPaths(newFiles), options);
    }
    // Skipped when the first run failed, so that finish() reports that failure and not the outcome
    // of a later run.
    if (response.ok() && !resetList.isEmpty()) {
        // New files are out of the index already; they only count towards whole folders.
        QStringList pathspecs = folderPathspecs(resetList + newFiles, indexChanges(status));
        const QSet<QString> removed(newFiles.cbegin(), newFiles.cend());
        // A new file still listed by its own path was dealt with by the first run; a folder that
        // covers it stays in the list.
        pathspecs.removeIf([&removed](const QString& spec) { return removed.contains(spec); });
        const QStringList arguments = literalPathspecsFromInput({QStringLiteral("reset"), QStringLiteral("HEAD")});
        response = runInModule(gitModule, arguments, nulSeparatedPaths(pathspecs), options);
    }
    return IndexLockRetry::finish(response, handler, QStringLiteral("unstage failed"), QStringLiteral("unstaged"));
}

GitResult<std::monostate> removeFromIndex(const GitModule& gitModule, const QStringList& paths,
                                          const std::shared_ptr<JobMonitor>& monitor)
{
    if (paths.isEmpty())
        return std::monostate();
    // --cached removes the index entries and keeps the files on disk. git refuses the whole run if
    // one path matches nothing in the index.
    const QStringList arguments = literalPathspecsFromInput({QStringLiteral("rm"), QStringLiteral("--cached")});
    const auto response = runInModule(gitModule, arguments, nulSeparatedPaths(paths), {.monitor = monitor});
    if (!response.ok())
        return response.error();
    return std::monostate();
}

bool isDeletedOnDiscard(const ChangedFile& file)
{
    using Status = ChangedFile::Status;
    // A staged new file has neither status, so it counts as tracked and is restored from the index
    // instead of deleted.
    for (const Status status : {file.status(), file.workingDirectoryStatus()})
        if (status == Status::untracked || status == Status::ignored)
            return true;
    return false;
}

namespace {

// git would delete a folder that now stands where a tracked file was, with the files inside it
// that the user never chose to discard.
std::optional<ResultError> folderInTheWay(const GitModule& gitModule, const QStringList& tracked)
{
    const QDir top(gitModule.workTree());
    for (const QString& path : tracked) {
        const QFileInfo info(top.filePath(path));
        // Hidden and System are needed for the check: without Hidden, a folder that holds nothing
        // but ".env" would pass as empty.
        const auto anything = QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System;
        // A link to a folder does not block, since git replaces the link itself and not what it
        // points to. An empty folder holds nothing to lose.
        if (info.isDir() && !info.isSymLink() && !QDir(info.filePath()).isEmpty(anything))
            return ResultError(ResultError::Kind::generic,
                               "'" + path + "' is now a folder with files in it. Move or delete the folder "
                               "first; discarding the file would delete them.");
    }
    return std::nullopt;
}

} // namespace

GitResult<std::monostate> discard(const GitModule& gitModule, const std::vector<ChangedFile>& files,
                                  const std::shared_ptr<JobMonitor>& monitor)
{
    if (files.empty())
        return std::monostate();
    QStringList tracked;
    for (const ChangedFile& file : files) {
        if (isDeletedOnDiscard(file))
            WorkingTreeFile::remove(gitModule, file.path());
        else
            tracked << file.path();
    }
    // Comes after the deletions, so untracked files that were chosen too and are gone by now no
    // longer make their folder count as full.
    if (auto blocked = folderInTheWay(gitModule, tracked))
        return *blocked;
    ProcessOutputHandler handler(monitor);
    GitResponse response = GitOutput();
    if (!tracked.isEmpty()) {
        // The content comes from the index, not from HEAD, so staged changes survive. --force
        // overwrites the existing files, and --index refreshes their stat data in the index.
        const QStringList arguments{QStringLiteral("checkout-index"), QStringLiteral("--index"),
                                    QStringLiteral("--force"), QStringLiteral("-z"), QStringLiteral("--stdin"),
                                    QStringLiteral("--")};
        response = runInModule(gitModule, arguments, nulSeparatedPaths(tracked), IndexLockRetry::options(handler));
    }
    return IndexLockRetry::finish(response, handler, QStringLiteral("discard failed"), QStringLiteral("discarded"));
}

} // namespace krel::git::workingDirectory
