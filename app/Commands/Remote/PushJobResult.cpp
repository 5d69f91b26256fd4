/*
 * Builds the callbacks that run when a push or fetch job ends, and the sentences they show. The
 * push callback wraps the fetch one and runs it first, so failure and refresh are handled alike
 * for both. Only a canceled push adds a message, and it starts re-reading the remote when git may
 * already have sent something.
 */
#include "Commands/Remote/PushJobResult.h"

#include "Commands/Remote/Fetch.h"
#include "RepositoryTab/RepositoryDocument.h"
#include "Sheets/Tabs/SheetHost.h"

using namespace krel;

namespace krel::PushJobResult {

CommandSupport::JobCompletion fetchCompletion(const QString& said)
{
    CommandSupport::JobCompletion refreshed = CommandSupport::showFailureAndRefresh(
        Subdomain{Subdomain::references, Subdomain::revisions}, RefreshSelection::keep(), true);
    return said.isEmpty() ? refreshed : CommandSupport::announcingJobSuccess(said, std::move(refreshed));
}

CommandSupport::JobCompletion pushCompletion(RemotePtr remote, const QString& said)
{
    // The remote is moved into the closure and the shared ending is built now, so both live as
    // long as the completion does.
    return [remote = std::move(remote), finish = fetchCompletion(said)](SheetHost* host,
                                                                        const CommandSupport::Outcome& outcome,
                                                                        const JobMonitor& monitor) {
        finish(host, outcome, monitor);
        // Only an outcome that failed under a canceled monitor goes further; an ordinary failure
        // was already handled by `finish` and must not be reported twice.
        if (!host || !host->repositoryDocument() || !remote || outcome.ok() || !monitor.isCanceled())
            return;
        if (outcome.error().canceledAtPrompt) {
            host->repositoryDocument()->showError(ResultError(ResultError::Kind::generic, canceledText()));
            return;
        }
        host->repositoryDocument()->showError(ResultError(ResultError::Kind::generic, mayHaveTakenText(remote->name())));
        Fetch::rereadAfterCanceledPush(*host, remote);
    };
}

QString pushedText(const QString& branch)
{
    return QStringLiteral("Pushed '%1'").arg(branch);
}

QString canceledText()
{
    return QStringLiteral("The push was canceled before anything was sent.");
}

QString mayHaveTakenText(const QString& remote)
{
    return QStringLiteral("The push was canceled, but '%1' may have taken what was sent all the same, and may still "
                          "take it a while later. Its branches are read again now and over the next minute.")
        .arg(remote);
}

} // namespace krel::PushJobResult
