/*
 * Reads a row's place from its chain of parents: the group it is, the reference prefix a folder
 * stands for and its path of titles.
 */
#include "Sidebar/Items/SidebarItem.h"

#include "Sidebar/Items/RemoteSidebarItem.h"

#include <QStringList>

namespace krel {

bool isGroup(const SidebarItem* item, SidebarGroup group)
{
    const auto* groupItem = dynamic_cast<const SidebarGroupItem*>(item);
    return groupItem && groupItem->group == group;
}

// Recursive: each folder adds its title to its parent's prefix, so "feature" under the branches
// group gives "refs/heads/feature/" and "ui" inside it "refs/heads/feature/ui/". With no such
// ancestor, the result is none.
std::optional<QString> FolderSidebarItem::fullReference() const
{
    std::optional<QString> prefix;
    if (const auto* remote = dynamic_cast<const RemoteSidebarItem*>(parent);
        remote && isGroup(remote->parent, SidebarGroup::remotes))
        prefix = QStringLiteral("refs/remotes/") + remote->remote->name() + u'/';
    else if (parent && parent->fullReference())
        prefix = parent->fullReference();
    else if (isGroup(parent, SidebarGroup::tags))
        prefix = QStringLiteral("refs/tags/");
    else if (isGroup(parent, SidebarGroup::branches))
        prefix = QStringLiteral("refs/heads/");
    if (!prefix)
        return std::nullopt;
    return *prefix + title + u'/';
}

QString rowPath(const SidebarItem& item)
{
    QStringList titles{item.title};
    for (const SidebarItem* up = item.parent; up; up = up->parent)
        titles.prepend(up->title);
    return titles.join(QStringLiteral(" > "));
}

} // namespace krel
