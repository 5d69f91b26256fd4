/*
 * Offers the session's workspaces as rows made once in the constructor; `filter` only ranks copies
 * of them by title. Each row's value pairs the workspace's index with its name, which the Switch
 * Workspace command compares with the session before it switches.
 */
#include "QuickLaunch/Providers/WorkspaceCommandProvider.h"

#include "Appearance/Theme.h"
#include "QuickLaunch/Providers/FuzzyMatcher.h"
#include "Window/Session/Workspace.h"

#include <QFileInfo>

#include <algorithm>

namespace krel {

namespace {

// Names may repeat: such a row says where the workspace stands in the list and what it opens.
QString whatDistinguishes(const QList<Workspace>& workspaces, int index)
{
    // The second of three workspaces, with tabs /a/krel and /b/docs, reads "Workspace 2 of 3:
    // krel, docs". A repository open in several tabs is named once.
    QStringList repositories;
    for (const Window& window : workspaces[index].windows)
        for (const QString& tab : window.tabs)
            repositories << QFileInfo(tab).fileName();
    repositories.removeDuplicates();
    const QString place = QObject::tr("Workspace %1 of %2").arg(index + 1).arg(workspaces.size());
    return repositories.isEmpty() ? place + QObject::tr(", no windows") : place + QStringLiteral(": ") + repositories.join(QStringLiteral(", "));
}

} // namespace

WorkspaceCommandProvider::WorkspaceCommandProvider(const QList<Workspace>& workspaces)
{
    const QIcon icon = Theme::image(QStringLiteral("WorkspaceIcon"));
    for (int i = 0; i < workspaces.size(); ++i) {
        CommandProviderItem row;
        row.kind = CommandProviderItem::Kind::workspace;
        row.title = workspaces[i].name;
        // The count includes the workspace itself, so more than 1 means another has the same name.
        if (std::ranges::count_if(workspaces, [&](const Workspace& other) { return other.name == row.title; }) > 1)
            row.secondaryTitle = whatDistinguishes(workspaces, i);
        row.icon = icon;
        row.value = WorkspaceChoice{i, workspaces[i].name};
        allWorkspaces_.push_back(std::move(row));
    }
}

void WorkspaceCommandProvider::filter(const QString& query)
{
    std::vector<CommandProviderItem> items = FuzzyMatcher::rank<CommandProviderItem>(
        query, allWorkspaces_, [](const CommandProviderItem& row) { return FuzzyMatcher::Text::of(row.title); });
    // Added after the ranking, so the header is never matched against the query and stays on top
    // even with no results.
    items.insert(items.begin(), CommandProviderItem::header(QStringLiteral("Workspaces")));
    setItems(std::move(items));
}

} // namespace krel
