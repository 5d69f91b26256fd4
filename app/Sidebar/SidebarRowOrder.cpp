/*
 * Ranks sidebar rows and files them into folders by the components of their names. place() finds
 * or makes the folders and appends the row unsorted; finish() then sorts every level that received
 * a row, once. Until finish() has run, rows stand after whatever the level already held, in the
 * order they were handled. The placer keeps bare pointers to folders, so these must stay alive
 * while it is in use.
 */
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
    return before(a, dynamic_cast<const RefSidebarItem*>(&a), b, dynamic_cast<const RefSidebarItem*>(&b));
}

bool SidebarRowOrder::before(const SidebarItem& a, const RefSidebarItem* refA, const SidebarItem& b,
                             const RefSidebarItem* refB) const
{
    switch (value_) {
    case 1: {
        // Folders first, by title, as under the priority orders: a folder placed by title among
        // rows placed by date would stand wherever its neighbours of the moment put it.
        if (refA && refB)
            return refA->reference->committerTime() > refB->reference->committerTime();
        // One row is a reference and the other a folder: `a` goes first exactly when `b` is the
        // reference.
        if (refA || refB)
            return refB != nullptr;
        return compareTitles(a, b) < 0;
    }
    case 2:
    case 4:
        // The higher priority goes first in both orders; 4 turns round only the titles within one
        // priority.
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
    // Each row is told a reference or a folder once, not at each of the 1.7 million comparisons a
    // level of 100,000 tags takes.
    std::vector<std::pair<SidebarItemPtr, const RefSidebarItem*>> rows;
    rows.reserve(children.size());
    // Rows ranked equal end up last handled first.
    for (auto child = children.rbegin(); child != children.rend(); ++child) {
        const auto* reference = dynamic_cast<const RefSidebarItem*>(child->get());
        // Moving the owning pointer leaves the row where it is in memory, so `reference` stays
        // valid.
        rows.emplace_back(std::move(*child), reference);
    }
    // The sort has to be stable to keep the reversed order among equals: tags v1 and v2 with the
    // same commit time, appended in that order, come out as v2, v1.
    std::stable_sort(rows.begin(), rows.end(), [this](const auto& a, const auto& b) {
        return before(*a.first, a.second, *b.first, b.second);
    });
    children.clear();
    for (auto& row : rows)
        children.push_back(std::move(row.first));
}

void SidebarFolderPlacer::add(FolderSidebarItem& parent, SidebarItemPtr item, const SidebarRowOrder& order)
{
    item->parent = &parent;
    parent.children.push_back(std::move(item));
    // The first row added to a level fixes its order; an order passed with later rows is ignored
    // until finish() clears the levels.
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
    // A parent's children are scanned on the first question only. Where two folders share a title,
    // the first one is found. The match respects case, and an unknown title gives null.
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
    // A parent not yet scanned needs no entry, as folderNamed() will meet the folder among its
    // children.
    if (auto known = folders_.find(&parent); known != folders_.end() && !known->contains(folder.title))
        known->insert(folder.title, &folder);
}

SidebarItem* SidebarFolderPlacer::place(FolderSidebarItem& start, const QStringList& components, SidebarItemPtr row,
                                        const SidebarRowOrder& order)
{
    FolderSidebarItem* current = &start;
    // The last component is left out: "feature/ui/login" leads through folders "feature" and "ui"
    // to a row titled "login". Without components the row lands in `start` with an empty title.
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
    // Taken before the move, which leaves `row` null.
    SidebarItem* placed = row.get();
    add(*current, std::move(row), order);
    return placed;
}

} // namespace krel
