#pragma once

#include "QuickLaunch/Providers/CommandProvider.h"

#include <QList>

namespace krel {
struct Workspace;

// The session's workspaces, in the session's order until something is typed.
class WorkspaceCommandProvider : public CommandProvider {
public:
    explicit WorkspaceCommandProvider(const QList<Workspace>& workspaces);

    CommandDescriptor::ArgumentType type() const override { return CommandDescriptor::ArgumentType::workspace; }
    void filter(const QString& query) override;

private:
    std::vector<CommandProviderItem> allWorkspaces_;
};

} // namespace krel
