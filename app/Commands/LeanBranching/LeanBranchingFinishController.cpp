/*
 * Finishes the current branch by bringing the local main branch up to its upstream, checking it
 * out and merging the current branch into it. The constructor looks up the branches and has
 * openingProblem compare them off the GUI thread; its answer sets `inStep_`, which decides whether
 * the sheet can be submitted. submit copies the branches and settings into a FinishJob, whose run
 * checks the counts once more before it changes anything. Each later step relies on the one
 * before, so a failure in the fast-forward or the checkout ends the run.
 */
#include "Commands/LeanBranching/LeanBranchingFinishController.h"

#include "Git/Commands/Checkout/Checkout.h"
#include "Git/Commands/Merge/Merge.h"
#include "Git/Commands/Remotes/Remotes.h"
#include "Git/Remotes/BehindAhead.h"
#include "Git/Remotes/LeanBranching.h"
#include "Git/Repository/ModuleRun.h"
#include "Jobs/OffInterface.h"
#include "Widgets/Views/GitPointView.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace krel {

// branches() hands this out only with all three set, so its users needn't test for null.
struct LeanBranchingFinishController::Branches {
    std::shared_ptr<const LocalBranch> localMain;
    std::shared_ptr<const RemoteBranch> mainUpstream;
    std::shared_ptr<const LocalBranch> current;
};

namespace {

using Counts = std::pair<int, int>; // (ahead, behind) of the first against the second

// Being only ahead (3, 0) or only behind (0, 2) is no divergence, as a fast-forward can still join
// the two; (1, 1) is one.
bool diverged(const Counts& counts) { return counts.first > 0 && counts.second > 0; }

// Holds its own copies of what it needs, so that run works without touching the controller.
struct FinishJob {
    GitModulePtr gitModule;
    std::shared_ptr<const LocalBranch> localMain;
    std::shared_ptr<const RemoteBranch> mainUpstream;
    std::shared_ptr<const LocalBranch> current;
    SubmodulesToUpdate submodules;
    bool noFastForward = false;

    // Submit's own check, against the repository as it is now: the problem's text, or nothing.
    std::optional<QString> outOfStep(Counts& mainCounts, Counts& currentCounts) const
    {
        const auto main = behindAhead(*gitModule, localMain->sha(), mainUpstream->sha());
        if (!main.ok())
            return main.error().description();
        mainCounts = main.value();
        // A main branch that is merely behind passes, since run fast-forwards it.
        if (diverged(mainCounts))
            return "'" + localMain->name() + "' is not in sync with '" + mainUpstream->name() +
                   "'. You must checkout and sync '" + localMain->name() + "' first.";
        const auto ahead = behindAhead(*gitModule, current->sha(), localMain->sha());
        if (!ahead.ok())
            return ahead.error().description();
        currentCounts = ahead.value();
        // Stricter than the test above: any commit of main that the current branch lacks is
        // refused, so (2, 0) passes and (2, 1) doesn't.
        if (currentCounts.second > 0)
            return "'" + current->name() + "' is not in sync with '" + localMain->name() + "'. You must sync first.";
        return std::nullopt;
    }

    bool stillOnCurrent() const
    {
        // symbolic-ref prints the full name, such as refs/heads/topic, with a line break that has
        // to be trimmed. On a detached HEAD it fails, which counts as having left the branch.
        const auto head = runInModule(*gitModule, {QStringLiteral("symbolic-ref"), QStringLiteral("-q"), QStringLiteral("HEAD")},
                                      {.silent = true});
        return head.ok() && head.value().stdoutText.trimmed() == current->fullReference();
    }

    GitResult<std::monostate> updateSubmodules(const BranchJobSheet::Handle& sheet,
                                               const std::shared_ptr<JobMonitor>& monitor) const
    {
        if (submodules.submodules.empty())
            return std::monostate{};
        sheet.showStatus(QStringLiteral("Updating submodules…"));
        return git::submodules::updateAfterOperation(*gitModule, submodules, monitor);
    }

    void run(const BranchJobSheet::Handle& sheet, const std::shared_ptr<JobMonitor>& monitor) const
    {
        Counts mainCounts, currentCounts;
        // The counts are filled in only when no problem comes back, so nothing below may use them
        // without this return.
        if (const auto problem = outOfStep(mainCounts, currentCounts)) {
            monitor->fail(*problem);
            // The sheet stays open with the reason, for Cancel.
            sheet.post([text = *problem](BranchJobSheet& open) {
                open.setStatus(SheetStatus::error, text);
                open.cancelButton->setEnabled(true);
            });
            return;
        }
        sheet.showStatus("Fast-forward '" + localMain->name() + "' to '" + mainUpstream->name() + "'");
        // Divergence is ruled out by now, so behind means not ahead: (0, 3) is forwarded, while
        // (2, 0) and (0, 0) need nothing.
        if (mainCounts.second > 0) {
            const auto forwarded = git::remotes::fastForwardBranch(*gitModule, *localMain, monitor);
            if (!forwarded.ok()) {
                // The answer is constant because neither the checkout nor the merge has been tried
                // yet.
                sheet.endOrRefuse(*monitor, forwarded, [] { return true; });
                return;
            }
        }
        sheet.showStatus("Checkout '" + localMain->name() + "'…");
        const auto checkedOut = git::checkout::branch(*gitModule, *localMain, false, monitor);
        if (!checkedOut.ok()) {
            // The result is dropped on purpose of order: the checkout's error is the one to
            // report.
            updateSubmodules(sheet, monitor);
            // Still on the branch to finish: nothing is merged, Finish may be tried again.
            sheet.endOrRefuse(*monitor, checkedOut, [this] { return stillOnCurrent(); });
            return;
        }
        monitor->appendOutput(QStringLiteral("\n"));
        MergeType option = MergeType::noFastForward;
        // A merge commit is the rule. With the setting off, a count of (1, 0) switches to a
        // fast-forward; (3, 0) keeps the merge commit, which groups the three commits.
        if (!noFastForward && currentCounts.first == 1) {
            monitor->appendOutput("'" + current->name() + "' consists of a single commit. Using fast-forward\n");
            option = MergeType::fastForward;
        }
        sheet.showStatus("Merging into '" + localMain->name() + "'…");
        const auto merged = git::merge::run(*gitModule, *current, option, monitor);
        // Submodules are updated even after a failed merge, but the merge's error is reported
        // first. The sheet ends in each case, with no second try as after a failed checkout,
        // because HEAD has already moved to main.
        const auto updated = updateSubmodules(sheet, monitor);
        if (!merged.ok())
            sheet.end(KrelSheetResult::failure(merged.error()));
        else if (!updated.ok())
            sheet.end(KrelSheetResult::failure(updated.error()));
        else
            sheet.end(KrelSheetResult::success());
    }
};

// The opening check: nothing when the branches are in step, else the reason (empty: none shown).
std::optional<QString> openingProblem(const GitModule& gitModule, const std::shared_ptr<const LocalBranch>& localMain,
                                      const std::shared_ptr<const RemoteBranch>& mainUpstream,
                                      const std::shared_ptr<const LocalBranch>& current,
                                      const std::shared_ptr<const RemoteBranch>& currentUpstream)
{
    // The empty text keeps the sheet from being submitted without showing a reason.
    const auto newestMain = leanbranching::mainBranch(gitModule, localMain, mainUpstream);
    if (!newestMain)
        return QString();
    // A branch with no upstream skips this test. One that is only ahead passes: unpushed commits
    // don't stand in the way.
    if (currentUpstream) {
        const auto counts = behindAhead(gitModule, current->sha(), currentUpstream->sha());
        if (!counts.ok())
            return counts.error().description();
        if (counts.value().second > 0)
            return "You must sync '" + current->name() + "' first";
    }
    const auto main = behindAhead(gitModule, localMain->sha(), mainUpstream->sha());
    if (!main.ok())
        return main.error().description();
    if (diverged(main.value()))
        return "You must checkout and sync '" + localMain->name() + "' first";
    // Measured against the newest main, not just the local one. A result of (2, 1) asks for a sync
    // first, while (2, 0) passes.
    const auto newest = behindAhead(gitModule, current->sha(), newestMain->sha());
    if (!newest.ok())
        return newest.error().description();
    if (diverged(newest.value()))
        return "You must sync '" + current->name() + "' with '" + newestMain->name() + "' first";
    return std::nullopt;
}

} // namespace

LeanBranchingFinishController::LeanBranchingFinishController(GitModulePtr gitModule, RepositoryReferences references,
                                                             SubmodulesToUpdate submodulesToUpdate, QWidget* parent)
    : BranchJobSheet(parent), gitModule_(std::move(gitModule)), references_(std::move(references)),
      submodulesToUpdate_(std::move(submodulesToUpdate)),
      configuredMain_(gitModule_->settings().values().leanBranchingMainBranch)
{
    // The initializers above read the settings through `gitModule_`, because the parameter has
    // been moved from. That member must therefore stay declared before `configuredMain_`.
    auto* column = makeColumn(true);
    submitButton->setText(QStringLiteral("Finish"));
    messageLabel = makeTitleLabel(tr("Finish Branch"));
    informativeLabel = new QLabel(contentView());
    currentBranchGitPointView = new GitPointView(contentView());
    mainBranchGitPointView = new GitPointView(contentView());
    column->addWidget(messageLabel);
    column->addWidget(informativeLabel);
    column->addWidget(currentBranchGitPointView);
    column->addWidget(new QLabel(tr("into"), contentView()));
    column->addWidget(mainBranchGitPointView);
    column->addStretch(1);
    resize(500, 200);
    // Stays off until the check has answered; the early returns below leave it off for good.
    submitButton->setEnabled(false);

    const auto localMain = leanbranching::localMainBranch(references_, configuredMain_);
    const auto& current = references_.activeBranch();
    if (!localMain || !current)
        return;
    informativeLabel->setText("Finish '" + current->name() + "' and merge it into '" + localMain->name() + "'");
    currentBranchGitPointView->setGitPoint(AnyGitPoint(std::shared_ptr<const GitPoint>(current)));
    mainBranchGitPointView->setGitPoint(AnyGitPoint(std::shared_ptr<const GitPoint>(localMain)));
    const auto mainUpstream = leanbranching::upstreamBranch(references_, *localMain);
    if (!mainUpstream)
        return;
    // The counts read the history: off the GUI thread, Submit waiting for them.
    runOffInterface(
        this,
        [module = gitModule_, localMain, mainUpstream, current,
         currentUpstream = leanbranching::upstreamBranch(references_, *current)] {
            // Works on captured copies and not on the sheet, which belongs to the GUI thread.
            return openingProblem(*module, localMain, mainUpstream, current, currentUpstream);
        },
        [this](const auto& problem) {
            // Three outcomes: no value allows the submit, an empty text blocks it silently, and
            // any other text blocks it and is shown.
            inStep_ = !problem;
            updateSubmitButton();
            if (problem && !problem->isEmpty())
                setStatus(SheetStatus::error, *problem);
        });
}

std::optional<LeanBranchingFinishController::Branches> LeanBranchingFinishController::branches() const
{
    Branches found{leanbranching::localMainBranch(references_, configuredMain_), nullptr, references_.activeBranch()};
    if (!found.localMain || !found.current)
        return std::nullopt;
    found.mainUpstream = leanbranching::upstreamBranch(references_, *found.localMain);
    if (!found.mainUpstream)
        return std::nullopt;
    return found;
}

bool LeanBranchingFinishController::isInputValid() const { return inStep_; }

void LeanBranchingFinishController::submit()
{
    const auto found = branches();
    // Repeats the conditions behind the button, so a call that arrives some other way can't start
    // a second job or one without its branches.
    if (longOperationInProgress || !found || !inStep_)
        return;
    // The fast-forward setting is read at this moment, whereas the main branch's name was fixed
    // when the sheet was made.
    const FinishJob job{gitModule_, found->localMain, found->mainUpstream, found->current, submodulesToUpdate_,
                        gitModule_->settings().values().leanBranchingNoFastForward};
    setStatus(SheetStatus::hidden);
    startJob("Finish '" + found->current->name() + "'", Job::logged,
             [job](const Handle& sheet, const std::shared_ptr<JobMonitor>& monitor) { job.run(sheet, monitor); });
}

} // namespace krel
