#pragma once

#include "Git/CustomCommands/CustomCommand.h"

namespace krel {

class GitModule;

// The repository's own commands for the refresh: the shared file's, then the local file's,
// each in name order.
class GetCustomCommandsGitCommand {
public:
    static CustomCommands execute(const GitModule& module);
};

} // namespace krel
