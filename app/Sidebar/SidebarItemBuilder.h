#pragma once

#include "Sidebar/Items/SidebarItem.h"

#include "Git/Refs/Reference.h"
#include "Git/Repository/RepositoryData.h"

#include <QList>

namespace krel {

class SidebarGroupItem;

// The seven group rows of the branch outline.
struct SidebarGroups {
    SidebarGroupItem* pinned;
    SidebarGroupItem* branches;
    SidebarGroupItem* remotes;
    SidebarGroupItem* tags;
    SidebarGroupItem* stashes;
    SidebarGroupItem* submodules;
    SidebarGroupItem* worktrees;
};

// The seven group rows and what they hold. Built apart from the shown ones, they are filled away
// from the interface thread and their rows handed over.
struct SidebarGroupRows {
    SidebarGroupRows();
    SidebarGroups groups() const;
    // Moves every group's rows into `shown`'s, and `shown`'s old ones here.
    void swapRows(SidebarGroupRows& shown);

    std::unique_ptr<SidebarGroupItem> rows[7];
};

// Turns loaded repository data into the rows below the groups: folders by "/", the chosen row
// orders, pinned copies, a detached HEAD, stashes, submodules and worktrees. Every run makes new
// rows; references are matched against the filter ignoring case, stashes with case. Any thread, one
// build at a time per builder.
class SidebarItemBuilder {
public:
    struct Orders {
        int localBranches = 2;
        int remoteBranches = 2;
        int tags = 1;
        // From the user's defaults.
        static Orders current();
    };

    void build(const RepositoryData& data, const QString& filterText, const Orders& orders,
               const SidebarGroups& groups);

private:
    // The references by name, kept while the data keeps the same references: each keystroke in
    // the filter rebuilds from them.
    const QList<ReferencePtr>& referencesByName(const std::shared_ptr<const RepositoryReferences>& references);

    std::shared_ptr<const RepositoryReferences> sortedReferences_;
    QList<ReferencePtr> byName_;
};

} // namespace krel
