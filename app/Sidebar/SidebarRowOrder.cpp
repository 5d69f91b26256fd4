#include "Sidebar/SidebarRowOrder.h"

#include "Sidebar/Items/RefSidebarItem.h"
#include "Sidebar/SidebarImages.h"

#include "Git/NumericCompare.h"

#include <algorithm>

namespace krel {

namespace {

int compareTitles(const SidebarItem& a, const SidebarItem& b)
{
    return compareNumerically(a.title, b.title, Qt::CaseInsensitive);
}

} // namespace

bool SidebarRowOrder::before(const SidebarItem& a, const SidebarItem& b) const
{
    switch (value_) {
    case 1: {
        const auto* refA = dynamic_cast<const RefSidebarItem*>(&a);
        const auto* refB = dynamic_cast<const RefSidebarItem*>(&b);
        if (refA && refB)
            return refA->reference->committerDate() > refB->reference->committerDate();
        return compareTitles(a, b) < 0;
    }
    case 2:
    case 4:
        if (a.sortPriority() != b.sortPriority())
            return a.sortPriority() > b.sortPriority();
        return value_ == 2 ? compareTitles(a, b) < 0 : compareTitles(a, b) > 0;
    case 3:
        return compareTitles(a, b) > 0;
    default:
        return compareTitles(a, b) < 0;
    }
}

SidebarItem* SidebarRowOrder::insert(FolderSidebarItem& parent, SidebarItemPtr item) const
{
    auto& children = parent.children;
    const auto at = std::partition_point(children.begin(), children.end(),
                                         [&](const SidebarItemPtr& child) { return before(*child, *item); });
    item->parent = &parent;
    return children.insert(at, std::move(item))->get();
}

FolderSidebarItem* SidebarFolderPlacer::folderNamed(FolderSidebarItem& parent, const QString& title)
{
    auto known = folders_.find(&parent);
    if (known == folders_.end()) {
        known = folders_.insert(&parent, {});
        for (const SidebarItemPtr& child : parent.children) {
            if (auto* folder = dynamic_cast<FolderSidebarItem*>(child.get()); folder && !known->contains(folder->title))
                known->insert(folder->title, folder);
        }
    }
    return known->value(title);
}

void SidebarFolderPlacer::noteFolder(FolderSidebarItem& parent, FolderSidebarItem& folder)
{
    if (auto known = folders_.find(&parent); known != folders_.end() && !known->contains(folder.title))
        known->insert(folder.title, &folder);
}

SidebarItem* SidebarFolderPlacer::place(FolderSidebarItem& start, const QStringList& components, SidebarItemPtr row,
                                        const SidebarRowOrder& order)
{
    FolderSidebarItem* current = &start;
    for (qsizetype i = 0; i + 1 < components.size(); ++i) {
        FolderSidebarItem* folder = folderNamed(*current, components[i]);
        if (!folder) {
            auto made = std::make_unique<FolderSidebarItem>(components[i], SidebarImages::repositoryFolder());
            folder = made.get();
            order.insert(*current, std::move(made));
            noteFolder(*current, *folder);
        }
        current = folder;
    }
    row->title = components.isEmpty() ? QString() : components.last();
    return order.insert(*current, std::move(row));
}

} // namespace krel
