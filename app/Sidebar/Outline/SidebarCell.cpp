/*
 * Works out what a row shows beside its title and where its buttons lie. make picks the row's
 * kind, then fills in badge, tool tips and button states, looking the states up by the row's full
 * reference name. shows decides whether a button is visible; buttonsWidth and buttonRect both
 * build on it, so they agree only when given the same `hovered`.
 */
#include "Sidebar/Outline/SidebarCell.h"

#include "Sidebar/Items/RefSidebarItem.h"
#include "Sidebar/Items/RemoteSidebarItem.h"
#include "Sidebar/Items/SidebarImages.h"
#include "Sidebar/Items/SubmoduleSidebarItem.h"
#include "Sidebar/Items/WorktreeSidebarItem.h"

#include "Git/Refs/LocalBranch.h"
#include "Git/Refs/RemoteBranch.h"
#include "Git/Refs/RepositoryReferences.h"
#include "Git/Refs/Tag.h"
#include "Git/Repository/RepositoryData.h"

namespace krel {

namespace {

// The group test comes first because a group row is also a folder and would otherwise count as
// filterable. A reference that is neither branch nor tag is plain data and gets no buttons.
SidebarCell::Kind kindOf(const SidebarItem& item)
{
    if (dynamic_cast<const SidebarGroupItem*>(&item))
        return SidebarCell::Kind::header;
    if (const auto* ref = dynamic_cast<const RefSidebarItem*>(&item))
        return dynamic_cast<const Branch*>(ref->reference.get()) || dynamic_cast<const Tag*>(ref->reference.get())
                   ? SidebarCell::Kind::filterable
                   : SidebarCell::Kind::data;
    return dynamic_cast<const FolderSidebarItem*>(&item) ? SidebarCell::Kind::filterable : SidebarCell::Kind::data;
}

} // namespace

QString SidebarCell::changesBadge(const SidebarItem& item)
{
    const auto* submodule = dynamic_cast<const SubmoduleSidebarItem*>(&item);
    // A row that is no submodule counts as `none` and has no badge.
    switch (submodule ? submodule->changes() : SubmoduleSidebarItem::Changes::none) {
    case SubmoduleSidebarItem::Changes::none: return {};
    case SubmoduleSidebarItem::Changes::modified: return QStringLiteral("modified");
    case SubmoduleSidebarItem::Changes::onlyUntracked: return QStringLiteral("untracked files");
    }
    return {};
}

// The two worktree rows share no base that holds the worktree, so each is tested by itself.
bool SidebarCell::isEmphasised(const SidebarItem& item)
{
    if (const auto* ref = dynamic_cast<const RefSidebarItem*>(&item)) {
        const auto* local = dynamic_cast<const LocalBranch*>(ref->reference.get());
        return (local && local->isActive()) || dynamic_cast<const HeadReference*>(ref->reference.get());
    }
    if (const auto* worktree = dynamic_cast<const WorktreeSidebarItem*>(&item))
        return worktree->worktree.isActive;
    if (const auto* main = dynamic_cast<const MainWorktreeSidebarItem*>(&item))
        return main->worktree.isActive;
    return false;
}

SidebarCell SidebarCell::make(const SidebarItem& item, const RepositoryData* data)
{
    SidebarCell cell;
    cell.kind = kindOf(item);
    cell.toolTip = item.toolTip;
    cell.emphasised = cell.kind != Kind::header && isEmphasised(item);
    // Has to come before the return below: a submodule row is neither folder nor reference, so its
    // kind is `data`.
    if (const auto* submodule = dynamic_cast<const SubmoduleSidebarItem*>(&item)) {
        cell.faint = !submodule->submodule.isInitialized;
        cell.badge = changesBadge(item);
    }
    if (cell.kind != Kind::filterable)
        return cell;
    const auto* ref = dynamic_cast<const RefSidebarItem*>(&item);
    if (ref && ref->upstreamStatus)
        cell.badge = ref->upstreamStatus->description();
    const auto setToolTips = [&](const QString& name) {
        cell.filterToolTip = QStringLiteral("Show '%1' commits only").arg(name);
        cell.hideToolTip = QStringLiteral("Hide '%1' in the commit list").arg(name);
    };
    if (ref) {
        const QString& name = ref->reference->name();
        cell.allowsPin = cell.allowsFilter = true;
        cell.fullReference = ref->reference->fullReference();
        // Replaces the item's own tool tip taken over above.
        cell.toolTip = referenceToolTip(*ref->reference, ref->upstreamStatus);
        cell.pinToolTip = QStringLiteral("Pin '%1'").arg(name);
        setToolTips(name);
    } else if (const auto* remote = dynamic_cast<const RemoteSidebarItem*>(&item)) {
        setToolTips(remote->remote->name());
        cell.fullReference = remote->fullReference();
    } else {
        setToolTips(item.title);
        // The cast holds because kindOf calls only references and folders filterable, and
        // references were handled above.
        cell.fullReference = static_cast<const FolderSidebarItem&>(item).fullReference();
    }
    // A folder directly under the worktrees group ends here: it names no references, so there is
    // nothing to filter or hide.
    if (!cell.fullReference)
        return cell;
    cell.allowsFilter = true;
    // Without loaded references the buttons are still offered, but all of them are off.
    if (!data || !data->references)
        return cell;
    const RepositoryReferences& references = *data->references;
    // A reference holds a single state, so filterOn and hideOn are never both true. One missing
    // from the filter counts as `None`.
    const ReferenceFilterState state = references.filter().value(*cell.fullReference, ReferenceFilterState::None);
    cell.filterOn = references.isFilterEnabled() && state == ReferenceFilterState::Filter;
    cell.hideOn = references.isHideEnabled() && state == ReferenceFilterState::Hide;
    cell.pinOn = ref && references.pinned().contains(*cell.fullReference);
    return cell;
}

// Filter and hide stay visible without hovering while they are on, so an active one can be seen;
// pin needs hovering.
bool SidebarCell::shows(Button button, bool hovered) const
{
    switch (button) {
    case Button::pin:
        return allowsPin && hovered;
    case Button::filter:
        return allowsFilter && (hovered || filterOn);
    case Button::hide:
        return allowsFilter && (hovered || hideOn);
    }
    return false;
}

int SidebarCell::buttonsWidth(bool hovered) const
{
    if (kind != Kind::filterable)
        return 0;
    // The 1 is the hide slot, kept free even when that button is not shown. A hovered branch takes
    // three widths, one with only its filter on and no hovering takes two.
    return buttonWidth * (1 + int(shows(Button::pin, hovered)) + int(shows(Button::filter, hovered)));
}

// Slots run from the right: hide, filter, pin. If buttonWidth were 20, a hovered branch row from x
// = 0 and 200 wide would have them at 180, 160 and 140. A button that isn't shown gets an empty
// rectangle.
QRect SidebarCell::buttonRect(const QRect& row, Button button, bool hovered) const
{
    if (kind != Kind::filterable || !shows(button, hovered))
        return {};
    // QRect::right() is the last pixel inside the row, hence the + 1.
    int right = row.right() + 1 - buttonWidth; // the hide slot
    if (button != Button::hide) {
        if (shows(Button::filter, hovered))
            right -= buttonWidth;
        if (button == Button::pin && shows(Button::pin, hovered))
            right -= buttonWidth;
    }
    return QRect(right, row.top(), buttonWidth, row.height());
}

QString SidebarCell::buttonToolTip(Button button) const
{
    switch (button) {
    case Button::pin:
        return pinToolTip;
    case Button::filter:
        return filterToolTip;
    case Button::hide:
        return hideToolTip;
    }
    return {};
}

std::optional<QString> referenceToolTip(const Reference& reference, const std::optional<UpstreamStatus>& status)
{
    static const QString remotes = QStringLiteral("refs/remotes/");
    if (const auto* local = dynamic_cast<const LocalBranch*>(&reference)) {
        QString text = QStringLiteral("Local branch:\t\t") + reference.name();
        const auto& upstream = local->upstreamFullReference();
        if (upstream && upstream->contains(remotes) && status) {
            // Keeps what follows the prefix: "refs/remotes/origin/main" shows as "origin/main".
            text += QStringLiteral("\nTracked branch:\t") + upstream->mid(upstream->indexOf(remotes) + remotes.size());
            // A `behind` of -1 marks an upstream that is gone and is not a count.
            if (status->behind == -1)
                text += QStringLiteral(" [removed]");
        }
        return text;
    }
    if (dynamic_cast<const RemoteBranch*>(&reference))
        return QStringLiteral("Remote branch '%1'").arg(reference.name());
    if (dynamic_cast<const Tag*>(&reference))
        return QStringLiteral("Tag '%1'\n").arg(reference.name()) + SidebarImages::formatDate(reference.committerDate());
    return std::nullopt;
}

} // namespace krel
