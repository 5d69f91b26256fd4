/*
 * Shows the path of the tab's git module through RevealInFinder, whose fallback to an existing
 * ancestor thus applies here too; a tab without a repository does nothing. The quick launch
 * command takes no arguments and runs the same `execute`.
 */
#include "Commands/Files/RevealRepositoryInFinder.h"

#include "Commands/CommandSupport.h"
#include "Commands/Files/RevealInFinder.h"
#include "RepositoryTab/RepositoryDocument.h"
#include "Sheets/Tabs/SheetHost.h"

namespace krel::RevealRepositoryInFinder {

void execute(SheetHost& host)
{
    if (const RepositoryDocument* document = host.repositoryDocument(); document && document->gitModule())
        RevealInFinder::execute(host, {document->gitModule()->path()});
}

const std::vector<CommandDescriptor>& quickLaunchCommands()
{
    static const std::vector<CommandDescriptor> commands{
        {QStringLiteral("Reveal in File Manager"), {}, [](const std::vector<std::any>&, SheetHost& host) {
             execute(host);
         }}};
    return commands;
}

} // namespace krel::RevealRepositoryInFinder
