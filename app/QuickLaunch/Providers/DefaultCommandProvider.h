#pragma once

#include "Git/Repository/RepositoryData.h"
#include "GitValues/RepositoryEntry.h"
#include "QuickLaunch/Providers/CommandProvider.h"

namespace krel {

class RepositoryList;

// What the palette lists before a command is chosen: the recent (or, once something is typed,
// the matching) repositories, the repository's commands and its custom commands, in sections
// placed by how well their first entries match.
class DefaultCommandProvider : public CommandProvider {
public:
    // Without repository data only repositories are offered.
    DefaultCommandProvider(const RepositoryData* data, const RepositoryList& repositories);

    CommandDescriptor::ArgumentType type() const override { return CommandDescriptor::ArgumentType::defaultType; }
    void filter(const QString& query) override;

    static CommandProviderItem item(const RepositoryEntry& repository);
    static CommandProviderItem item(const CommandDescriptor& descriptor, const QIcon& icon);

private:
    const RepositoryList& repositories_;
    std::vector<CommandDescriptor> allCommands_;
    std::vector<CommandDescriptor> allCustomCommands_;
};

} // namespace krel
