/*
 * Asks before deleting a remote, then runs the removal as an ordered git job. `execute` gives the
 * confirmation an assessment that works out what would be lost, and only the confirmed callback
 * changes the repository. Both callbacks reach the window through a `WeakSheetHost`, because it
 * may be closed while the question is open.
 */
#include "Commands/Remote/RemoveRemote.h"

#include "Commands/CommandSupport.h"
#include "Git/Commands/Remotes/Remotes.h"
#include "Git/Repository/ModuleRun.h"
#include "RepositoryTab/RepositoryDocument.h"
#include "Sheets/LossConfirmation.h"
#include "Sheets/Tabs/SheetHost.h"
#include "Sheets/Tabs/WeakSheetHost.h"

namespace krel::RemoveRemote {

namespace {

constexpr Subdomain remoteRemovalChanges{Subdomain::remotes, Subdomain::revisions, Subdomain::references};

// The remote's branches go with it: what only they held is lost.
LossConfirmation::Assessment assessment(GitModulePtr module, const QString& remote)
{
    return {{{.kind = git::loss::StepKind::removeRemote}}, [module, remote]() -> GitResult<std::optional<LossConfirmation::Alert>> {
                // As they are on disk now, not as the last refresh saw them.
                const auto branches = runInModule(*module, {QStringLiteral("for-each-ref"), QStringLiteral("--format=%(refname)"),
                                                            "refs/remotes/" + remote + "/"});
                // A failed listing is passed on as an error: an empty list would read as a remote
                // without branches.
                if (!branches.ok())
                    return branches.error();
                // The inner assessment is a callable too, and the trailing `()` runs it at once,
                // on the list just read. Output of
                // "refs/remotes/origin/dev\nrefs/remotes/origin/main\n" gives two taken
                // references; the empty piece after the last line break is skipped.
                return LossConfirmation::assessment(
                    module,
                    {.kind = git::loss::StepKind::removeRemote,
                     .takenReferences = branches.value().stdoutText.split(u'\n', Qt::SkipEmptyParts)},
                    {"Deleting remote '" + remote + "'", QObject::tr("Delete Anyway"), {}, {},
                     QObject::tr("Its remote branches go with it.")})();
            }};
}

} // namespace

void execute(SheetHost& host, RemotePtr remote)
{
    if (!host.repositoryDocument() || !host.repositoryDocument()->gitModule() || !remote)
        return;
    const WeakSheetHost target(host);
    LossConfirmation::askEvenIfNothingLost(
        host.sheetParent(), assessment(host.repositoryDocument()->gitModule(), remote->name()),
        {QStringLiteral("removeRemoteAlert"), "Are you sure you want to delete reference to remote '" + remote->name() + "'?",
         "Its remote-tracking branches go with it; the repository it names stays as it is.", QObject::tr("Delete")},
        [target, remote] {
            // Looked up again after the answer: with the window gone, nothing is removed.
            SheetHost* host = target.get();
            if (!host)
                return;
            CommandSupport::runGitInOrder(
                *host, [module = host->repositoryDocument()->gitModule(), remote] { return git::remotes::remove(*module, *remote); },
                remoteRemovalChanges, CommandSupport::always(true));
        },
        [target](const ResultError& error) {
            if (SheetHost* host = target.get())
                host->repositoryDocument()->showError(error);
        });
}

} // namespace krel::RemoveRemote
