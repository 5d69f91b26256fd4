/*
 * Turns a partial diff into patch bytes, applies them to the repository and refreshes the status
 * shown. execute is applyAndRefresh with git's stagePatch as the apply step. The queued work has
 * two parts: the first checks that the diff still holds and applies the patch, the second takes
 * the outcome, reports an error and refreshes.
 */
#include "Commands/Patch/StagePatchCommand.h"

#include "Commands/CommandSupport.h"
#include "Git/Commands/WorkingDirectory/WorkingDirectory.h"
#include "Git/Patch/UnifiedDiffExporter.h"
#include "RepositoryTab/RefreshFileStatusCommand.h"
#include "RepositoryTab/RepositoryDocument.h"
#include "Sheets/Tabs/SheetHost.h"
#include "Sheets/Tabs/WeakSheetHost.h"

#include <QObject>

namespace krel::StagePatchCommand {

namespace {

// A patch made from an older diff would land its lines where they no longer belong, or a second
// time after a quick second press.
GitResult<std::monostate> applyIfStillShown(const GitModule& gitModule, const QByteArray& patch,
                                            const Apply& apply, const StillShown& stillShown)
{
    // Without a check the diff counts as current. A check that fails itself returns its own error,
    // and the patch is not applied.
    const auto shown = stillShown ? stillShown() : GitResult<bool>(true);
    if (!shown.ok())
        return shown.error();
    if (!shown.value())
        return ResultError(ResultError::Kind::generic,
                           QObject::tr("The file changed after its diff was shown, so nothing was applied. The diff "
                                       "now shows the file as it is: choose the lines again."));
    return apply(gitModule, patch);
}

} // namespace

void execute(SheetHost& host, const Diff& partial, bool isNewOrUntracked, StillShown stillShown)
{
    applyAndRefresh(host, partial, isNewOrUntracked, &git::workingDirectory::stagePatch, std::move(stillShown));
}

void applyAndRefresh(SheetHost& host, const Diff& partial, bool isNewOrUntracked, Apply apply, StillShown stillShown)
{
    RepositoryDocument* document = host.repositoryDocument();
    if (!document || !document->gitModule())
        return;
    // Exporting before queueing gives the step its own bytes, so it does not depend on the
    // caller's diff staying alive. When there is no patch, nothing is queued or refreshed.
    const auto patch = UnifiedDiffExporter::exportData(partial);
    if (!patch)
        return;
    // The old path comes first: with old a.txt and new b.txt, a.txt is used. With neither path the
    // string is empty, and the single-file refresh below is skipped.
    const QString path = partial.oldFilepath.value_or(partial.newFilepath.value_or(QString()));
    CommandSupport::runInOrder<CommandSupport::Outcome>(
        [module = document->gitModule(), patch = *patch, apply, stillShown] {
            return applyIfStillShown(*module, patch, apply, stillShown);
        },
        [target = WeakSheetHost(host), isNewOrUntracked, path](CommandSupport::Outcome outcome) {
            // The tab may have closed while git ran. The error and the refresh are then dropped,
            // but a patch already applied stays applied.
            SheetHost* host = target.get();
            if (!host)
                return;
            // A locked index too: the lines were not applied, whichever way they went.
            if (!outcome.ok())
                host->repositoryDocument()->showError(outcome.error());
            if (isNewOrUntracked)
                CommandSupport::refresh(*host, Subdomain::changedFiles, RefreshSelection::keep(), false);
            else if (!path.isEmpty())
                RefreshFileStatusCommand::execute(host->repositoryDocument(), {path});
        });
}

} // namespace krel::StagePatchCommand
