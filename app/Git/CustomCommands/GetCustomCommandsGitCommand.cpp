/*
 * Joins two separately loaded lists without merging them: a command name found in both files stays
 * in the result twice, the shared file's entry ahead.
 */
#include "Git/CustomCommands/GetCustomCommandsGitCommand.h"

#include "Git/CustomCommands/CustomCommandManager.h"

namespace krel {

CustomCommands GetCustomCommandsGitCommand::execute(const GitModule& module)
{
    CustomCommands commands = CustomCommandManager::load(CustomCommandManager::sharedFilePath(module), true);
    const CustomCommands local = CustomCommandManager::load(CustomCommandManager::localFilePath(module), false);
    commands.insert(commands.end(), local.begin(), local.end());
    return commands;
}

} // namespace krel
