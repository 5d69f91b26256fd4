#include "CommitView/Staging/StageFilesJob.h"

#include "Commands/CommandSupport.h"
#include "Git/Commands/WorkingDirectory/WorkingDirectory.h"
#include "Git/Status/RepositoryStatus.h"
#include "RepositoryTab/RepositoryDocument.h"
#include "Sheets/Tabs/SheetHost.h"

#include <QFile>
#include <QHash>
#include <QStringDecoder>

namespace krel {

namespace {

using Status = ChangedFile::Status;

bool isUnmergedPair(const ChangedFile& file)
{
    const Status x = file.status();
    const Status y = file.workingDirectoryStatus();
    return (x == Status::added && (y == Status::added || y == Status::unmerged)) ||
        (x == Status::deleted && (y == Status::deleted || y == Status::unmerged)) ||
        (x == Status::unmerged && (y == Status::added || y == Status::deleted || y == Status::unmerged));
}

bool anyUnmerged(const std::vector<ChangedFile>& files)
{
    return std::any_of(files.begin(), files.end(), [](const ChangedFile& file) {
        return file.changeType() == ChangedFile::ChangeType::unmerged || isUnmergedPair(file);
    });
}

// A new file staged may pair with a staged deletion into a rename, and a deletion with a staged
// new file: those lines are read again with the files, which spares a whole status.
QStringList renamePartners(const std::vector<ChangedFile>& status, const std::vector<ChangedFile>& files)
{
    const auto has = [&files](ChangedFile::ChangeType type) {
        return std::any_of(files.begin(), files.end(), [type](const ChangedFile& file) { return file.changeType() == type; });
    };
    const bool added = has(ChangedFile::ChangeType::added);
    const bool deleted = has(ChangedFile::ChangeType::deleted);
    QStringList partners;
    for (const ChangedFile& file : status)
        if ((added && file.status() == Status::deleted) || (deleted && file.status() == Status::added))
            partners << file.path();
    return partners;
}

// Files the status lists only as unstaged edits or as new files become, once `git add` took them,
// the same change staged: the index now holds the work tree's content, which differed from HEAD's
// as the index did. The lists can show that without git reading the whole index again. A path
// also staged before may now equal HEAD, and a new file may pair with a staged deletion into a
// rename: those are left to git.
std::optional<std::vector<ChangedFile>> stagedAsListed(const RepositoryStatus* status, const std::vector<ChangedFile>& files)
{
    if (!status)
        return std::nullopt;
    QHash<QString, const ChangedFile*> chosen;
    std::vector<ChangedFile> staged;
    bool newFiles = false;
    for (const ChangedFile& file : files) {
        const Status y = file.workingDirectoryStatus();
        const bool untracked = file.status() == Status::untracked;
        if (file.isSubmodule() || file.path().endsWith(u'/') || chosen.contains(file.path())
            || !(untracked || (file.status() == Status::none && (y == Status::modified || y == Status::typeChanged))))
            return std::nullopt;
        newFiles |= untracked;
        chosen.insert(file.path(), &file);
        staged.emplace_back(std::nullopt, file.path(), untracked ? Status::added : y, Status::none, false);
    }
    qsizetype held = 0;
    for (const ChangedFile& file : status->changedFiles) {
        if (const ChangedFile* pick = chosen.value(file.path())) {
            if (file.staged() || !(file == *pick))
                return std::nullopt;
            ++held;
        } else if (newFiles && file.staged()
                   && (file.status() == Status::deleted || file.status() == Status::renamed || file.status() == Status::copied)) {
            return std::nullopt;
        }
    }
    // A file the status no longer holds was chosen from an older one.
    if (held != chosen.size())
        return std::nullopt;
    std::sort(staged.begin(), staged.end(),
              [](const ChangedFile& a, const ChangedFile& b) { return ChangedFile::comparePaths(a, b) < 0; });
    return staged;
}

} // namespace

QString StageFilesJob::jobName(bool stage, size_t count)
{
    return (stage ? QStringLiteral("Stage ") : QStringLiteral("Unstage ")) + QString::number(count) +
        (count >= 2 ? QStringLiteral(" Files") : QStringLiteral(" File"));
}

StageFilesJob::Result StageFilesJob::stage(const Snapshot& snapshot, const std::shared_ptr<JobMonitor>& monitor)
{
    Result result;
    // Taken before git runs, so that a whole status read meanwhile wins over what is inferred.
    const uint64_t stamp = RepositoryDocument::nextStatusStamp();
    result.git = git::workingDirectory::stage(*snapshot.gitModule, snapshot.files, monitor);
    if (!result.git.ok() || snapshot.files.size() > partialRefreshLimit || anyUnmerged(snapshot.files))
        return result;
    if (auto staged = stagedAsListed(snapshot.repositoryStatus.get(), snapshot.files)) {
        for (const ChangedFile& file : snapshot.files)
            result.paths.append(file.path());
        result.partial = RefreshFileStatusCommand::merged(snapshot.repositoryStatus, result.paths, std::move(*staged), monitor);
        result.stamp = stamp;
        result.confirm = true;
        return result;
    }
    QStringList paths;
    for (const ChangedFile& file : snapshot.files)
        paths.append(file.path());
    if (snapshot.repositoryStatus)
        paths += renamePartners(snapshot.repositoryStatus->changedFiles, snapshot.files);
    if (size_t(paths.size()) > partialRefreshLimit)
        return result;
    paths.removeDuplicates();
    return readPaths(snapshot, std::move(paths), monitor);
}

StageFilesJob::Result StageFilesJob::unstage(const Snapshot& snapshot, const std::shared_ptr<JobMonitor>& monitor)
{
    Result result;
    static const std::vector<ChangedFile> noStatus;
    const auto& status = snapshot.repositoryStatus ? snapshot.repositoryStatus->changedFiles : noStatus;
    result.git = snapshot.amend ? git::workingDirectory::unstageAmended(*snapshot.gitModule, snapshot.files, monitor)
                                : git::workingDirectory::unstage(*snapshot.gitModule, snapshot.files, monitor, status);
    if (!result.git.ok() || snapshot.files.size() > partialRefreshLimit)
        return result;
    QStringList paths;
    for (const ChangedFile& file : snapshot.files) {
        if (file.changeType() == ChangedFile::ChangeType::renamed && file.oldPath())
            paths.append(*file.oldPath());
        paths.append(file.path());
    }
    return readPaths(snapshot, std::move(paths), monitor);
}

StageFilesJob::Result StageFilesJob::readPaths(const Snapshot& snapshot, QStringList paths,
                                               const std::shared_ptr<JobMonitor>& monitor)
{
    Result result;
    // Stamped before git reads, so that a whole status read later wins over this one.
    result.stamp = RepositoryDocument::nextStatusStamp();
    result.partial = RefreshFileStatusCommand::read(*snapshot.gitModule, snapshot.repositoryData,
                                                    snapshot.repositoryStatus, paths, snapshot.showIgnoredFiles,
                                                    monitor);
    result.paths = std::move(paths);
    return result;
}

void StageFilesJob::complete(SheetHost* host, const Snapshot& snapshot, const Result& result)
{
    RepositoryDocument* document = host ? host->repositoryDocument() : nullptr;
    if (!document)
        return;
    const Subdomain statusBits = Subdomain::workingCopy;
    if (!result.git.ok()) {
        document->showError(result.git.error());
        CommandSupport::refresh(*host, statusBits, RefreshSelection::keep(), false);
        return;
    }
    if (!result.partial) {
        CommandSupport::refresh(*host, statusBits, RefreshSelection::keep(), false);
        return;
    }
    RefreshFileStatusCommand::deliver(document, *result.partial, result.paths, snapshot.repositoryStatus,
                                      result.stamp);
    if (result.confirm)
        RefreshFileStatusCommand::execute(document, result.paths);
}

std::optional<QString> StageFilesJob::unresolvedConflict(const QString& workTree, const std::vector<ChangedFile>& files)
{
    for (const ChangedFile& file : files) {
        if (file.changeType() != ChangedFile::ChangeType::unmerged)
            continue;
        QFile content(workTree + u'/' + file.path());
        // A side that deleted the file leaves no markers to look for.
        bool resolved = !content.exists();
        if (!resolved && content.open(QIODevice::ReadOnly)) {
            const QByteArray data = content.readAll();
            QStringDecoder decoder(QStringDecoder::Utf8);
            const QString text = decoder(data);
            resolved = !decoder.hasError() && !data.contains('\0') && !text.contains(QStringLiteral("<<<<<"));
        }
        if (!resolved)
            return "'" + file.path() + "' still contains conflict markers. Resolve its conflicts before staging it.";
    }
    return std::nullopt;
}

} // namespace krel
