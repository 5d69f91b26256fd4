/*
 * Confirms the deletion of stashes and drops them as one logged job. The constructor picks wording
 * and view by whether there is one stash or several. Submit first has the possible loss assessed,
 * and the drop starts only from the callback of that check. The job then notes the state of the
 * stash list, drops the entries and reports back through the sheet's handle.
 */
#include "Commands/Stash/RemoveStashController.h"

#include "Commands/Stash/StashListWatch.h"
#include "Sheets/Confirmation.h"
#include "Sheets/LossConfirmation.h"
#include "Git/Commands/Stashes/DropStash.h"
#include "Widgets/Views/GitPointView.h"
#include "Widgets/Views/GitPointsView.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace krel {

RemoveStashController::RemoveStashController(GitModulePtr gitModule,
                                             std::vector<std::shared_ptr<const StashRevision>> stashes, QWidget* parent)
    : BranchJobSheet(parent), gitModule_(std::move(gitModule)), stashes_(std::move(stashes))
{
    auto* column = makeColumn(false);
    const bool one = stashes_.size() == 1;
    const QString count = QString::number(stashes_.size());
    sheetHeader = makeTitleLabel(one ? tr("Delete Stash") : tr("Delete Stashes"));
    sheetDescription = new QLabel(one ? tr("Delete stash from your repository")
                                      : tr("Delete stashes from your repository"), contentView());
    stashLabel = new QLabel(one ? tr("Stash:") : tr("Stashes:"), contentView());
    gitPointView = new GitPointView(contentView());
    gitPoints = new GitPointsView(contentView());
    // Both views are created and laid out in either case, and the one not needed is hidden, so the
    // public pointers are set whichever way the sheet opens.
    if (one) {
        gitPointView->setGitPoint(AnyGitPoint(RevisionPtr(stashes_.front())));
        gitPoints->hide();
    } else {
        gitPointView->hide();
        for (const auto& stash : stashes_)
            gitPoints->gitPoints.append(AnyGitPoint(RevisionPtr(stash)));
        gitPoints->reloadData();
        gitPoints->setFixedHeight(82);
    }
    submitButton->setText(one ? QStringLiteral("Delete") : "Delete " + count + " Stashes");
    Confirmation::guard(*this);
    column->addWidget(sheetHeader);
    column->addWidget(sheetDescription);
    column->addWidget(stashLabel);
    column->addWidget(gitPointView);
    column->addWidget(gitPoints);
    column->addStretch(1);
}

void RemoveStashController::submit()
{
    if (longOperationInProgress || stashes_.empty())
        return;
    // The job's name for the log: a single stash is given by its reflog name and full message,
    // several only by number, so three stashes give "Delete 3 stashes".
    const QString name = stashes_.size() == 1 ? "Delete '" + stashes_.front()->reflogName() + " " +
                                                    stashes_.front()->header().message + "'"
                                              : "Delete " + QString::number(stashes_.size()) + " stashes";
    // A stash is no home for commits: those only it reaches go with it.
    git::loss::Step step{.kind = git::loss::StepKind::dropStash};
    // `^1` is the stash commit's first parent, the commit that was checked out when the stash was
    // made. It is listed as released because the stash may be the last thing that still reaches
    // it, for example after its branch was deleted. The stash's own id goes into the separate list
    // of dropped entries.
    for (const auto& stash : stashes_) {
        step.releasedCommits << stash->sha().hexString() + "^1";
        step.droppedStashes << stash->sha().hexString();
    }
    // Named as menus show it.
    const QString what = stashes_.size() == 1
                             ? "'" + StashRevision::displayText(stashes_.front()->header().message) + "'"
                             : QString::number(stashes_.size()) + " stashes";
    // Nothing has been deleted up to this point. The assessment gets the step built above together
    // with the texts for its question, such as "Deleting 3 stashes" and the button "Delete
    // Anyway".
    proceedUnlessLoss(QStringLiteral("Check what the stash holds"),
                      LossConfirmation::assessment(gitModule_, step, {"Deleting " + what, tr("Delete Anyway")}),
                      [this, name] {
                          // The job receives its own copies of the module pointer and the stash
                          // list and does not capture `this`, so it does not depend on the sheet's
                          // lifetime.
                          startJob(name, Job::logged, [module = gitModule_, stashes = stashes_](
                                                          const Handle& sheet, const std::shared_ptr<JobMonitor>& monitor) {
                              sheet.showStatus(QStringLiteral("Deleting..."));
                              // Taken before the first drop, so that endOrRefuse can tell a
                              // refusal that left the list as it was from a drop that already
                              // removed something.
                              const auto unchanged = stashListUnchangedSince(module);
                              sheet.endOrRefuse(*monitor, git::stashes::dropStash(*module, stashes, monitor),
                                                unchanged);
                          });
                      });
}

} // namespace krel
