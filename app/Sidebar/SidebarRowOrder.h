#pragma once

#include "Sidebar/Items/SidebarItem.h"

#include <QHash>
#include <QSet>
#include <QStringList>

namespace krel {

// The user's choice of how a level of branches or tags is ordered (the sort-order defaults):
// 0 by title, 1 newest commit first (folders first, by title), 2 priority (HEAD, master, main, develop, folders) then title,
// 3 title backward, 4 priority then title backward. Other values order by title.
class RefSidebarItem;

class SidebarRowOrder {
public:
    explicit SidebarRowOrder(int value = 0) : value_(value) {}
    bool before(const SidebarItem& a, const SidebarItem& b) const;
    // Orders children appended in the order they were handled; of those it ranks equal, the one
    // handled last comes first.
    void arrange(FolderSidebarItem& parent) const;

private:
    // `refA` and `refB`: the rows as references, null for a folder.
    bool before(const SidebarItem& a, const RefSidebarItem* refA, const SidebarItem& b, const RefSidebarItem* refB) const;
    int value_;
};

// Places rows by the "/"-separated components of their names, making the folders on the way.
// Remembers the folders of each parent it has seen, so a rebuild walks a level once. The levels
// it filled are put in order by finish().
class SidebarFolderPlacer {
public:
    // The row is titled by the last component and put into the folder the others lead to.
    SidebarItem* place(FolderSidebarItem& start, const QStringList& components, SidebarItemPtr row,
                       const SidebarRowOrder& order);
    // A folder row added to `parent` by other means (a remote row in Pinned), found by later walks.
    void noteFolder(FolderSidebarItem& parent, FolderSidebarItem& folder);
    void finish();

private:
    FolderSidebarItem* folderNamed(FolderSidebarItem& parent, const QString& title);
    void add(FolderSidebarItem& parent, SidebarItemPtr item, const SidebarRowOrder& order);

    QHash<FolderSidebarItem*, QHash<QString, FolderSidebarItem*>> folders_;
    std::vector<std::pair<FolderSidebarItem*, SidebarRowOrder>> levels_;
    QSet<FolderSidebarItem*> filled_;
};

} // namespace krel
