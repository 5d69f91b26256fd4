/*
 * Opens the sheet that deletes the given tags and refreshes revisions and tags afterwards. The
 * quick launch entry goes through the same execute with a single tag.
 */
#include "Commands/Tag/RemoveTag.h"

#include "Commands/CommandSupport.h"
#include "Commands/Tag/RemoveTagController.h"
#include "RepositoryTab/RepositoryDocument.h"
#include "Sheets/Tabs/SheetHost.h"

namespace krel::RemoveTag {

void execute(SheetHost& host, std::vector<TagPtr> tags)
{
    const RepositoryDocument* document = host.repositoryDocument();
    if (!document || !document->gitModule() || !document->repositoryData())
        return;
    // Worked out before tags is moved into the controller, since front() would have nothing to
    // return afterwards. An empty list keeps the current selection.
    const RefreshSelection selection = tags.empty() ? RefreshSelection::keep() : RefreshSelection::of({tags.front()->sha()});
    const RepositoryData& data = *document->repositoryData();
    CommandSupport::presentSheet(host, new RemoveTagController(document->gitModule(), std::move(tags), data.remotes),
                                 CommandSupport::showErrorAndRefresh(host, Subdomain{Subdomain::revisions, Subdomain::tags},
                                                                     selection, CommandSupport::always(true)));
}

const std::vector<CommandDescriptor>& quickLaunchCommands()
{
    static const std::vector<CommandDescriptor> commands{
        {QStringLiteral("Delete Tag…"),
         {{QStringLiteral("tag to delete"), CommandDescriptor::ArgumentType::tag, {}}},
         [](const std::vector<std::any>& values, SheetHost& host) {
             // Does nothing when the values hold no tag, so execute never gets a null one from
             // here.
             if (auto tag = CommandDescriptor::first<Tag>(values))
                 execute(host, {tag});
         }}};
    return commands;
}

} // namespace krel::RemoveTag
