/*
 * Runs an external merge tool on copies of a file's conflict stages and cleans up after it.
 * start() makes the copies on a worker, then launches the tool on the interface thread and creates
 * a session only if that worked. The session waits for the process to exit; after a failure it
 * first restores the working file on a worker. Both ways end in toolEnded(), which removes the
 * copies, reports the outcome and deletes the session.
 */
#include "Merger/ConflictView/ExternalMergeSession.h"

#include "Git/Commands/Merge/Merge.h"
#include "Git/Conflicts/ExternalMergeTool.h"
#include "platform/Log.h"
#include "Jobs/OffInterface.h"
#include "Runs/Environment/PrivateTempDir.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

namespace krel {

using krel::ResultError;

namespace {

// Carries the result of checkoutCopies() from the worker to the interface thread. With an error
// set, the folder may already exist and hold some copies, so it still has to be removed.
struct StageCopies {
    QString folder;
    QString local;
    QString remote;
    std::optional<QString> base;
    // The working file as the tool found it, put back when the tool fails.
    QByteArray working;
    std::optional<ResultError> error;
};

StageCopies checkoutCopies(const GitModule& gitModule, const QString& path)
{
    StageCopies copies;
    QFile working(QDir(gitModule.workTree()).filePath(path));
    if (!working.open(QIODevice::ReadOnly)) {
        copies.error = ResultError(ResultError::Kind::generic,
                                   "Cannot read '" + path + "': " + working.errorString());
        return copies;
    }
    // Read before the tool starts, as this is the only content putBack() can restore.
    copies.working = working.readAll();
    copies.folder = krel::PrivateTempDir::uniqueFolder();
    if (copies.folder.isEmpty()) {
        copies.error = ResultError(ResultError::Kind::generic, QStringLiteral("Cannot create a temporary folder."));
        return copies;
    }
    const auto local = git::merge::checkoutSide(gitModule, path, UnmergedFileVersionType::local, copies.folder);
    if (!local.ok()) {
        logError("Cannot checkout local version of file");
        copies.error = local.error();
        return copies;
    }
    copies.local = local.value();
    const auto remote = git::merge::checkoutSide(gitModule, path, UnmergedFileVersionType::remote, copies.folder);
    if (!remote.ok()) {
        logError("Cannot checkout remote version of file");
        copies.error = remote.error();
        return copies;
    }
    copies.remote = remote.value();
    // A file added on both sides has no base.
    const auto base = git::merge::checkoutSide(gitModule, path, UnmergedFileVersionType::base, copies.folder);
    if (base.ok())
        copies.base = base.value();
    return copies;
}

void removeCopies(const QString& folder)
{
    logInfo("Remove temporary merge files.");
    // The empty check matters: QDir takes an empty path for the current directory, which would
    // then be deleted. The folder is empty when reading the working file or creating the folder
    // failed.
    if (!folder.isEmpty() && !QDir(folder).removeRecursively())
        logWarning("Cannot remove temporary file '" + folder + "'");
}

// What the tool left is replaced by the file as it was; a file it did not change is not touched.
std::optional<QString> putBack(const QString& output, const QByteArray& working)
{
    QFile file(output);
    // Comparing first leaves the file's modification time alone when the tool wrote nothing.
    if (file.open(QIODevice::ReadOnly) && file.readAll() == working)
        return std::nullopt;
    file.close();
    // WriteOnly also creates the file again if the tool deleted it. The flush brings out errors of
    // buffered writes, such as a full disk, before success is reported.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(working) != working.size() ||
        !file.flush())
        return file.errorString();
    return std::nullopt;
}

} // namespace

void ExternalMergeSession::start(const GitModulePtr& gitModule, const ChangedFile& file, const krel::MergeTool& tool,
                                 Done started, Done ended)
{
    // The application is the context, so closing the view that asked does not drop the delivery
    // and leave the copies behind. The callbacks therefore may run after that view is gone and
    // must allow for it.
    krel::runOffInterface(
        qApp, [gitModule, file] { return std::make_shared<StageCopies>(checkoutCopies(*gitModule, file.path())); },
        [gitModule, file, tool, started, ended](const std::shared_ptr<StageCopies>& copies) {
            if (copies->error) {
                removeCopies(copies->folder);
                started(*copies->error);
                return;
            }
            const QString output = QDir(gitModule->workTree()).filePath(file.path());
            qint64 pid = 0;
            const auto outcome = ExternalMergeTool::merge(tool, copies->remote, copies->local, output, copies->base, &pid);
            if (!outcome.ok()) {
                removeCopies(copies->folder);
                started(outcome);
                return;
            }
            // Lives until the tool ends, whatever happens to the view that started it.
            auto* session = new ExternalMergeSession(copies->folder, pid);
            // The fields are set before watch(), since toolExited() and toolEnded() read them.
            session->path_ = file.path();
            session->output_ = output;
            session->working_ = copies->working;
            session->ended_ = ended;
            // Watching begins before the caller hears of the start, so the session is complete
            // when `started` runs.
            session->watch();
            started(outcome);
        });
}

ExternalMergeSession::ExternalMergeSession(QString folder, qint64 pid)
    : QObject(qApp)
    , folder_(std::move(folder))
    , pid_(pid)
{
}

void ExternalMergeSession::watch()
{
    // Being a child of the session, the watcher goes when the session is deleted.
    auto* child = new DetachedChild(pid_, this);
    connect(child, &DetachedChild::ended, this, &ExternalMergeSession::toolExited);
}

void ExternalMergeSession::toolExited(const DetachedChild::Exit& exit)
{
    if (exit.succeeded()) {
        toolEnded(std::monostate());
        return;
    }
    logError("The merge tool for '" + path_ + "' " + exit.description());
    // The session itself is the context here: `this` is used in the delivery only if it still
    // exists. The worker gets its own copies of the path and content and does not touch the
    // session.
    krel::runOffInterface(
        this, [output = output_, working = working_] { return putBack(output, working); },
        [this, exit](const std::optional<QString>& notPutBack) {
            const QString ended = "The merge tool " + exit.description();
            toolEnded(ResultError(ResultError::Kind::generic,
                                  notPutBack ? ended + ", and '" + path_ + "' could not be put back as it was: " +
                                                   *notPutBack
                                             : ended + ". '" + path_ + "' is as it was, still conflicted."));
        });
}

void ExternalMergeSession::toolEnded(const krel::GitResult<std::monostate>& outcome)
{
    // The exchange leaves folder() empty, so callbacks and listeners on finished() see no path to
    // a removed folder.
    removeCopies(std::exchange(folder_, QString()));
    if (ended_)
        ended_(outcome);
    emit finished();
    // Deferred because this can run inside the ended() signal of the child watcher, which a direct
    // delete would destroy while it is still emitting.
    deleteLater();
}

} // namespace krel
