/*
 * Stashes the local changes of the host's current repository in one of two ways, chosen by
 * `direct`. When it is false, a sheet collects the message and the checkbox and runs its own job.
 * When it is true, a job is scheduled at once, without a message and with the checkbox choice last
 * stored. Both ways announce the same text on success and refresh the same subdomains, and the
 * quick-launch entry takes the sheet.
 */
#include "Commands/Stash/SaveStash.h"

#include "Commands/CommandSupport.h"
#include "Commands/Stash/StashChangesSheet.h"
#include "RepositoryTab/RepositoryDocument.h"
#include "Sheets/Tabs/SheetHost.h"
#include "Git/Commands/Stashes/StashLocalChanges.h"
#include "platform/PreferenceKey.h"
#include "platform/UserDefaults.h"

namespace krel::SaveStash {

namespace {

constexpr Subdomain stashedBits{Subdomain::revisions, Subdomain::stashes, Subdomain::workingCopy};

QString stashedText() { return QStringLiteral("Stashed local changes"); }

} // namespace

void execute(SheetHost& host, bool direct)
{
    RepositoryDocument* document = host.repositoryDocument();
    if (!document || !document->gitModule())
        return;
    if (!direct) {
        CommandSupport::presentSheet(host, new CreateStashController(document->gitModule()),
                                     CommandSupport::announcingSuccess(
                                         host, stashedText(),
                                         CommandSupport::showErrorAndRefresh(host, stashedBits, RefreshSelection::keep(),
                                                                             CommandSupport::always(true))));
        return;
    }
    // Read before the job is scheduled, so a later change of the preference does not affect this
    // run. StashChangesSheet::submit() writes the same key.
    const bool stageNewFiles = UserDefaults::standard().value(PreferenceKey::saveStashSheetStageNewFiles);
    CommandSupport::scheduleJob(
        host, QStringLiteral("Stash local changes"),
        [module = document->gitModule(), stageNewFiles](const std::shared_ptr<JobMonitor>& monitor) {
            // Nothing to stash is no failure.
            const auto stashed = git::stashes::stashLocalChanges(*module, std::nullopt, stageNewFiles, monitor);
            // The value of a successful result is dropped: the outcome carries only success or
            // git's error.
            return stashed.ok() ? CommandSupport::Outcome(std::monostate{}) : CommandSupport::Outcome(stashed.error());
        },
        CommandSupport::announcingJobSuccess(stashedText(),
                                             CommandSupport::showFailureAndRefresh(stashedBits, RefreshSelection::keep(), true)));
}

const std::vector<CommandDescriptor>& quickLaunchCommands()
{
    // Built on the first call and kept until the program ends, so callers may hold on to the
    // returned reference.
    static const std::vector<CommandDescriptor> commands{
        {QStringLiteral("Save Stash…"), {}, [](const std::vector<std::any>&, SheetHost& host) {
             execute(host, false);
         }}};
    return commands;
}

} // namespace krel::SaveStash
