/*
 * Skips the commit at which a rebase or cherry-pick stopped. The state decides first whether there
 * is such a commit; then the question is put together and handed to StopLoss, which adds what else
 * would be lost and runs the skip once the user agrees. The git command is chosen when the
 * question is asked, not when it is answered.
 */
#include "Commands/Reset/SkipStep.h"

#include "Commands/CommandSupport.h"
#include "Commands/Reset/StopLoss.h"
#include "Git/Commands/Rebase/Rebase.h"
#include "Git/Commands/Sequencer/Sequencer.h"
#include "Git/Refs/Reference.h"
#include "RepositoryTab/RepositoryDocument.h"
#include "Sheets/Tabs/SheetHost.h"
#include "Sheets/Tabs/WeakSheetHost.h"

namespace krel::SkipStep {

std::optional<Sha> skippedCommit(const RepositoryState& state)
{
    // Stopped to edit, the commit is in already: only one git could not apply is left out.
    if (const auto* rebase = state.as<RepositoryState::RebaseInProgress>())
        return rebase->unmergedFiles.empty() ? std::nullopt : rebase->activeSha;
    // A cherry-pick without a recorded head names no commit to leave out, so it falls through to
    // none and execute asks nothing.
    if (const auto* pick = state.as<RepositoryState::CherryPickInProgress>(); pick && pick->cherryPickHead)
        return pick->cherryPickHead->sha();
    return std::nullopt;
}

void execute(SheetHost& host, const RepositoryState& state)
{
    RepositoryDocument* document = host.repositoryDocument();
    const std::optional<Sha> commit = skippedCommit(state);
    if (!document || !document->gitModule() || !commit)
        return;
    // Having a commit means the state is one of the two skippedCommit accepts, so anything but a
    // rebase is a cherry-pick here.
    const bool rebase = state.as<RepositoryState::RebaseInProgress>() != nullptr;
    const QString operation = rebase ? QStringLiteral("rebase") : QStringLiteral("cherry-pick");
    const QString question = "Skip commit '" + commit->shortHexString() + "'?";
    const QString consequence = "The " + operation +
                                " goes on without it: its changes are left out, and what was done to resolve them "
                                "is discarded.";
    // The answer comes later, when the tab may be gone: the closure holds the host weakly and
    // looks it up again before running git.
    WeakSheetHost target(host);
    const auto skip = [target, module = document->gitModule(), rebase] {
        if (SheetHost* host = target.get())
            CommandSupport::runGitInOrder(
                *host,
                [module, rebase] { return rebase ? git::rebase::skipRebaseStep(*module) : git::sequencer::skipCherryPick(*module); },
                Subdomain::all, [] { return true; });
    };
    // A skipped rebase step resets the whole work tree: what else goes is asked of git first.
    StopLoss::confirm(host, state, StopLoss::Leaving::skip,
                      {QStringLiteral("skipCommitAlert"), question, consequence, QStringLiteral("Skip Commit")}, skip);
}

} // namespace krel::SkipStep
