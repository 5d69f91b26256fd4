/*
 * Abandons the operation git has stopped in. `execute` passes a bisect straight on; for other
 * states `alertFor` words the question, `StopLoss::confirm` asks it, and the confirmed path runs
 * `runAbortOperation`, then shows the error or clears the draft, and finally updates the
 * submodules. State and submodule list are copied before the question, so the command that runs
 * fits the question that was asked, even if the repository's status is read again meanwhile.
 */
#include "Commands/Reset/AbortConflict.h"

#include "Commands/CommandSupport.h"
#include "Commands/LeanBranching/LeanSyncDirectory.h"
#include "Commands/Reset/Bisect.h"
#include "Commands/Reset/CommitDraft.h"
#include "Commands/Reset/StopLoss.h"
#include "Git/Commands/ApplyPatch/ApplyPatch.h"
#include "Git/Commands/Merge/Merge.h"
#include "Git/Commands/Rebase/Rebase.h"
#include "Git/Commands/Sequencer/Sequencer.h"
#include "RepositoryTab/RepositoryDocument.h"
#include "Sheets/Tabs/SheetHost.h"
#include "Sheets/Tabs/WeakSheetHost.h"

#include <type_traits>
#include <variant>

namespace krel::AbortConflict {

namespace {

using AbortOutcome = CommandSupport::Outcome;

// Chooses the git command for the state. The merge abort at the end is the fall-through: of the
// states `alertFor` has a question for, only a merge and a squash get that far, and `execute` has
// turned the others away.
AbortOutcome runAbortOperation(const GitModule& module, const RepositoryState& state)
{
    if (state.as<RepositoryState::RebaseInProgress>())
        return git::rebase::abortRebase(module);
    // A sequencer stop counts as a cherry-pick here and in `alertFor`; the two must agree, or the
    // question would name another operation than the one undone.
    if (state.as<RepositoryState::CherryPickInProgress>() || state.as<RepositoryState::SequencerInProgress>())
        return git::sequencer::abortCherryPick(module);
    if (state.as<RepositoryState::RevertInProgress>())
        return git::sequencer::abortRevert(module);
    if (state.as<RepositoryState::AmInProgress>())
        return git::patches::abortApplying(module);
    // Only the conflicted files are put back, which is what the question for this state promises.
    if (state.as<RepositoryState::UnmergedFiles>())
        return git::merge::putBackConflictedFiles(module);
    return git::merge::abort(module);
}

// The last step of an abort, after a failed one as well. Either path ends in a refresh of
// everything: directly when there are no submodules, otherwise once the update job is done.
void updateSubmodulesAfterAbort(SheetHost& host, const SubmodulesToUpdate& submodules)
{
    RepositoryDocument* document = host.repositoryDocument();
    if (!document || !document->gitModule())
        return;
    if (submodules.submodules.empty()) {
        CommandSupport::refresh(host, Subdomain::all, RefreshSelection::keep(), host.isCommitViewHidden());
        return;
    }
    CommandSupport::scheduleJob(
        host, QStringLiteral("Update Submodules"),
        [module = document->gitModule(), submodules](const std::shared_ptr<JobMonitor>& monitor) {
            return CommandSupport::updateSubmodules(*module, submodules, monitor);
        },
        [](SheetHost* host, const AbortOutcome& outcome, const JobMonitor&) {
            // The window may have gone while the job ran; then there is nothing left to refresh or
            // to show an error in.
            if (!host)
                return;
            // Refreshed before the outcome is looked at, since a failed update may already have
            // changed some submodules.
            CommandSupport::refresh(*host, Subdomain::all, RefreshSelection::keep(), host->isCommitViewHidden());
            if (!outcome.ok())
                host->repositoryDocument()->showError(outcome.error());
        },
        1);
}

} // namespace

std::optional<AbortConflict::Alert> alertFor(const RepositoryState& state)
{
    // Each abort resets only what the operation changed: uncommitted changes elsewhere stay.
    const auto undone = [](const QString& operation) {
        // `undone("merge")` gives "Undo the merge; uncommitted changes it did not touch are kept."
        return "Undo the " + operation + "; uncommitted changes it did not touch are kept.";
    };
    const Alert merge{QStringLiteral("Do you want to abort the merge?"), undone(QStringLiteral("merge")),
                      QStringLiteral("Abort merge")};
    const Alert cherryPick{QStringLiteral("Do you want to abort cherry-pick?"), undone(QStringLiteral("cherry-pick")),
                           QStringLiteral("Abort cherry-pick")};
    // The case is picked by the type the state holds. A state type added later falls into the last
    // branch without a compile error, and Abort then does nothing for it; it needs a case here
    // and, unless a merge abort suits it, one in `runAbortOperation`.
    return std::visit(
        [&](const auto& value) -> std::optional<Alert> {
            using Case = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<Case, RepositoryState::MergeInProgress> ||
                          std::is_same_v<Case, RepositoryState::SquashInProgress>)
                return merge;
            else if constexpr (std::is_same_v<Case, RepositoryState::UnmergedFiles>)
                // No merge to abort: conflicts left by reapplying a stash, as after a checkout.
                return Alert{QStringLiteral("Do you want to abort applying the stash?"),
                             QStringLiteral("The conflicted files go back to the version committed on ") +
                                 (value.reference ? u'\'' + value.reference->name() + QStringLiteral("'")
                                                  : QStringLiteral("the current commit")) +
                                 QStringLiteral("; all other uncommitted changes are kept."),
                             QStringLiteral("Abort")};
            else if constexpr (std::is_same_v<Case, RepositoryState::RebaseInProgress>)
                return Alert{QStringLiteral("Do you want to abort the rebase?"),
                             QStringLiteral("Undo the rebase and check out the original branch."), QStringLiteral("Abort rebase")};
            else if constexpr (std::is_same_v<Case, RepositoryState::CherryPickInProgress> ||
                               std::is_same_v<Case, RepositoryState::SequencerInProgress>)
                return cherryPick;
            else if constexpr (std::is_same_v<Case, RepositoryState::RevertInProgress>)
                return Alert{QStringLiteral("Do you want to abort revert?"), undone(QStringLiteral("revert")),
                             QStringLiteral("Abort revert")};
            else if constexpr (std::is_same_v<Case, RepositoryState::AmInProgress>)
                return Alert{QStringLiteral("Do you want to abort applying patches?"),
                             QStringLiteral("Undo the patches applied so far; uncommitted changes they did not touch are kept."),
                             QStringLiteral("Abort AM")};
            else
                return std::nullopt;
        },
        state.value());
}

void execute(SheetHost& host, const RepositoryState& state)
{
    RepositoryDocument* document = host.repositoryDocument();
    if (!document || !document->gitModule() || state.as<RepositoryState::Ok>())
        return;
    const SubmodulesToUpdate submodules = CommandSupport::submodulesToUpdate(host);
    // Has to come before `alertFor`, which has no question for a bisect and would end the command.
    // The bisect job updates the submodules and refreshes by itself.
    if (state.as<RepositoryState::BisectInProgress>()) {
        Bisect::execute(host, Bisect::Action::reset);
        return;
    }
    const std::optional<Alert> alert = alertFor(state);
    if (!alert)
        return;
    // The question and the abort can both outlast the window, so the callback must not hold a
    // plain reference to the host.
    WeakSheetHost target(host);
    const bool rebase = state.as<RepositoryState::RebaseInProgress>() != nullptr;
    // Handed to `StopLoss::confirm` as what to do once the user agrees. The first function works
    // on the module alone; the second one takes the outcome back to the window, if that still
    // exists.
    const auto abort = [target, module = document->gitModule(), state, rebase, submodules] {
        CommandSupport::runInOrder<AbortOutcome>(
            [module, state, rebase] {
                AbortOutcome outcome = runAbortOperation(*module, state);
                // An abandoned rebase ends the sync that was waiting on it; a rebase still under way
                // keeps its sync, so that it can still go on.
                if (rebase && outcome.ok()) {
                    const LeanSyncDirectory sync(*module);
                    if (sync.exists())
                        sync.remove();
                }
                return outcome;
            },
            [target, rebase, submodules](AbortOutcome outcome) {
                SheetHost* host = target.get();
                if (!host)
                    return;
                if (!outcome.ok()) {
                    host->repositoryDocument()->showError(outcome.error());
                } else {
                    // The draft belongs to the operation only once it is really gone.
                    CommitDraft::clearSavedDraft(*host);
                    // Only an aborted rebase empties the editor too; after the other operations
                    // the text in it is left as it is.
                    if (rebase)
                        CommitDraft::clearEditor(*host);
                }
                // Also runs when the abort failed, so that the window shows the state git left
                // behind.
                updateSubmodulesAfterAbort(*host, submodules);
            });
    };
    StopLoss::confirm(host, state, StopLoss::Leaving::abort,
                      {QStringLiteral("abortConflictAlert"), alert->message, alert->informativeText, alert->button}, abort);
}

} // namespace krel::AbortConflict
