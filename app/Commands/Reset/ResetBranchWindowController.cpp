/*
 * Shows the sheet that moves the current branch, or a detached HEAD, to a revision in one of three
 * modes. Choosing a mode drives `showDiscardedFiles`, which lists what a hard reset would throw
 * away. `submit` copies the choice into a `ResetJob`, has the loss described by `step` checked
 * first, and starts the job only when that lets it proceed. The rows of the pop-up, `resetModes`
 * and `git::branches::ResetMode` share one order and have to be changed together.
 */
#include "Commands/Reset/ResetBranchWindowController.h"

#include "Sheets/Confirmation.h"
#include "Sheets/LossConfirmation.h"
#include "Git/Commands/Branches/Branches.h"
#include "Git/Refs/SymbolicReference.h"
#include "Sheets/OnDisk/RepositoryUnchanged.h"
#include "Widgets/Views/GitPointView.h"

#include <QComboBox>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <array>

namespace krel {

namespace {

// In the order of `git::branches::ResetMode`.
struct ResetModeItem {
    const char* word;
    Qt::Key key;
};
// The index is the mode: entry 2, "hard", is `hardReset`. The word goes into the job's title and
// the key selects the row.
constexpr std::array<ResetModeItem, 3> resetModes{{{"soft", Qt::Key_S}, {"mixed", Qt::Key_M}, {"hard", Qt::Key_H}}};
constexpr int hardReset = 2;

// Holds copies of all it needs, so that the running job does not read the sheet's members.
struct ResetJob {
    GitModulePtr gitModule;
    Sha sha;
    // Mixed, the row the pop-up starts with.
    int mode = 1;
    SubmodulesToUpdate submodules;

    void run(const BranchJobSheet::Handle& sheet, const std::shared_ptr<JobMonitor>& monitor) const
    {
        // Taken before git runs, because it stands for the repository as it was before the reset.
        const auto unchanged = repositoryUnchangedSince(gitModule);
        sheet.showStatus(QStringLiteral("Resetting current branch…"));
        const auto reset = git::branches::reset(*gitModule, git::branches::ResetMode(mode), sha, monitor);
        if (reset.ok())
            monitor->update(100, "Reset to '" + sha.hexString().left(7) + "'", JobMonitorState::succeeded);
        else
            monitor->fail(QStringLiteral("Reset failed"));
        // Only a hard reset changes what the submodules should be at.
        BranchJobSheet::finishOperation(sheet, *gitModule, reset, mode == hardReset ? submodules : SubmodulesToUpdate(),
                                               monitor, unchanged);
    }
};

} // namespace

ResetBranchWindowController::ResetBranchWindowController(GitModulePtr gitModule,
                                                         std::shared_ptr<const LocalBranch> activeLocalBranch,
                                                         RevisionPtr revision, SubmodulesToUpdate submodulesToUpdate,
                                                         QWidget* parent)
    : BranchJobSheet(parent), gitModule_(std::move(gitModule)), activeLocalBranch_(std::move(activeLocalBranch)),
      revision_(std::move(revision)), submodulesToUpdate_(std::move(submodulesToUpdate))
{
    QVBoxLayout* column = makeColumn(true);
    titleTextField = makeTitleLabel({});
    descriptionTextField = new QLabel(contentView());
    column->addWidget(titleTextField);
    column->addWidget(descriptionTextField);
    auto* form = new QFormLayout;
    branchGitPointView = new GitPointView(contentView());
    revisionGitPointView = new GitPointView(contentView());
    resetTypePopUpButton = new QComboBox(contentView());
    // Row n must be mode n: `submit` passes the row's index on as the mode, and the letter keys
    // select rows by it.
    resetTypePopUpButton->addItems({tr("Soft - keep all changes staged"), tr("Mixed - keep changes in the working copy"),
                                    tr("Hard - discard all changes")});
    form->addRow(tr("Reset:"), branchGitPointView);
    form->addRow(tr("To:"), revisionGitPointView);
    form->addRow(tr("Mode:"), resetTypePopUpButton);
    column->addLayout(form);
    // What a hard reset throws away is seen before choosing it.
    discardedFilesLabel = new QLabel(contentView());
    discardedFilesLabel->setObjectName(QStringLiteral("discardedFiles"));
    discardedFilesLabel->setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);
    discardedFilesLabel->hide();
    column->addWidget(discardedFilesLabel);
    column->addStretch(1);

    // Without an active branch HEAD is detached; the sheet then speaks of HEAD and shows a
    // symbolic reference in the branch's place.
    if (activeLocalBranch_) {
        titleTextField->setText(tr("Reset Current Branch to Revision"));
        descriptionTextField->setText("Move the '" + activeLocalBranch_->name() + "' branch head to the selected revision");
        branchGitPointView->setGitPoint(AnyGitPoint(std::static_pointer_cast<const GitPoint>(activeLocalBranch_)));
    } else {
        titleTextField->setText(tr("Reset HEAD to Revision"));
        descriptionTextField->setText(tr("Move HEAD to the selected revision"));
        branchGitPointView->setGitPoint(AnyGitPoint(std::shared_ptr<const GitPoint>(
            std::make_shared<const SymbolicReference>(QStringLiteral("HEAD"), QStringLiteral("HEAD")))));
    }
    // Set before the signal is connected below, so opening the sheet does not start a search for
    // discarded files.
    resetTypePopUpButton->setCurrentIndex(1);
    submitButton->setText(tr("Reset"));
    Confirmation::guard(*this);
    revisionGitPointView->setGitPoint(AnyGitPoint(revision_));
    // The pop-up would take the letters for its own search.
    resetTypePopUpButton->installEventFilter(this);
    connect(resetTypePopUpButton, &QComboBox::currentIndexChanged, this, &ResetBranchWindowController::showDiscardedFiles);
}

// Selects the mode whose letter was pressed and tells the caller whether the key was used. H
// selects row 2, and a change of row sets off `showDiscardedFiles`. Ctrl+H or Shift+H is not
// taken; the keypad flag alone is ignored.
bool ResetBranchWindowController::chooseMode(const QKeyEvent& event)
{
    for (size_t mode = 0; mode < resetModes.size(); ++mode) {
        if (event.key() != resetModes[mode].key || (event.modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
            continue;
        resetTypePopUpButton->setCurrentIndex(int(mode));
        return true;
    }
    return false;
}

void ResetBranchWindowController::keyPressEvent(QKeyEvent* event)
{
    // During a job the letters go to the base class, so the row shown remains the mode that is
    // running.
    if (!longOperationInProgress && chooseMode(*event))
        return;
    BranchJobSheet::keyPressEvent(event);
}

bool ResetBranchWindowController::eventFilter(QObject* watched, QEvent* event)
{
    // The filter sees the key before the pop-up does, and returning true keeps it from getting
    // there. The event type has to be tested before the cast to a key event; keys that choose no
    // mode, such as the arrows, go on as usual.
    if (watched == resetTypePopUpButton && event->type() == QEvent::KeyPress && !longOperationInProgress &&
        chooseMode(static_cast<const QKeyEvent&>(*event)))
        return true;
    return BranchJobSheet::eventFilter(watched, event);
}

void ResetBranchWindowController::submit()
{
    const int mode = resetTypePopUpButton->currentIndex();
    // The index is -1 when no row is selected, and `resetModes` must not be read with it.
    if (longOperationInProgress || mode < 0 || mode >= int(resetModes.size()))
        return;
    const QString name = activeLocalBranch_ ? activeLocalBranch_->name() : QStringLiteral("HEAD");
    // The mode is fixed here, so the loss check and the job work with the same one even if the
    // pop-up changes in between.
    const ResetJob job{gitModule_, revision_->sha(), mode, submodulesToUpdate_};
    const auto reset = [this, job, name] {
        startJob("Reset '" + name + "' (" + QLatin1String(resetModes[size_t(job.mode)].word) + ")",
                 Job::foreground,
                 [job](const Handle& sheet, const std::shared_ptr<JobMonitor>& monitor) { job.run(sheet, monitor); });
    };
    const bool hard = mode == hardReset;
    // Soft and mixed resets are checked as well: they keep the files, but moving the branch back
    // can leave commits that nothing else reaches.
    proceedUnlessLoss(QStringLiteral("Check what the reset loses"),
                      LossConfirmation::assessment(gitModule_, step(hard),
                                                   {"Resetting '" + name + "'",
                                                    hard ? tr("Reset and Discard Changes") : tr("Reset Anyway"),
                                                    tr("A hard reset throws your uncommitted changes away.")}),
                      reset);
}

// Describes the reset to the loss check. On branch `main` the reference given up is
// `refs/heads/main` and the new tip is the selected commit; on a detached HEAD there is no branch
// to name, so the commit at HEAD is what is released.
git::loss::Step ResetBranchWindowController::step(bool hard) const
{
    git::loss::Step step{.kind = git::loss::StepKind::reset, .newTips = {revision_->sha().hexString()}};
    if (activeLocalBranch_)
        step.takenReferences = {activeLocalBranch_->fullReference()};
    else
        step.releasedCommits = {QStringLiteral("HEAD")};
    // Only a hard reset rewrites the working copy; in the other modes uncommitted changes are not
    // at stake.
    if (hard) {
        step.discardsUncommitted = true;
        step.workTreeBecomes = revision_->sha();
    }
    return step;
}

// Runs at each change of row, and searches only for a hard reset; for the other modes it just
// hides the label.
void ResetBranchWindowController::showDiscardedFiles()
{
    const bool hard = resetTypePopUpButton->currentIndex() == hardReset;
    discardedFilesLabel->setVisible(hard);
    if (!hard)
        return;
    discardedFilesLabel->setText(tr("Looking for uncommitted changes…"));
    // The work comes in two parts: the outer function asks git and touches no widget, and the
    // function it returns fills the label. The step is made up front, so the search does not read
    // the sheet's members.
    runInBackground(QStringLiteral("Look for uncommitted changes"),
                    [this, module = gitModule_, step = step(true)](const std::shared_ptr<JobMonitor>&) -> std::function<void()> {
                        // Shared, because a `std::function` must be copyable; its copies then
                        // refer to one result.
                        auto loss = std::make_shared<GitResult<git::loss::Loss>>(git::loss::of(*module, step));
                        return [this, loss] {
                            if (!loss->ok()) {
                                // A failed search is told in the label and does not block the
                                // reset, since `submit` makes a check of its own.
                                discardedFilesLabel->setText(loss->error().description());
                                return;
                            }
                            const QString files = LossConfirmation::describe(loss->value().changedFiles, {},
                                                                             loss->value().overwrittenFiles);
                            discardedFilesLabel->setText(files.isEmpty() ? tr("No uncommitted changes are lost.") : files);
                            // The list may need more lines than the waiting text, so the height
                            // follows the contents while the width stays.
                            resize(width(), sizeHint().height());
                        };
                    });
}

} // namespace krel
