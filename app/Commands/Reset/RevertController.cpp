/*
 * Builds the revert sheet and runs the revert as a foreground job. Submitting copies the user's
 * choices into a job value; that value does the git work and reports through the sheet's handle,
 * so the running job reads neither the widgets nor the controller.
 */
#include "Commands/Reset/RevertController.h"

#include "Git/Commands/Sequencer/Sequencer.h"
#include "Sheets/OnDisk/RepositoryUnchanged.h"
#include "Widgets/Views/GitPointView.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace krel {

namespace {

struct RevertJob {
    GitModulePtr gitModule;
    Sha sha;
    bool commit = true;
    // Git refuses to revert a merge commit without a mainline parent, so the choice travels with
    // the job.
    std::optional<int> mainline;
    SubmodulesToUpdate submodules;

    void run(const BranchJobSheet::Handle& sheet, const std::shared_ptr<JobMonitor>& monitor) const
    {
        // Taken before the revert: taken afterwards, it would start from a repository already
        // changed.
        const auto unchanged = repositoryUnchangedSince(gitModule);
        sheet.showStatus(QStringLiteral("Reverting commit…"));
        const auto reverted = git::sequencer::revert(*gitModule, sha, commit, mainline, monitor);
        BranchJobSheet::finishOperation(sheet, *gitModule, reverted, submodules, monitor, unchanged);
    }
};

} // namespace

RevertController::RevertController(GitModulePtr gitModule, RevisionPtr revision, std::vector<Sha> revisionParents,
                                   SubmodulesToUpdate submodulesToUpdate, QWidget* parent)
    : MergeParentSheet(std::move(gitModule), std::move(revisionParents), parent), revision_(std::move(revision)),
      submodulesToUpdate_(std::move(submodulesToUpdate))
{
    QVBoxLayout* column = makeColumn(false);
    submitButton->setText(tr("Revert"));
    column->addWidget(makeTitleLabel(tr("Revert Commit")));
    gitPointView = new GitPointView(contentView());
    column->addWidget(gitPointView);
    addParentRow(column);
    commitChangesCheckbox = new QCheckBox(tr("Commit the revert"), contentView());
    commitChangesCheckbox->setChecked(true);
    column->addWidget(commitChangesCheckbox);
    column->addStretch(1);

    resize(584, 175);
    gitPointView->setGitPoint(AnyGitPoint(revision_));
    updateSubmitButton();
}

void RevertController::parentRowShown()
{
    // 25 more than the constructor's height of 175, which leaves no room for the parent row.
    resize(584, 200);
}

void RevertController::submit()
{
    // A second submit while the job runs would start another revert of the same commit.
    if (longOperationInProgress || !isInputValid())
        return;
    const RevertJob job{gitModule_, revision_->sha(), commitChangesCheckbox->isChecked(), mainline(),
                        submodulesToUpdate_};
    // The job's title carries the first seven digits of the id; git itself gets the full one.
    startJob("Revert commit '" + revision_->sha().hexString().left(7) + "'",
             Job::foreground,
             [job](const Handle& sheet, const std::shared_ptr<JobMonitor>& monitor) { job.run(sheet, monitor); });
}

} // namespace krel
