#include "Merger/ConflictView/ExternalMergeSession.h"

#include "Git/Commands/Merge/Merge.h"
#include "Git/Conflicts/ExternalMergeTool.h"
#include "platform/Log.h"
#include "Jobs/OffInterface.h"
#include "Runs/Environment/PrivateTempDir.h"

#include <QCoreApplication>
#include <QDir>
#include <QSocketNotifier>
#include <QTimer>

#include <csignal>
#include <sys/syscall.h>
#include <unistd.h>

namespace krel {

using krel::ResultError;

namespace {

struct StageCopies {
    QString folder;
    QString local;
    QString remote;
    std::optional<QString> base;
    std::optional<ResultError> error;
};

StageCopies checkoutCopies(const GitModule& gitModule, const QString& path)
{
    StageCopies copies;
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
    if (!folder.isEmpty() && !QDir(folder).removeRecursively())
        logWarning("Cannot remove temporary file '" + folder + "'");
}

} // namespace

void ExternalMergeSession::start(const GitModulePtr& gitModule, const ChangedFile& file, const krel::MergeTool& tool,
                                 Done done)
{
    krel::runOffInterface(
        qApp, [gitModule, file] { return std::make_shared<StageCopies>(checkoutCopies(*gitModule, file.path())); },
        [gitModule, file, tool, done](const std::shared_ptr<StageCopies>& copies) {
            if (copies->error) {
                removeCopies(copies->folder);
                done(*copies->error);
                return;
            }
            const QString output = QDir(gitModule->workTree()).filePath(file.path());
            qint64 pid = 0;
            const auto started = ExternalMergeTool::merge(tool, copies->remote, copies->local, output, copies->base, &pid);
            if (!started.ok()) {
                removeCopies(copies->folder);
                done(started);
                return;
            }
            // Lives until the tool ends, whatever happens to the view that started it.
            (new ExternalMergeSession(copies->folder, pid))->watch();
            done(started);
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
    // The tool is no child of ours (it was started detached): a pid descriptor tells its end.
    pidDescriptor_ = int(::syscall(SYS_pidfd_open, pid_t(pid_), 0));
    if (pidDescriptor_ >= 0) {
        auto* notifier = new QSocketNotifier(pidDescriptor_, QSocketNotifier::Read, this);
        connect(notifier, &QSocketNotifier::activated, this, &ExternalMergeSession::toolEnded);
        return;
    }
    auto* timer = new QTimer(this);
    connect(timer, &QTimer::timeout, this, [this] {
        if (::kill(pid_t(pid_), 0) != 0 && errno == ESRCH)
            toolEnded();
    });
    timer->start(1000);
}

void ExternalMergeSession::toolEnded()
{
    if (folder_.isEmpty())
        return;
    if (pidDescriptor_ >= 0) {
        ::close(pidDescriptor_);
        pidDescriptor_ = -1;
    }
    removeCopies(std::exchange(folder_, QString()));
    emit finished();
    deleteLater();
}

} // namespace krel
