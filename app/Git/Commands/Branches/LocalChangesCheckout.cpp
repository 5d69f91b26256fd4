/*
 * Runs a checkout as a list of steps and carries uncommitted changes across it by way of a stash.
 * The caller fills the fields, may call leaveAsStash first, and then hands the stash id it got to
 * checkout, which needs it to bring the changes back if the first step fails. On success the order
 * is stash, steps, pop, submodules. Cancellation is polled between these stages, and while this
 * run's own stash is still unapplied a cancel is reported together with that stash.
 */
#include "Git/Commands/Branches/LocalChangesCheckout.h"

#include "Git/Commands/Stashes/AutoStash.h"
#include "Git/Repository/GitModule.h"
#include "Git/Text/DateText.h"

namespace krel {

namespace {

// A cancel after the stash was made must not leave the user without a word about it.
ResultError canceledWith(const std::optional<Sha>& stash)
{
    return stash ? autostash::keptInStash(*stash) : ResultError(ResultError::Kind::canceled);
}

} // namespace

QString LocalChangesCheckout::sourceNameOf(const QString* activeBranchName, const std::optional<Sha>& headSha)
{
    if (activeBranchName)
        return *activeBranchName;
    return headSha ? headSha->shortHexString() : QString();
}

// The date follows `targetText` directly, so any separator has to be the end of `targetText`.
QString LocalChangesCheckout::autostashMessage(const QDateTime& now) const
{
    return "Autostash. Switch from '" + sourceName + "' to '" + targetText + mediumDateShortTime(now);
}

GitResult<std::optional<Sha>> LocalChangesCheckout::leaveAsStash(const Monitor& monitor) const
{
    showStatus(QStringLiteral("Stashing…"));
    return autostash::save(*gitModule, autostashMessage(), monitor);
}

ResultError LocalChangesCheckout::popAfterFailure(const Sha& stash, const ResultError& failure,
                                                  const Monitor& monitor) const
{
    showStatus(QStringLiteral("Applying stash…"));
    // If the pop works, the caller sees the original failure alone. If it fails too, the error has
    // to carry both, as the changes are then still in the stash.
    const Result popped = autostash::pop(*gitModule, stash, monitor);
    return popped.ok() ? failure : autostash::keptInStash(failure, popped.error());
}

void LocalChangesCheckout::updateSubmodulesAfterFailure(const Monitor& monitor) const
{
    if (submodulesToUpdate.submodules.empty() || monitor->isCanceled())
        return;
    showStatus(QStringLiteral("Updating submodules…"));
    // The result is dropped so that the failure that led here stays the one reported.
    git::submodules::updateAfterOperation(*gitModule, submodulesToUpdate, monitor);
}

LocalChangesCheckout::Result LocalChangesCheckout::checkout(LocalChangesMode mode, bool force,
                                                            const Monitor& monitor,
                                                            const std::optional<Sha>& leftStash) const
{
    // A cancel that came while the first stash ran still counts.
    if (!monitor->isCanceled())
        monitor->setState(JobMonitorState::inProgress);

    std::optional<Sha> stash;
    if (mode == LocalChangesMode::stashAndReapply) {
        showStatus(QStringLiteral("Stashing…"));
        if (monitor->isCanceled())
            return ResultError(ResultError::Kind::canceled);
        // An empty id means there was nothing to stash; the pop after the steps is then skipped.
        const auto stashed = autostash::save(*gitModule, autostashMessage(), monitor);
        if (!stashed.ok())
            return stashed.error();
        stash = stashed.value();
    }

    for (size_t index = 0; index < steps.size(); ++index) {
        const Step& step = steps[index];
        if (monitor->isCanceled())
            return canceledWith(stash);
        showStatus(step.statusText);
        const Result result = step.run(force, monitor);
        // Asked before the result is looked at: once cancelled, a step counts neither as failed
        // nor as succeeded, so no callback runs and no retry starts.
        if (monitor->isCanceled())
            return canceledWith(stash);
        if (!result.ok()) {
            // The retry starts again at the first step, now with a stash. Its mode is
            // stashAndReapply, which this condition does not accept, so there is at most one
            // retry. Returning before `firstStepFailed` keeps a refusal that may still be cured
            // from being announced as final.
            if (result.error().kind == step.localChangesRefusal && mode == LocalChangesMode::stashIfNeeded) {
                monitor->appendOutputs(step.retryNote + '\n', QStringLiteral("\n"));
                return checkout(LocalChangesMode::stashAndReapply, force, monitor);
            }
            if (index == 0)
                firstStepFailed();
            // A failed checkout leaves HEAD where it was, so the local changes go back there
            // instead of waiting unseen in a stash; this mode's stash is reapplied after any step.
            ResultError failure = result.error();
            // With no stash of its own, a failure at index 0 picks `leftStash`. At index 1 it
            // picks the empty `stash`, so nothing is popped: the checkout has succeeded by then,
            // and the changes stay in the stash as the user chose.
            const std::optional<Sha>& taken = stash || index > 0 ? stash : leftStash;
            if (taken)
                failure = popAfterFailure(*taken, failure, monitor);
            updateSubmodulesAfterFailure(monitor);
            return failure;
        }
        // Called before the later steps and the pop, so an error can still follow it.
        if (index == 0)
            firstStepSucceeded();
    }

    if (stash) {
        if (monitor->isCanceled())
            return canceledWith(stash);
        showStatus(QStringLiteral("Applying stash…"));
        const Result popped = autostash::pop(*gitModule, *stash, monitor);
        // A pop that succeeded counts even if a cancel came meanwhile. The changes are back by
        // then, so the cancel check below reports no stash.
        if (!popped.ok() && monitor->isCanceled())
            return canceledWith(stash);
        if (!popped.ok()) {
            updateSubmodulesAfterFailure(monitor);
            return popped.error();
        }
    }

    // Stands before the cancel check: with no submodules left to update the work is complete, and
    // a late cancel does not turn it into an error.
    if (submodulesToUpdate.submodules.empty())
        return std::monostate();
    if (monitor->isCanceled())
        return ResultError(ResultError::Kind::canceled);
    showStatus(QStringLiteral("Updating submodules…"));
    return git::submodules::updateAfterOperation(*gitModule, submodulesToUpdate, monitor);
}

} // namespace krel
