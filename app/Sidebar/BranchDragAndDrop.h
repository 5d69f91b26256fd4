#pragma once

#include "Git/Refs/Branch.h"

#include <QPointer>
#include <QString>

#include <memory>

class QMimeData;

namespace krel {
class DropdownPopoverController;

class SidebarController;
class SidebarItem;

// Dragging one branch of the branch outline onto another branch (merge, rebase or interactive
// rebase, offered in a popover under the target) or a local branch onto a folder (rename into
// it). Only rows dragged out of the same outline are taken, and the dragged branch is looked up
// again by its full name in the loaded data.
class BranchDragAndDrop {
public:
    static const QString localBranchType;
    static const QString remoteBranchType;

    enum class Action { merge, rebase, interactiveRebase };
    struct Entry {
        Action action;
        std::shared_ptr<const Branch> src;
        std::shared_ptr<const Branch> dst;
        QString title() const;
    };

    explicit BranchDragAndDrop(SidebarController& sidebar);

    QMimeData* dragData(const SidebarItem& item) const;
    // `childIndex` -1: on the row itself; otherwise between the children of `target`.
    bool validateDrop(const QMimeData* data, const SidebarItem* target, int childIndex) const;
    bool acceptDrop(const QMimeData* data, SidebarItem* target, int childIndex);

    // The popover of the last drop, while it is open.
    DropdownPopoverController* dropdownPopover() const;
    // Runs an entry of the popover and closes it.
    void run(const Entry& entry);

private:
    bool isFromThisOutline(const QMimeData* data) const;
    std::shared_ptr<const Branch> draggedBranch(const QMimeData* data) const;
    void showDropPopover(SidebarItem& target, std::shared_ptr<const Branch> dragged);

    SidebarController& sidebar_;
    // Tells this outline's drags from another tab's.
    const QByteArray sourceToken_;
    QPointer<QWidget> popover_;
    std::vector<Entry> entries_;
};

} // namespace krel
