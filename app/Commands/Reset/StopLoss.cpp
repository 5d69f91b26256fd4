#include "Commands/Reset/StopLoss.h"

#include "Commands/CommandSupport.h"
#include "Runs/Gate/AnsweredSteps.h"
#include "Git/Commands/Loss/PutBackLoss.h"
#include "Git/Commands/Loss/StepLoss.h"
#include "Git/Commands/Sequencer/Sequencer.h"
#include "Git/Refs/Reference.h"
#include "Git/Repository/GitModule.h"
#include "RepositoryTab/RepositoryDocument.h"
#include "Sheets/Tabs/SheetHost.h"
#include "Sheets/Tabs/WeakSheetHost.h"
#include "Sheets/LossConfirmation.h"

namespace krel::StopLoss {

namespace {

// What leaving does to the work tree and the branch, asked of git now; none for an operation
// whose leaving names nothing.
std::optional<git::loss::Step> leavingStep(const GitModule& module, const RepositoryState& state, Leaving leaving)
{
    // A rebase resets the whole work tree (git reset --hard): to the original branch when aborted,
    // to HEAD when the step is skipped. Edits made at a stop go too.
    if (const auto* rebasing = state.as<RepositoryState::RebaseInProgress>())
        return git::loss::Step{
            .kind = git::loss::StepKind::discardLocalChanges,
            .discardsUncommitted = true,
            .workTreeBecomes = rebasing->remote && leaving == Leaving::abort ? std::optional(rebasing->remote->sha())
                                                                               : std::nullopt,
            .atAStop = true};
    // The others reset what is staged or conflicted (git reset --merge), keeping other unstaged
    // changes: the user's edits in the files git stopped in go. Aborting a sequence also takes
    // the branch back over the picks it committed.
    if (!state.as<RepositoryState::MergeInProgress>() && !state.as<RepositoryState::CherryPickInProgress>() &&
        !state.as<RepositoryState::SequencerInProgress>() && !state.as<RepositoryState::RevertInProgress>())
        return std::nullopt;
    git::loss::Step step{.kind = git::loss::StepKind::discardLocalChanges,
                         .discardsUncommitted = true,
                         .atAStop = true,
                         .keepsUnstagedChanges = true};
    if (const auto start = leaving == Leaving::abort ? git::sequencer::sequenceStart(module) : std::nullopt) {
        if (start->branch)
            step.takenReferences << *start->branch;
        step.releasedCommits << start->head;
        step.newTips << start->commit;
    }
    return step;
}

} // namespace

GitResult<QString> of(const GitModule& module, const RepositoryState& state, Leaving leaving)
{
    if (state.as<RepositoryState::UnmergedFiles>() && leaving == Leaving::abort) {
        const auto loss = git::loss::ofPuttingBack(module);
        if (!loss.ok())
            return loss.error();
        if (loss.value().files.isEmpty())
            return QString();
        return LossConfirmation::describe(loss.value().files, {}) + "\n\n" +
               (loss.value().stillInStash
                    ? "What was merged into them is still in '" + *loss.value().stillInStash + "'."
                    : QStringLiteral("No stash holds what was merged into them: it is lost too."));
    }
    const std::optional<git::loss::Step> step = leavingStep(module, state, leaving);
    if (!step)
        return QString();
    const auto loss = git::loss::of(module, *step);
    if (!loss.ok())
        return loss.error();
    const auto alert = LossConfirmation::alertFor(loss.value(), *step, {});
    return alert ? alert->details : QString();
}

void confirm(SheetHost& host, const RepositoryState& state, Leaving leaving, Question question,
             std::function<void()> proceed)
{
    RepositoryDocument* document = host.repositoryDocument();
    if (!document || !document->gitModule())
        return;
    CommandSupport::runInOrder<GitResult<QString>>(
        [module = document->gitModule(), state, leaving] { return of(*module, state, leaving); },
        [target = WeakSheetHost(host), question = std::move(question), proceed = std::move(proceed)](GitResult<QString> lost) {
            SheetHost* host = target.get();
            if (!host)
                return;
            if (!lost.ok())
                host->repositoryDocument()->showError(lost.error());
            else
                CommandSupport::confirm(*host, question.alertName, question.message,
                                        lost.value().isEmpty() ? question.informativeText
                                                               : question.informativeText + "\n\n" + lost.value(),
                                        question.button,
                                        git::loss::afterAnswer({{.kind = git::loss::StepKind::discardLocalChanges}}, proceed));
        });
}

} // namespace krel::StopLoss
