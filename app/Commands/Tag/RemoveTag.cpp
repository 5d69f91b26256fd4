#include "Commands/Tag/RemoveTag.h"

#include "Commands/CommandSupport.h"
#include "Commands/Tag/RemoveTagController.h"
#include "RepositoryTab/RepositoryController.h"
#include "RepositoryTab/SharedCommand.h"

namespace krel {

void RemoveTag::execute(RepositoryController* controller, std::vector<TagPtr> tags) const
{
    if (!controller || !controller->document()->gitModule() || !controller->document()->repositoryData())
        return;
    const RefreshSelection selection = tags.empty() ? RefreshSelection::keep() : RefreshSelection::of({tags.front()->sha()});
    const RepositoryData& data = *controller->document()->repositoryData();
    CommandSupport::presentSheet(controller, new RemoveTagController(controller->document()->gitModule(), std::move(tags), data.remotes),
                                 CommandSupport::showErrorAndRefresh(controller, Subdomain{Subdomain::revisions, Subdomain::tags},
                                                                     selection, CommandSupport::always(true)));
}

const std::vector<CommandDescriptor>& RemoveTag::quickLaunchCommands()
{
    static const std::vector<CommandDescriptor> commands{
        {QStringLiteral("Delete Tag…"),
         {{QStringLiteral("tag to delete"), CommandDescriptor::ArgumentType::tag, {}}},
         [](const std::vector<std::any>& values, RepositoryController* controller) {
             if (auto tag = CommandDescriptor::first<Tag>(values))
                 shared<RemoveTag>().execute(controller, {tag});
         }}};
    return commands;
}

} // namespace krel
