#pragma once

#include "Git/CustomCommands/CustomCommand.h"

#include <QString>

namespace krel {

// The help texts that list the variables a command of each target can use.
namespace CustomCommandVariables {

// The short form; the full form adds the git instance and the repository path in front.
QString availableVariables(CustomCommand::Target target, bool full);

} // namespace CustomCommandVariables

} // namespace krel
