#include "QuickLaunch/Providers/WorkspaceCommandProvider.h"

#include "Appearance/Theme.h"
#include "QuickLaunch/Providers/FuzzyMatcher.h"
#include "Window/Session/Workspace.h"

namespace krel {

WorkspaceCommandProvider::WorkspaceCommandProvider(const QList<Workspace>& workspaces)
{
    const QIcon icon = Theme::image(QStringLiteral("WorkspaceIcon"));
    for (int i = 0; i < workspaces.size(); ++i) {
        CommandProviderItem row;
        row.kind = CommandProviderItem::Kind::workspace;
        row.title = workspaces[i].name;
        row.icon = icon;
        row.value = WorkspaceChoice{i, workspaces[i].name};
        allWorkspaces_.push_back(std::move(row));
    }
}

void WorkspaceCommandProvider::filter(const QString& query)
{
    items_ = FuzzyMatcher::rank<CommandProviderItem>(
        query, allWorkspaces_, [](const CommandProviderItem& row) { return FuzzyMatcher::Text::of(row.title); });
    items_.insert(items_.begin(), CommandProviderItem::header(QStringLiteral("Workspaces")));
}

} // namespace krel
