/*
 * Carries a branch drag from a row of the outline to a git command. dragData packs the row's
 * branch as a record beside this object's token. validateDrop judges only the token, the formats
 * and the target; acceptDrop runs it again, then decodes the record and finds the branch in the
 * loaded references. A drop on another branch fills entries_ and opens a popover whose choice goes
 * to run, while a drop on a folder starts the rename directly. entries_ and popover_ belong to the
 * latest drop, and the next popover replaces both.
 */
#include "Sidebar/BranchDragAndDrop.h"

#include "Sidebar/BranchRecord.h"
#include "Sidebar/Items/RefSidebarItem.h"
#include "Sidebar/Items/RemoteSidebarItem.h"
#include "Sidebar/Outline/SidebarModel.h"
#include "Sidebar/Outline/SidebarOutlineView.h"
#include "Sidebar/SidebarController.h"

#include "Commands/Branch/Merge/MergeBranch.h"
#include "Commands/Branch/Merge/Rebase.h"
#include "Commands/Branch/RenameLocalBranch.h"
#include "Commands/CommandSupport.h"
#include "InteractiveRebase/RebaseInteractive.h"
#include "Git/Refs/RepositoryReferences.h"
#include "RepositoryTab/RepositoryController.h"
#include "Widgets/Menus/DropdownPopoverController.h"

#include <QMimeData>
#include <QUuid>
#include <QVBoxLayout>

namespace krel {

namespace {

const QString sourceType = QStringLiteral("application/x-krel-sidebar-outline");

// Remotes and groups are ruled out, so a branch cannot be renamed into them, and the climb in
// acceptDrop stops below them, which keeps their titles out of the new name.
bool isPlainFolder(const SidebarItem* item)
{
    return dynamic_cast<const FolderSidebarItem*>(item) && !dynamic_cast<const RemoteSidebarItem*>(item)
        && !dynamic_cast<const SidebarGroupItem*>(item);
}

// Null for a null item, for a row that holds no reference and for a reference that is no branch,
// such as the detached HEAD, so callers also use it as a test.
const Branch* branchOf(const SidebarItem* item)
{
    const auto* row = dynamic_cast<const RefSidebarItem*>(item);
    return row ? dynamic_cast<const Branch*>(row->reference.get()) : nullptr;
}

} // namespace

const QString BranchDragAndDrop::localBranchType = QStringLiteral("application/x-krel-local-branch+json");
const QString BranchDragAndDrop::remoteBranchType = QStringLiteral("application/x-krel-remote-branch+json");

QString BranchDragAndDrop::Entry::title() const
{
    switch (action) {
    case Action::merge:
        return QStringLiteral("Merge '") + src->name() + QStringLiteral("' into '") + dst->name() + QStringLiteral("'…");
    case Action::rebase:
        return QStringLiteral("Rebase '") + src->name() + QStringLiteral("' on '") + dst->name() + QStringLiteral("'…");
    case Action::interactiveRebase:
        return QStringLiteral("Interactively Rebase '") + src->name() + QStringLiteral("' on '") + dst->name()
             + QStringLiteral("'…");
    }
    return {};
}

BranchDragAndDrop::BranchDragAndDrop(SidebarController& sidebar)
    : sidebar_(sidebar), sourceToken_(QUuid::createUuid().toByteArray(QUuid::WithoutBraces))
{
}

// The caller owns the returned data. Null for a row that is neither a local nor a remote branch.
QMimeData* BranchDragAndDrop::dragData(const SidebarItem& item) const
{
    const auto* row = dynamic_cast<const RefSidebarItem*>(&item);
    QByteArray record;
    QString type;
    if (const auto* local = row ? dynamic_cast<const LocalBranch*>(row->reference.get()) : nullptr) {
        record = BranchRecord::encode(*local);
        type = localBranchType;
    } else if (const auto* remote = row ? dynamic_cast<const RemoteBranch*>(row->reference.get()) : nullptr) {
        record = BranchRecord::encode(*remote);
        type = remoteBranchType;
    } else {
        return nullptr;
    }
    auto* data = new QMimeData;
    data->setData(type, record);
    data->setData(sourceType, sourceToken_);
    return data;
}

bool BranchDragAndDrop::isFromThisOutline(const QMimeData* data) const
{
    // Data without the token format yields an empty array, which never equals the UUID, so foreign
    // drags fail here.
    return data && data->data(sourceType) == sourceToken_;
}

bool BranchDragAndDrop::validateDrop(const QMimeData* data, const SidebarItem* target, int childIndex) const
{
    if (!isFromThisOutline(data))
        return false;
    // On a branch row the child index does not matter. On a folder only -1, the row itself, is
    // taken: a drop between its children, say at 2, is refused.
    if (data->hasFormat(localBranchType))
        return branchOf(target) || (isPlainFolder(target) && childIndex == -1);
    // Rebasing needs a local branch, so a remote branch goes only onto a local one.
    if (data->hasFormat(remoteBranchType))
        return dynamic_cast<const LocalBranch*>(branchOf(target));
    return false;
}

// The record serves only to give the kind and the full name. What is returned is the loaded
// object, so its commit and upstream are those of the latest load and not those at the start of
// the drag. Null when the branch is gone by then or no references are loaded.
std::shared_ptr<const Branch> BranchDragAndDrop::draggedBranch(const QMimeData* data) const
{
    std::shared_ptr<const Branch> decoded;
    if (data->hasFormat(localBranchType))
        decoded = BranchRecord::decodeLocalBranch(data->data(localBranchType));
    else if (data->hasFormat(remoteBranchType))
        decoded = BranchRecord::decodeRemoteBranch(data->data(remoteBranchType));
    const RepositoryDataPtr& repositoryData = sidebar_.repositoryData();
    if (!decoded || !repositoryData || !repositoryData->references)
        return nullptr;
    const bool local = bool(std::dynamic_pointer_cast<const LocalBranch>(decoded));
    for (const ReferencePtr& reference : repositoryData->references->items()) {
        if (reference->fullReference() != decoded->fullReference())
            continue;
        // The kind must match as well as the name: the static cast below relies on the reference
        // being a branch.
        if (local ? bool(std::dynamic_pointer_cast<const LocalBranch>(reference))
                  : bool(std::dynamic_pointer_cast<const RemoteBranch>(reference)))
            return std::static_pointer_cast<const Branch>(reference);
    }
    return nullptr;
}

bool BranchDragAndDrop::acceptDrop(const QMimeData* data, SidebarItem* target, int childIndex)
{
    if (!validateDrop(data, target, childIndex))
        return false;
    const std::shared_ptr<const Branch> dragged = draggedBranch(data);
    if (!dragged)
        return false;
    if (const Branch* targetBranch = branchOf(target)) {
        // validateDrop does not decode the record, so it lets a branch through onto its own row;
        // that drop ends here.
        if (*targetBranch == *dragged)
            return false;
        showDropPopover(*target, dragged);
        return true;
    }
    // validateDrop has left only a plain folder as the target here, so it is not null.
    const auto local = std::dynamic_pointer_cast<const LocalBranch>(dragged);
    RepositoryController* controller = sidebar_.repositoryController();
    if (!local || !controller)
        return false;
    QString name = target->title;
    // With 'bugfix/login' dropped on folder 'ui' inside 'feature', the climb gives 'feature/ui',
    // and the last section of the branch's name makes it 'feature/ui/login'.
    for (const SidebarItem* up = target->parent; isPlainFolder(up); up = up->parent)
        name = up->title + u'/' + name;
    name += u'/' + local->name().section(u'/', -1);
    RenameLocalBranch::execute(CommandSupport::hostOf(controller), local, name);
    return true;
}

DropdownPopoverController* BranchDragAndDrop::dropdownPopover() const
{
    // A closed popover is deleted only later, from the event loop, so popover_ can still be set
    // after closing; visibility tells the two apart.
    return popover_ && popover_->isVisible() ? popover_->findChild<DropdownPopoverController*>() : nullptr;
}

void BranchDragAndDrop::showDropPopover(SidebarItem& target, std::shared_ptr<const Branch> dragged)
{
    SidebarOutlineView* view = sidebar_.outlineView();
    const QModelIndex index = sidebar_.model()->indexOf(&target);
    const QRect cell = view->visualRect(index);
    // Without a rectangle for the row there is no place to put the popover.
    if (cell.isEmpty())
        return;
    // The old popover's items are indexes into entries_, so it closes before the list is refilled.
    if (popover_)
        popover_->close();
    entries_.clear();
    // The cast holds because acceptDrop comes here only after branchOf found a branch on this row.
    const auto dst = std::dynamic_pointer_cast<const Branch>(static_cast<RefSidebarItem&>(target).reference);
    const bool localSource = bool(std::dynamic_pointer_cast<const LocalBranch>(dragged));
    // Merging needs a local target and rebasing a local source. A local branch on a local one gets
    // all three entries, a remote one on a local one only the merge, and a local one on a remote
    // one the two rebases.
    if (std::dynamic_pointer_cast<const LocalBranch>(dst))
        entries_.push_back({Action::merge, dragged, dst});
    if (localSource) {
        entries_.push_back({Action::rebase, dragged, dst});
        entries_.push_back({Action::interactiveRebase, dragged, dst});
    }
    if (entries_.empty())
        return;

    auto* popover = new QWidget(view, Qt::Popup);
    // A click outside closes a Qt::Popup, which then deletes itself, and the QPointer popover_
    // turns null with it.
    popover->setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(popover);
    layout->setContentsMargins(4, 4, 4, 4);
    auto* list = new DropdownPopoverController(popover);
    layout->addWidget(list);
    for (size_t i = 0; i < entries_.size(); ++i) {
        // The item carries the entry's index, which the handler below checks against the list's
        // size before use.
        list->items.append({entries_[i].title(), QVariant::fromValue(qsizetype(i))});
    }
    QObject::connect(list, &DropdownPopoverController::itemSelected, list, [this](const DropdownPopoverController::Item& item) {
        const qsizetype at = item.object.value<qsizetype>();
        if (at >= 0 && size_t(at) < entries_.size())
            run(entries_[at]);
    });
    list->updateHeight();
    popover_ = popover;
    popover->move(view->viewport()->mapToGlobal(cell.bottomLeft()));
    popover->show();
}

void BranchDragAndDrop::run(const Entry& entry)
{
    const Entry chosen = entry; // the entries go with the popover
    if (popover_)
        popover_->close();
    RepositoryController* controller = sidebar_.repositoryController();
    if (!controller)
        return;
    // run is public and takes any entry, so the kinds are tested again: a rebase of a remote
    // branch or a merge into one does nothing.
    const auto src = std::dynamic_pointer_cast<const LocalBranch>(chosen.src);
    switch (chosen.action) {
    case Action::merge:
        if (const auto dst = std::dynamic_pointer_cast<const LocalBranch>(chosen.dst))
            MergeBranch::execute(CommandSupport::hostOf(controller), chosen.src, dst);
        break;
    case Action::rebase:
        if (src)
            Rebase::execute(CommandSupport::hostOf(controller), src, chosen.dst);
        break;
    case Action::interactiveRebase:
        if (src)
            RebaseInteractive::execute(controller, src, GitPointPtr(chosen.dst),
                                                InteractiveRebaseAction::SelectFirst{});
        break;
    }
}

} // namespace krel
