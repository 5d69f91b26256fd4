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
    std::vector<CommandProviderItem> items = FuzzyMatcher::rank<CommandProviderItem>(
        query, allWorkspaces_, [](const CommandProviderItem& row) { return FuzzyMatcher::Text::of(row.title); });
    items.insert(items.begin(), CommandProviderItem::header(QStringLiteral("Workspaces")));
    setItems(std::move(items));
}

} // namespace krel
