#include "Sidebar/SidebarRowOrder.h"

#include "Sidebar/Items/RefSidebarItem.h"
#include "Sidebar/Items/SidebarImages.h"

#include "Git/Text/NumericCompare.h"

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
        // Folders first, by title, as under the priority orders: a folder placed by title among
        // rows placed by date would stand wherever its neighbours of the moment put it.
        const auto* refA = dynamic_cast<const RefSidebarItem*>(&a);
        const auto* refB = dynamic_cast<const RefSidebarItem*>(&b);
        if (refA && refB)
            return refA->reference->committerTime() > refB->reference->committerTime();
        if (refA || refB)
            return refB != nullptr;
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

void SidebarRowOrder::arrange(FolderSidebarItem& parent) const
{
    auto& children = parent.children;
    // Rows ranked equal end up last handled first.
    std::reverse(children.begin(), children.end());
    std::stable_sort(children.begin(), children.end(),
                     [this](const SidebarItemPtr& a, const SidebarItemPtr& b) { return before(*a, *b); });
}

void SidebarFolderPlacer::add(FolderSidebarItem& parent, SidebarItemPtr item, const SidebarRowOrder& order)
{
    item->parent = &parent;
    parent.children.push_back(std::move(item));
    if (!filled_.contains(&parent)) {
        filled_.insert(&parent);
        levels_.emplace_back(&parent, order);
    }
}

void SidebarFolderPlacer::finish()
{
    for (auto& [parent, order] : levels_)
        order.arrange(*parent);
    levels_.clear();
    filled_.clear();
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
            add(*current, std::move(made), order);
            noteFolder(*current, *folder);
        }
        current = folder;
    }
    row->title = components.isEmpty() ? QString() : components.last();
    SidebarItem* placed = row.get();
    add(*current, std::move(row), order);
    return placed;
}

} // namespace krel
