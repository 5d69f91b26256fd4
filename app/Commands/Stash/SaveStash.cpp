#include "Commands/Stash/SaveStash.h"

#include "Commands/CommandSupport.h"
#include "Commands/Stash/StashChangesSheet.h"
#include "RepositoryTab/RepositoryController.h"
#include "RepositoryTab/SharedCommand.h"
#include "Git/Commands/Stashes/StashLocalChanges.h"
#include "platform/PreferenceKey.h"
#include "platform/UserDefaults.h"

namespace krel {

namespace {

constexpr Subdomain stashedBits{Subdomain::revisions, Subdomain::stashes, Subdomain::workingCopy};

} // namespace

void SaveStash::execute(RepositoryController* controller, bool direct) const
{
    if (!controller || !controller->document()->gitModule())
        return;
    if (!direct) {
        CommandSupport::presentSheet(controller, new CreateStashController(controller->document()->gitModule()),
                                     CommandSupport::showErrorAndRefresh(controller, stashedBits, RefreshSelection::keep(),
                                                                         CommandSupport::always(true)));
        return;
    }
    const bool stageNewFiles = UserDefaults::standard().value(PreferenceKey::saveStashSheetStageNewFiles);
    CommandSupport::scheduleJob(
        controller, QStringLiteral("Stash local changes"),
        [module = controller->document()->gitModule(), stageNewFiles](const std::shared_ptr<JobMonitor>& monitor) {
            // Nothing to stash is no failure.
            const auto stashed = git::stashes::stashLocalChanges(*module, std::nullopt, stageNewFiles, monitor);
            return stashed.ok() ? CommandSupport::Outcome(std::monostate{}) : CommandSupport::Outcome(stashed.error());
        },
        CommandSupport::showFailureAndRefresh(stashedBits, RefreshSelection::keep(), true));
}

const std::vector<CommandDescriptor>& SaveStash::quickLaunchCommands()
{
    static const std::vector<CommandDescriptor> commands{
        {QStringLiteral("Save Stash…"), {}, [](const std::vector<std::any>&, RepositoryController* controller) {
             shared<SaveStash>().execute(controller, false);
         }}};
    return commands;
}

} // namespace krel
