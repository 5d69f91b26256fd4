#include "Commands/Files/RevealRepositoryInFinder.h"

#include "Commands/Files/RevealInFinder.h"
#include "RepositoryTab/RepositoryController.h"
#include "RepositoryTab/SharedCommand.h"

namespace krel {

void RevealRepositoryInFinder::execute(RepositoryController* controller) const
{
    if (controller && controller->document()->gitModule())
        shared<RevealInFinder>().execute({controller->document()->gitModule()->path()}, controller);
}

const std::vector<CommandDescriptor>& RevealRepositoryInFinder::quickLaunchCommands()
{
    static const std::vector<CommandDescriptor> commands{
        {QStringLiteral("Reveal in File Manager"), {}, [](const std::vector<std::any>&, RepositoryController* controller) {
             shared<RevealRepositoryInFinder>().execute(controller);
         }}};
    return commands;
}

} // namespace krel
