#include "Commands/Windows/ShowRepositorySettings.h"

#include "Commands/CommandSupport.h"
#include "RepositorySettings/RepositorySettingsController.h"
#include "RepositoryTab/RepositoryController.h"
#include "RepositoryTab/SharedCommand.h"

namespace krel {

void ShowRepositorySettings::execute(RepositoryController* controller) const
{
    if (!controller || !controller->document()->gitModule() || !controller->document()->repositoryData())
        return;
    CommandSupport::presentSheet(
        controller, new RepositorySettingsController(controller->document()->gitModule(), controller->document()->repositoryData()),
        CommandSupport::showErrorAndRefresh(controller, Subdomain::all, RefreshSelection::keep(),
                                            CommandSupport::dataFirstWhileListShown(controller)));
}

const std::vector<CommandDescriptor>& ShowRepositorySettings::quickLaunchCommands()
{
    static const std::vector<CommandDescriptor> commands{
        {QStringLiteral("Repository Settings…"), {}, [](const std::vector<std::any>&, RepositoryController* controller) {
             shared<ShowRepositorySettings>().execute(controller);
         }}};
    return commands;
}

} // namespace krel
