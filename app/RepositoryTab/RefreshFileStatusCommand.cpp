/*
 * Reads the git status of a few given paths again and folds it into the status the document
 * already holds. execute() gathers what the job needs, the job runs read() and merged(), and the
 * outcome is posted to the application's thread, where deliver() installs it, merges it once more
 * or discards it. Both merges go through mergeChangedFiles(), a single pass over two lists that
 * must be in comparePaths order. An installed status is shared and const, so a merge builds a new
 * one instead of editing it.
 */
#include "RepositoryTab/RefreshFileStatusCommand.h"

#include "RepositoryTab/RepositoryDocument.h"
#include "Git/Commands/RepositoryStatus/GetChangedFilesGitCommand.h"
#include "Git/Commands/RepositoryStatus/Status.h"
#include "Jobs/Job.h"
#include "Jobs/JobQueue.h"

#include <QCoreApplication>
#include <QPointer>
#include <QSet>

namespace krel {

namespace {

QChar changeLetter(ChangedFile::ChangeType type)
{
    // The enum value is the index, so the letters must stay in the order of the enumerators, and a
    // new enumerator needs its letter here.
    static const char letters[] = {'M', 'A', 'D', 'I', 'R', 'C', 'U', 'T', '?'};
    return QChar::fromLatin1(letters[int(type)]);
}

} // namespace

// Runs on the application's thread. A failure is handled before the stamps are compared, so even
// an outdated request shows its error and has the working copy read again.
void RefreshFileStatusCommand::deliver(RepositoryDocument* document, const PartialRead& outcome,
                                       const QStringList& files, const std::shared_ptr<const RepositoryStatus>& base,
                                       uint64_t stamp)
{
    if (outcome.error) {
        document->showError(*outcome.error);
        document->invalidatedSubdomains.insert(Subdomain::workingCopy);
        document->refresh(RefreshSelection::keep(), false);
        return;
    }
    // A whole status read after these paths were asked for already holds their state.
    if (document->statusStamp() > stamp)
        return;
    const auto& current = document->repositoryStatus();
    // The same pointer means that no other status was installed since execute() took base, so the
    // worker's merge can be used as it stands. The job holds base alive, so its address cannot be
    // reused for another status.
    if (!current || current == base) {
        document->setRepositoryStatus(outcome.status);
        return;
    }
    // Another answer arrived since the request: merge into what the tab shows now, so that
    // neither answer is lost.
    auto merged = mergeChangedFiles(current->changedFiles, files, outcome.fresh, nullptr);
    auto status = std::make_shared<RepositoryStatus>();
    // The fresh entries carry no repository state, so the current one is taken over.
    status->repositoryState = current->repositoryState;
    status->changedFiles = std::move(merged.changedFiles);
    status->changedFilesCount = merged.changedFilesCount;
    document->setRepositoryStatus(std::move(status));
}

RefreshFileStatusCommand::PartialRead RefreshFileStatusCommand::read(
    const GitModule& gitModule, const RepositoryDataPtr& data, const std::shared_ptr<const RepositoryStatus>& base,
    const QStringList& files, bool showIgnoredFiles, const std::shared_ptr<JobMonitor>& monitor)
{
    PartialRead outcome;
    if (files.isEmpty()) {
        outcome.status = base;
        return outcome;
    }
    const GitResponse response = git::status::readPaths(gitModule, files, showIgnoredFiles);
    if (!response.ok()) {
        // The status stays null on failure, so deliver() has to test the error first.
        outcome.error = response.error();
        return outcome;
    }
    // Static, so that the reference below has an empty list to bind to when there is no submodule
    // data.
    static const std::vector<Submodule> noSubmodules;
    const auto& submodules = data && data->submodules ? data->submodules->items : noSubmodules;
    auto collection = GetChangedFilesGitCommand().parseLines(
        GetChangedFilesGitCommand::records(response.value().stdoutText), submodules);
    git::status::markSubmodulesWithOnlyUntrackedContent(gitModule, collection.changedFiles);
    return merged(base, files, std::move(collection.changedFiles), monitor);
}

RefreshFileStatusCommand::PartialRead RefreshFileStatusCommand::merged(const std::shared_ptr<const RepositoryStatus>& base,
                                                                       const QStringList& files,
                                                                       std::vector<ChangedFile> fresh,
                                                                       const std::shared_ptr<JobMonitor>& monitor)
{
    static const std::vector<ChangedFile> noFiles;
    auto merged = mergeChangedFiles(base ? base->changedFiles : noFiles, files, fresh, monitor);
    auto status = std::make_shared<RepositoryStatus>();
    if (base)
        status->repositoryState = base->repositoryState;
    status->changedFiles = std::move(merged.changedFiles);
    status->changedFilesCount = merged.changedFilesCount;
    PartialRead outcome;
    outcome.status = std::move(status);
    // Moved only after the merge has read it. deliver() needs these entries again if the
    // document's status changed in the meantime.
    outcome.fresh = std::move(fresh);
    return outcome;
}

QString RefreshFileStatusCommand::traceLine(const ChangedFile& file)
{
    const QChar letter = changeLetter(file.changeType());
    if (file.staged())
        return QStringLiteral(" ") + letter + u' ' + file.path();
    return letter + QStringLiteral("  ") + file.path();
}

void RefreshFileStatusCommand::execute(RepositoryDocument* document, const QStringList& files)
{
    if (!document || !document->gitModule() || !document->repositoryData() || !document->repositoryStatus()
        || files.isEmpty())
        return;
    const bool showIgnoredFiles = document->showIgnoredFiles();
    std::shared_ptr<JobQueue> jobQueue = document->jobQueue();
    if (!jobQueue)
        return;

    // The job gets its inputs by capture and does not touch the document on its own thread. The
    // stamp is drawn now, not when the job starts, so a whole read stamped later outranks this one
    // in deliver().
    auto job = std::make_shared<Job>(
        QStringLiteral("Refresh changed files"), 0,
        [document = QPointer<RepositoryDocument>(document), gitModule = document->gitModule(),
         data = document->repositoryData(), base = document->repositoryStatus(), files,
         showIgnoredFiles, stamp = RepositoryDocument::nextStatusStamp()](const std::shared_ptr<JobMonitor>& monitor) {
            PartialRead outcome = read(*gitModule, data, base, files, showIgnoredFiles, monitor);
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [document, outcome = std::move(outcome), files, base, stamp] {
                    // Tested here and not in the job, as the document may be destroyed at any
                    // moment until this block runs.
                    if (document)
                        deliver(document, outcome, files, base, stamp);
                },
                Qt::QueuedConnection);
        });
    jobQueue->schedule(job);
}

RefreshFileStatusCommand::Merged RefreshFileStatusCommand::mergeChangedFiles(const std::vector<ChangedFile>& current,
                                                                             const QStringList& requested,
                                                                             const std::vector<ChangedFile>& fresh,
                                                                             const std::shared_ptr<JobMonitor>& monitor)
{
    // Without a monitor nothing is written, as in the merge that deliver() does.
    auto trace = [&](const QString& text) {
        if (monitor)
            monitor->appendOutput(text + u'\n');
    };
    trace(QStringLiteral("Old:"));
    for (const ChangedFile& file : current)
        trace(traceLine(file));
    trace(QStringLiteral("\nRequested:"));
    for (const QString& path : requested)
        trace(path);
    trace(QStringLiteral("\nResponse:"));
    for (const ChangedFile& file : fresh)
        trace(traceLine(file));
    trace(QStringLiteral("\nRefreshed:"));

    Merged merged;
    merged.changedFiles.reserve(current.size() + fresh.size());
    auto append = [&merged](const ChangedFile& file) {
        auto& files = merged.changedFiles;
        // Counts paths, not entries: a.txt, a.txt, b.txt gives three entries and a count of 2.
        // Only the previous entry is compared, so entries of one path must be adjacent, and the
        // test has to come before push_back changes back().
        const bool samePath = !files.empty() && files.back().path() == file.path();
        files.push_back(file);
        if (!samePath)
            ++merged.changedFilesCount;
    };
    const QSet<QString> requestedPaths(requested.begin(), requested.end());
    // For a current entry without a fresh counterpart. With a.txt and b.txt current, a.txt
    // requested and nothing fresh, a.txt is dropped and b.txt stays, giving a count of 1. Paths
    // are compared whole, so requesting src does not drop src/a.cpp.
    auto keepOrDrop = [&](const ChangedFile& file) {
        if (requestedPaths.contains(file.path()))
            trace(QStringLiteral("- ") + traceLine(file));
        else
            append(file);
    };

    size_t i = 0;
    size_t j = 0;
    while (i < current.size() && j < fresh.size()) {
        const int order = ChangedFile::comparePaths(current[i], fresh[j]);
        if (order < 0) {
            keepOrDrop(current[i++]);
        } else if (order == 0) {
            append(current[i++]);
            ++j;
        } else {
            trace(QStringLiteral("+ ") + traceLine(fresh[j]));
            append(fresh[j++]);
        }
    }
    // At most one of these two loops has work left. Leftover current entries still need the check,
    // since a requested path can sort after the last fresh one.
    for (; i < current.size(); ++i)
        keepOrDrop(current[i]);
    for (; j < fresh.size(); ++j) {
        trace(QStringLiteral("+ ") + traceLine(fresh[j]));
        append(fresh[j]);
    }

    trace(QStringLiteral("\nResult:"));
    for (const ChangedFile& file : merged.changedFiles)
        trace(traceLine(file));
    trace(QStringLiteral("\n# new changed files: ") + QString::number(merged.changedFilesCount));
    return merged;
}

} // namespace krel
