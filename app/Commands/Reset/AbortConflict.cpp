#include "Commands/Reset/AbortConflict.h"

#include "Commands/CommandSupport.h"
#include "Commands/LeanBranching/LeanSyncDirectory.h"
#include "Commands/Reset/Bisect.h"
#include "Commands/Reset/CommitDraft.h"
#include "Git/Commands/ApplyPatch/ApplyPatch.h"
#include "Git/Commands/Merge/Merge.h"
#include "Git/Commands/Rebase/Rebase.h"
#include "Git/Commands/Sequencer/Sequencer.h"
#include "RepositoryTab/RepositoryController.h"
#include "RepositoryTab/SharedCommand.h"
#include "Sheets/LossConfirmation.h"

#include <type_traits>
#include <variant>

namespace krel {

namespace {

using AbortOutcome = CommandSupport::Outcome;

AbortOutcome runAbortOperation(const GitModule& module, const RepositoryState& state)
{
    if (state.as<RepositoryState::RebaseInProgress>())
        return git::rebase::abortRebase(module);
    if (state.as<RepositoryState::CherryPickInProgress>() || state.as<RepositoryState::SequencerInProgress>())
        return git::sequencer::abortCherryPick(module);
    if (state.as<RepositoryState::RevertInProgress>())
        return git::sequencer::abortRevert(module);
    if (state.as<RepositoryState::AmInProgress>())
        return git::patches::abortApplying(module);
    if (state.as<RepositoryState::UnmergedFiles>())
        return git::merge::putBackConflictedFiles(module);
    return git::merge::abort(module);
}

void updateSubmodulesAfterAbort(RepositoryController* controller, const SubmodulesToUpdate& submodules)
{
    if (!controller || !controller->document()->gitModule())
        return;
    if (submodules.submodules.empty()) {
        CommandSupport::refresh(controller, Subdomain::all, RefreshSelection::keep(), controller->isCommitViewHidden());
        return;
    }
    CommandSupport::scheduleJob(
        controller, QStringLiteral("Update Submodules"),
        [module = controller->document()->gitModule(), submodules](const std::shared_ptr<JobMonitor>& monitor) {
            return CommandSupport::updateSubmodules(*module, submodules, monitor);
        },
        [](RepositoryController* target, const AbortOutcome& outcome, const JobMonitor&) {
            if (!target)
                return;
            CommandSupport::refresh(target, Subdomain::all, RefreshSelection::keep(), target->isCommitViewHidden());
            if (!outcome.ok())
                target->document()->showError(outcome.error());
        },
        1);
}

} // namespace

std::optional<AbortConflict::Alert> AbortConflict::alertFor(const RepositoryState& state)
{
    // Each abort resets only what the operation changed: uncommitted changes elsewhere stay.
    const auto undone = [](const QString& operation) {
        return "Undo the " + operation + "; uncommitted changes it did not touch are kept.";
    };
    const Alert merge{QStringLiteral("Do you want to abort the merge?"), undone(QStringLiteral("merge")),
                      QStringLiteral("Abort merge")};
    const Alert cherryPick{QStringLiteral("Do you want to abort cherry-pick?"), undone(QStringLiteral("cherry-pick")),
                           QStringLiteral("Abort cherry-pick")};
    return std::visit(
        [&](const auto& value) -> std::optional<Alert> {
            using Case = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<Case, RepositoryState::MergeInProgress> ||
                          std::is_same_v<Case, RepositoryState::SquashInProgress>)
                return merge;
            else if constexpr (std::is_same_v<Case, RepositoryState::UnmergedFiles>)
                return Alert{merge.message,
                             QStringLiteral("Put the conflicted files back as they were; all other uncommitted changes are "
                                            "kept."),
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

void AbortConflict::execute(RepositoryController* controller, const RepositoryState& state) const
{
    if (!controller || !controller->document()->gitModule() || state.as<RepositoryState::Ok>())
        return;
    const SubmodulesToUpdate submodules = CommandSupport::submodulesToUpdate(*controller);
    if (state.as<RepositoryState::BisectInProgress>()) {
        shared<Bisect>().execute(controller, Bisect::Action::reset);
        return;
    }
    const std::optional<Alert> alert = alertFor(state);
    if (!alert)
        return;
    QPointer<RepositoryController> target(controller);
    const auto* rebasing = state.as<RepositoryState::RebaseInProgress>();
    const bool rebase = rebasing != nullptr;
    const auto ask = [target, alert = *alert](const QString& lost, std::function<void()> onConfirm) {
        if (target)
            CommandSupport::confirm(target, QStringLiteral("abortConflictAlert"), alert.message,
                                    lost.isEmpty() ? alert.informativeText : alert.informativeText + "\n\n" + lost,
                                    alert.button, std::move(onConfirm));
    };
    const auto abort = [target, module = controller->document()->gitModule(), state, rebase, submodules] {
        CommandSupport::runInOrder<AbortOutcome>(
            [module, state, rebase] {
                AbortOutcome outcome = runAbortOperation(*module, state);
                // An abandoned rebase ends the sync that was waiting on it.
                if (rebase) {
                    const LeanSyncDirectory sync(*module);
                    if (sync.exists())
                        sync.remove();
                }
                return outcome;
            },
            [target, rebase, submodules](AbortOutcome outcome) {
                if (!target)
                    return;
                if (!outcome.ok()) {
                    target->document()->showError(outcome.error());
                } else {
                    // The draft belongs to the operation only once it is really gone.
                    CommitDraft::clearSavedDraft(target);
                    if (rebase)
                        CommitDraft::clearEditor(target);
                }
                updateSubmodulesAfterAbort(target, submodules);
            });
    };
    if (!rebase) {
        ask({}, abort);
        return;
    }
    // Aborting a rebase resets the work tree to the original branch: edits made at a stop go too.
    const std::optional<Sha> original = rebasing->local ? std::optional(rebasing->local->sha()) : std::nullopt;
    CommandSupport::runInOrder<GitResult<QString>>(
        [module = controller->document()->gitModule(), original] {
            return LossConfirmation::describeUncommittedChanges(*module, original);
        },
        [target, ask, abort](GitResult<QString> lost) {
            if (!target)
                return;
            if (!lost.ok())
                target->document()->showError(lost.error());
            else
                ask(lost.value(), abort);
        });
}

} // namespace krel
