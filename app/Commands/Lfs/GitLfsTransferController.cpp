#include "Commands/Lfs/GitLfsTransferController.h"

#include "Git/Commands/Lfs/LfsTransfers.h"
#include "Jobs/Job.h"
#include "Jobs/JobQueue.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFormLayout>
#include <QPushButton>

namespace krel {

GitLfsTransferController::GitLfsTransferController(Kind kind, GitModulePtr gitModule, QWidget* parent)
    : RemoteSheet(parent), kind_(kind), gitModule_(std::move(gitModule))
{
    setWindowTitle(kind_ == Kind::pull ? tr("LFS Pull") : tr("LFS Fetch"));
    QFormLayout* form = makeForm();
    remotesPopUpButton = new QComboBox(contentView());
    form->addRow(kind_ == Kind::pull ? tr("Pull LFS files from:") : tr("Fetch LFS files from:"), remotesPopUpButton);
    submitButton->setText(kind_ == Kind::pull ? tr("Pull") : tr("Fetch"));
    refresh(false);
}

void GitLfsTransferController::refresh(bool keepInput)
{
    refillRemotes(remotesPopUpButton, gitModule_, remotes_, keepInput, nullptr);
}

bool GitLfsTransferController::isInputValid() const
{
    return chosenRemote(remotesPopUpButton, remotes_) != nullptr;
}

void GitLfsTransferController::submit()
{
    const RemotePtr chosen = chosenRemote(remotesPopUpButton, remotes_);
    if (!chosen)
        return;
    const QString remote = chosen->name();
    const QString name = (kind_ == Kind::pull ? QStringLiteral("LFS Pull ") : QStringLiteral("LFS Fetch ")) + remote;
    const std::shared_ptr<JobQueue> queue = jobQueue();
    if (!queue) {
        endScheduled(nullptr, name);
        return;
    }
    QPointer<GitLfsTransferController> self(this);
    queue->schedule(std::make_shared<Job>(
        name, Job::foreground | Job::fetchesFromRemote,
        [self, kind = kind_, module = gitModule_, remote](const std::shared_ptr<JobMonitor>& monitor) {
            auto outcome = std::make_shared<GitResult<std::monostate>>(
                kind == Kind::pull ? git::lfs::pull(*module, remote, monitor)
                                   : git::lfs::fetch(*module, remote, monitor));
            QMetaObject::invokeMethod(QCoreApplication::instance(), [self, outcome] {
                // A sheet the user cancelled meanwhile drops the outcome.
                if (!self)
                    return;
                self->result =
                    outcome->ok() ? KrelSheetResult::success() : KrelSheetResult::failure(outcome->error());
                self->endSheet();
            }, Qt::QueuedConnection);
        }));
}

} // namespace krel
