/*
 * Shows which branch goes where on one remote and pushes them together in a single job. The lists
 * come in through the constructor and are not reloaded, so the table, the button text and the
 * refusal are worked out once there. A refusal for one branch blocks the whole push, in both
 * isInputValid and submit.
 */
#include "Commands/Remote/Push/PushMultipleBranchesWindowController.h"

#include "Appearance/RemoteTypeIcon.h"
#include "Appearance/Theme.h"
#include "Commands/CommandSupport.h"
#include "Commands/Remote/PushJobResult.h"
#include "Git/Commands/Remotes/Push.h"
#include "Git/Refs/NewNameCheck.h"
#include "Commands/Remote/Push/RemoteSheetTable.h"

#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>

namespace krel {

PushMultipleBranchesWindowController::PushMultipleBranchesWindowController(
    SheetHost& host, GitModulePtr gitModule, RemotePtr remote,
    std::vector<LocalBranchPtr> localBranches, QList<RemoteBranchPtr> allRemoteBranches, QWidget* parent)
    : RemoteSheet(host, parent), gitModule_(std::move(gitModule)), remote_(std::move(remote)),
      localBranches_(std::move(localBranches)), allRemoteBranches_(std::move(allRemoteBranches))
{
    setWindowTitle(tr("Push Branches"));
    QFormLayout* form = makeForm();
    const QString count = QString::number(localBranches_.size());
    sheetHeader = new QLabel(QStringLiteral("Push"), contentView());
    QFont bold = sheetHeader->font();
    bold.setBold(true);
    sheetHeader->setFont(bold);
    sheetDescription = new QLabel("Push " + count + " branches to remote repository", contentView());
    tableView = makeRemoteSheetTable(contentView(), 2);
    // The rows have to exist before the items are set, as the table ignores an item for a row
    // beyond its count.
    tableView->setRowCount(int(localBranches_.size()));
    // The remote is used without a null check here and below, so the caller has to pass one.
    const QIcon remoteIcon = Theme::image(iconName(remote_->repositoryUrl().remoteType()));
    for (size_t row = 0; row < localBranches_.size(); ++row) {
        tableView->setItem(int(row), 0, new QTableWidgetItem(branchIcon(), localBranches_[row]->name()));
        tableView->setItem(int(row), 1, new QTableWidgetItem(remoteIcon, destinationTitle(*localBranches_[row])));
    }
    tableView->resizeColumnToContents(0);
    form->addRow(sheetHeader);
    form->addRow(sheetDescription);
    form->addRow(tableView);
    submitButton->setText("Push " + count + " Branches");
    QStringList remoteBranches;
    for (const RemoteBranchPtr& branch : allRemoteBranches_)
        remoteBranches.append(branch->fullReference());
    // The first problem found is kept and shown; once it is set, later branches are no longer
    // checked. Each branch is checked against the remote's branches as loaded, under the full name
    // it would get there.
    for (const LocalBranchPtr& branch : localBranches_)
        if (!refusal_)
            refusal_ = pushDestinationProblem(remote_->name(), "refs/heads/" + branch->name(), remoteBranches);
    if (refusal_)
        setStatus(SheetStatus::error, *refusal_);
    // Nothing to read first: it can be submitted at once.
    markLoaded();
}

QString PushMultipleBranchesWindowController::destinationTitle(const LocalBranch& branch) const
{
    // The push goes to the branch of the same name on this remote, whatever the branch tracks.
    const QString destination = "refs/remotes/" + remote_->name() + "/" + branch.name();
    // For "main" on origin this looks for refs/remotes/origin/main: found, the title is
    // "origin/main", otherwise "origin/main (new)". The whole reference is compared, so a "main"
    // on another remote does not count.
    const bool exists = std::any_of(allRemoteBranches_.begin(), allRemoteBranches_.end(),
                                    [&](const RemoteBranchPtr& b) { return b->fullReference() == destination; });
    return remote_->name() + "/" + branch.name() + (exists ? QString() : QStringLiteral(" (new)"));
}

bool PushMultipleBranchesWindowController::isInputValid() const
{
    // Nothing in the sheet can be edited, so the answer found in the constructor holds for as long
    // as it is open.
    return !refusal_;
}

void PushMultipleBranchesWindowController::submit()
{
    if (refusal_)
        return;
    // The branches are copied as values, so the job works on them as they were at submit and needs
    // none of the sheet's lists.
    QList<LocalBranch> branches;
    for (const LocalBranchPtr& branch : localBranches_)
        branches.append(*branch);
    const QString name = "Push " + QString::number(branches.size()) + " branches to " + remote_->name();
    // The job captures the module, remote and branches but not the sheet, which may be closed
    // while the push is still running. The outcome goes to the same kind of completion as a push
    // of one branch.
    runWhileShown(gitModule_,
                  {name,
                   [module = gitModule_, remote = remote_, branches](const std::shared_ptr<JobMonitor>& monitor) {
                       return git::remotes::pushBranches(*module, *remote, branches, monitor);
                   },
                   PushJobResult::pushCompletion(remote_), Job::foreground | Job::sendsToRemote});
}

} // namespace krel
