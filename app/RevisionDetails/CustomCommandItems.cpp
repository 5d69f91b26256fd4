/*
 * Looks up the custom commands for one kind of target, drops those marked for Windows and appends
 * the rest to a menu.
 */
#include "RevisionDetails/CustomCommandItems.h"

#include "Commands/Custom/CustomCommandMenuItems.h"
#include "RepositoryTab/RepositoryController.h"
#include "Git/CustomCommands/CustomCommandManager.h"

#include <QMenu>

namespace krel {

void addCustomCommandItems(QMenu* menu, RepositoryController* controller, CustomCommand::Target target,
                           const CustomCommandEnvironment& environment)
{
    if (!controller || !controller->repositoryData())
        return;
    CustomCommands commands = CustomCommandManager::shared().commands(*controller->repositoryData(), target);
    std::erase_if(commands, [](const CustomCommandPtr& command) { return command->os == CustomCommand::OS::windows; });
    // Leaving before the separator is added keeps the menu from ending in a bare line.
    if (commands.empty())
        return;
    menu->addSeparator();
    // Counted after the separator, so it is the index where the commands begin: with 5 actions
    // before, the separator takes 5 and this is 6.
    const int first = int(menu->actions().size());
    for (const CustomCommandPtr& command : commands)
        CustomCommandMenuItems::addCommandItem(controller, command, environment, menu, first);
}

} // namespace krel
