#pragma once

#include <QIcon>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace krel {

class FolderSidebarItem;

// The seven groups of the branch outline, in their display order.
enum class SidebarGroup { pinned, branches, remotes, tags, stashes, submodules, worktrees };

// One row of a sidebar outline. Rows are identified by their object: a rebuild makes new ones,
// so anything that must outlive it is matched by title or reference name.
class SidebarItem {
public:
    SidebarItem(QString title, QIcon image = {}, std::optional<QString> toolTip = std::nullopt)
        : title(std::move(title)), image(std::move(image)), toolTip(std::move(toolTip))
    {
    }
    virtual ~SidebarItem() = default;
    SidebarItem(const SidebarItem&) = delete;
    SidebarItem& operator=(const SidebarItem&) = delete;

    // Weight in the priority-first row orders.
    virtual int sortPriority() const { return 0; }

    QString title;
    // Owned by the parent's children; never dangles because a subtree goes with its folder.
    FolderSidebarItem* parent = nullptr;
    const QIcon image;
    std::optional<QString> toolTip;
    // Where the row was last found among its siblings; a hint for the outline's model.
    mutable int rowHint = -1;
};

using SidebarItemPtr = std::unique_ptr<SidebarItem>;

class FolderSidebarItem : public SidebarItem {
public:
    using SidebarItem::SidebarItem;
    int sortPriority() const override { return 1; }
    // The reference-name prefix the row stands for ("refs/heads/feature/"); none where the row
    // names no references (pinned, submodules, worktrees).
    virtual std::optional<QString> fullReference() const;

    std::vector<SidebarItemPtr> children; // display order
};

class SidebarGroupItem : public FolderSidebarItem {
public:
    SidebarGroupItem(SidebarGroup group, const QString& title) : FolderSidebarItem(title, {}, title), group(group) {}
    const SidebarGroup group;
};

// Whether `item` is the group row of `group`.
bool isGroup(const SidebarItem* item, SidebarGroup group);

// The titles from the top-level row down to `item`, joined by " > ".
QString rowPath(const SidebarItem& item);

} // namespace krel
