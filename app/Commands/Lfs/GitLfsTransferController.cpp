/*
 * Runs one form for two LFS downloads, with the kind fixed at construction choosing both the
 * wording and the Git call. The remote list and its pop-up are filled together, and validation and
 * submit both look the choice up in that pair. Submitting passes the work to the tab's job queue
 * and ends the sheet.
 */
#include "Commands/Lfs/GitLfsTransferController.h"

#include "Git/Commands/Lfs/LfsTransfers.h"
#include "Commands/Lfs/LfsJobs.h"
#include "Jobs/Job.h"
#include "RepositoryTab/RepositoryDocument.h"
#include "Sheets/Tabs/SheetHost.h"

#include <QComboBox>
#include <QFormLayout>
#include <QPushButton>

namespace krel {

// The host must have a document here; the pull and fetch commands check that before creating the
// sheet.
GitLfsTransferController::GitLfsTransferController(Kind kind, SheetHost& host, QWidget* parent)
    : RemoteSheet(host, parent), kind_(kind), gitModule_(host.repositoryDocument()->gitModule())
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
    const bool pull = kind_ == Kind::pull;
    const QString name = (pull ? QStringLiteral("LFS Pull ") : QStringLiteral("LFS Fetch ")) + remote;
    // Captures plain values and not the sheet, which ends while the job may still be running.
    const auto work = [pull, remote](const GitModulePtr& module, const std::shared_ptr<JobMonitor>& monitor) {
        return pull ? git::lfs::pull(*module, remote, monitor) : git::lfs::fetch(*module, remote, monitor);
    };
    // With the host gone there is nowhere to run the job, so null is passed on instead.
    endScheduled(host_ ? LfsJobs::schedule(*host_.get(), name, work, Job::foreground | Job::fetchesFromRemote) : nullptr,
                 name);
}

} // namespace krel
