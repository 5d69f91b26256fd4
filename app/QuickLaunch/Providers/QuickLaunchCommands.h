#pragma once

#include "Commands/CommandDescriptor.h"
#include "Git/CustomCommands/CustomCommand.h"
#include "Git/Repository/RepositoryData.h"

#include <memory>
#include <vector>

namespace krel {

// The descriptors quick launch offers for a repository: its commands with one pull-request
// entry per remote, and its custom commands.
namespace QuickLaunchCommands {

// Every command that can run on the repository, sorted by name; without data, those that need none.
std::vector<CommandDescriptor> collect(const RepositoryData* data);
// The global and the repository's custom commands quick launch can run, sorted by name.
std::vector<CommandDescriptor> customCommands(const RepositoryData* data);
// In input order; commands of a newer format and those without a target quick launch serves
// are left out.
std::vector<CommandDescriptor> customCommandDescriptors(const CustomCommands& commands);
std::vector<CommandDescriptor> pullRequestDescriptors(const std::vector<std::shared_ptr<const Remote>>& remotes);

} // namespace QuickLaunchCommands

} // namespace krel
