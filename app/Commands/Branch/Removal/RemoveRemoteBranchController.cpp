/*
 * Builds the sheet for deleting branches on their remotes and runs the deletion as a job. The
 * constructor shows one branch in a single view and any other number in a list. On submit,
 * branches whose remote is still configured are copied into a DeleteRemoteBranchesJob, and the job
 * starts only from the continuation given to proceedUnlessLoss. The job handles the branches one
 * after another, clears the upstream of a tracking local branch, and finally removes what was
 * deleted from the settings.
 */
#include "Commands/Branch/Removal/RemoveRemoteBranchController.h"

#include "Sheets/Confirmation.h"
#include "Git/Commands/Branches/Branches.h"
#include "Git/Commands/Remotes/Remotes.h"
#include "Sheets/OnDisk/RepositoryUnchanged.h"
#include "Widgets/Views/GitPointView.h"
#include "Widgets/Views/GitPointsView.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace krel {

namespace {

// A self-contained copy of the work to do, so run needs nothing from the sheet's fields.
struct DeleteRemoteBranchesJob {
    GitModulePtr gitModule;
    std::vector<std::shared_ptr<const RemoteBranch>> branches; // those whose remote is configured
    std::vector<std::shared_ptr<const LocalBranch>> localBranches;

    // The first error ends the loop. If the second of three branches fails, the first stays
    // deleted and is forgotten in the settings, the third is not attempted, and the result is a
    // failure.
    KrelSheetResult run(const BranchJobSheet::Handle& sheet, const std::shared_ptr<JobMonitor>& monitor) const
    {
        sheet.showStatus(QStringLiteral("Deleting…"));
        QStringList gone;
        std::optional<ResultError> failure;
        for (const auto& branch : branches) {
            if (const auto deleted = git::remotes::deleteBranch(*gitModule, *branch, monitor); !deleted.ok()) {
                failure = deleted.error();
                break;
            }
            // Recorded before the upstream is cleared: the branch is already deleted, so its
            // reference must be forgotten even if that next step fails.
            gone.append(branch->fullReference());
            const auto tracking = std::find_if(localBranches.begin(), localBranches.end(), [&](const auto& local) {
                // A local branch without an upstream never matches, because an empty optional is
                // unequal to any value.
                return local->upstreamFullReference() == branch->fullReference();
            });
            if (tracking == localBranches.end())
                continue;
            const auto unset = git::branches::unsetUpstream(*gitModule, (*tracking)->name(), monitor);
            if (!unset.ok()) {
                failure = unset.error();
                break;
            }
        }
        // What was deleted leaves the settings even when a later branch failed.
        BranchJobSheet::forgetReferences(gitModule, gone);
        return failure ? KrelSheetResult::failure(*failure) : KrelSheetResult::success();
    }
};

} // namespace

RemoveRemoteBranchController::RemoveRemoteBranchController(GitModulePtr gitModule,
                                                           std::vector<std::shared_ptr<const RemoteBranch>> branches,
                                                           std::vector<std::shared_ptr<const Remote>> remotes,
                                                           std::vector<std::shared_ptr<const LocalBranch>> localBranches,
                                                           QWidget* parent)
    : BranchJobSheet(parent), gitModule_(std::move(gitModule)), branches_(std::move(branches)),
      remotes_(std::move(remotes)), localBranches_(std::move(localBranches))
{
    QVBoxLayout* column = makeColumn(false);
    // An empty list counts as "not one", which keeps front() from being called on it further down.
    const bool one = branches_.size() == 1;
    sheetHeader = makeTitleLabel(one ? tr("Delete Branch") : tr("Delete Branches"));
    sheetDescription = new QLabel(one ? tr("Delete branch from remote repository") : tr("Delete branches from remote repository"),
                                  contentView());
    sheetTitle = new QLabel(one ? tr("Branch:") : tr("Branches:"), contentView());
    gitPointView = new GitPointView(contentView());
    gitPointsView = new GitPointsView(contentView());
    column->addWidget(sheetHeader);
    column->addWidget(sheetDescription);
    column->addWidget(sheetTitle);
    column->addWidget(gitPointView);
    column->addWidget(gitPointsView);
    column->addStretch(1);
    gitPointView->setVisible(one);
    gitPointsView->setVisible(!one);
    if (one) {
        gitPointView->setFixedHeight(27);
        gitPointView->setGitPoint(AnyGitPoint(std::static_pointer_cast<const GitPoint>(branches_.front())));
        submitButton->setText(tr("Delete"));
    } else {
        gitPointsView->setFixedHeight(82);
        for (const auto& branch : branches_)
            gitPointsView->gitPoints.append(AnyGitPoint(std::static_pointer_cast<const GitPoint>(branch)));
        // The list view is told to reload after its points have been appended directly to its
        // public container.
        gitPointsView->reloadData();
        submitButton->setText("Delete " + QString::number(branches_.size()) + " Branches");
    }
    Confirmation::guard(*this);
}

void RemoveRemoteBranchController::submit()
{
    // Keeps a repeated submit from starting a second job while the first is still running.
    if (longOperationInProgress)
        return;
    DeleteRemoteBranchesJob job{gitModule_, {}, localBranches_};
    for (const auto& branch : branches_) {
        // A remote that is not configured any more has nothing to push to.
        if (std::any_of(remotes_.begin(), remotes_.end(), [&](const auto& remote) { return remote->name() == branch->remote(); }))
            job.branches.push_back(branch);
    }
    const QString name = branches_.size() == 1 ? "Delete " + branches_.front()->name()
                                               : "Delete " + QString::number(branches_.size()) + " remote branches";
    QStringList references;
    // Built from the filtered list, so the loss assessment covers the branches the job will delete
    // and not those left out above.
    for (const auto& branch : job.branches)
        references.append(branch->fullReference());
    const QString what = branches_.size() == 1 ? "'" + branches_.front()->name() + "'" : QStringLiteral("these branches");
    // A commit only the remote branch holds exists nowhere else once the server drops it.
    proceedUnlessLoss(QStringLiteral("Count unmerged commits"),
                      LossConfirmation::assessment(gitModule_, {.kind = git::loss::StepKind::deleteRemoteBranch,
                                                                .takenReferences = references},
                                                   {"Deleting " + what, tr("Delete Anyway")}),
                      [this, job, name] {
                          // Besides being logged, this job is flagged as sending to a remote. It
                          // is captured by value and so keeps its own list of branches.
                          startJob(name, Job::logged | Job::sendsToRemote, [job](const Handle& sheet, const std::shared_ptr<JobMonitor>& monitor) {
                              // Has to be created before run changes the repository. Written
                              // inside the call below, it could be evaluated after run, as
                              // argument order is not fixed.
                              const auto unchanged = repositoryUnchangedSince(job.gitModule);
                              sheet.endOrRefuse(*monitor, job.run(sheet, monitor), unchanged);
                          });
                      });
}

} // namespace krel
