/*
 * Turns a repository's data into the row trees of the seven sidebar groups, with an optional
 * filter text deciding what gets a row. Build empties the groups it is given, then adds
 * references, stashes, submodules and worktrees in turn; slashes in names and paths are split into
 * components, which a placer shared by the whole build puts under the right parent. References
 * come from a name-sorted list that the builder keeps between builds, so one builder must not run
 * two builds at once. Rows made in one SidebarGroupRows can be exchanged with those of another by
 * swapRows, which leaves the group rows themselves in place.
 */
#include "Sidebar/SidebarItemBuilder.h"

#include "Sidebar/Items/RefSidebarItem.h"
#include "Sidebar/Items/RemoteSidebarItem.h"
#include "Sidebar/Items/SidebarImages.h"
#include "Sidebar/Items/StashSidebarItem.h"
#include "Sidebar/Items/SubmoduleSidebarItem.h"
#include "Sidebar/Items/WorktreeSidebarItem.h"
#include "Sidebar/SidebarRowOrder.h"

#include "Git/Refs/LocalBranch.h"
#include "Git/Refs/RemoteBranch.h"
#include "Git/Refs/RepositoryReferences.h"
#include "Git/Refs/Tag.h"
#include "Git/Remotes/UpstreamStatusCache.h"
#include "Git/Repository/SubmoduleStorage.h"
#include "Git/Text/NumericCompare.h"
#include "platform/UserDefaults.h"

#include <algorithm>

namespace krel {

namespace {

const QChar slash = u'/';

// Looks at direct children only and compares remotes by value, so a row made from another Remote
// object that is equal still counts. The cast skips plain folders and references, which share the
// Pinned group with remote rows.
RemoteSidebarItem* remoteRowIn(FolderSidebarItem& parent, const std::shared_ptr<const Remote>& remote)
{
    for (const SidebarItemPtr& child : parent.children) {
        if (auto* row = dynamic_cast<RemoteSidebarItem*>(child.get()); row && *row->remote == *remote)
            return row;
    }
    return nullptr;
}

// Reusing the row gathers a remote's branches under one parent and tells the placer about each new
// row just once. A new row goes to the end of the children, whatever their order. The returned
// reference survives later additions, because the vector holds pointers to the rows.
RemoteSidebarItem& ensureRemoteRow(FolderSidebarItem& parent, const std::shared_ptr<const Remote>& remote,
                                   SidebarFolderPlacer& placer)
{
    if (RemoteSidebarItem* row = remoteRowIn(parent, remote))
        return *row;
    auto* row = new RemoteSidebarItem(remote, &parent);
    parent.children.emplace_back(row);
    placer.noteFolder(parent, *row);
    return *row;
}

// The remote a remote branch belongs to: the longest remote name that prefixes it, so a remote
// named "team/origin" keeps its branches. The rest of the name is split into components.
struct RemoteMatch {
    std::shared_ptr<const Remote> remote;
    QStringList components;
};

std::optional<RemoteMatch> matchRemote(const QString& name, const QHash<QString, std::shared_ptr<const Remote>>& remotes)
{
    // Cuts at the last slash first and moves left, so the longest remote name wins:
    // "team/origin/fix/a" tries "team/origin/fix", then "team/origin", and with that remote known
    // yields the components "fix" and "a". The loop must stop at 0, since a start of -1 would make
    // lastIndexOf search from the end again.
    for (qsizetype at = name.lastIndexOf(slash); at > 0; at = name.lastIndexOf(slash, at - 1)) {
        if (const auto remote = remotes.value(name.left(at)))
            return RemoteMatch{remote, name.mid(at + 1).split(slash)};
    }
    return std::nullopt;
}

// The active branch keeps its own icon whatever its upstream status. Otherwise a branch with no
// entry in the status cache is pale, and a behind count of -1 selects the warning icon.
const QIcon& localBranchImage(const LocalBranch& branch, const std::optional<UpstreamStatus>& status)
{
    if (branch.isActive())
        return SidebarImages::activeBranch();
    if (!status)
        return SidebarImages::branchPale();
    return status->behind == -1 ? SidebarImages::branchWarning() : SidebarImages::branch();
}

// Indexed by the numeric value of SidebarGroup, so the titles must stay in the order of that enum
// and of the rows listed in groups().
const char* const groupTitles[] = {"Pinned", "Branches", "Remotes", "Tags", "Stashes", "Submodules", "Worktrees"};

} // namespace

SidebarGroupRows::SidebarGroupRows()
{
    for (int i = 0; i < 7; ++i)
        rows[i] = std::make_unique<SidebarGroupItem>(SidebarGroup(i), QString::fromLatin1(groupTitles[i]));
}

// The pointers are borrowed: they stay valid as long as this object keeps its rows, and swapRows
// doesn't change them.
SidebarGroups SidebarGroupRows::groups() const
{
    return {rows[0].get(), rows[1].get(), rows[2].get(), rows[3].get(), rows[4].get(), rows[5].get(), rows[6].get()};
}

// Exchanges only the children, so pointers to the group rows on both sides remain good.
void SidebarGroupRows::swapRows(SidebarGroupRows& shown)
{
    for (int i = 0; i < 7; ++i) {
        std::swap(rows[i]->children, shown.rows[i]->children);
        // Each top-level child still points at the group it came from and has to be given its new
        // parent. Deeper rows need nothing, because their parent folders moved along with them at
        // unchanged addresses.
        for (SidebarGroupRows* side : {this, &shown}) {
            for (const SidebarItemPtr& child : side->rows[i]->children)
                child->parent = side->rows[i].get();
        }
    }
}

SidebarItemBuilder::Orders SidebarItemBuilder::Orders::current()
{
    const UserDefaults& defaults = UserDefaults::standard();
    return {defaults.value(PreferenceKey::localBranchSortOrder), defaults.value(PreferenceKey::remoteBranchSortOrder),
            defaults.value(PreferenceKey::tagSortOrder)};
}

// Sorts again only when handed a different references object; holding the shared pointer keeps the
// old one alive, so its address can't be reused by a new one. Null gives an empty list. The result
// refers to a member and changes with the next call for other references.
const QList<ReferencePtr>& SidebarItemBuilder::referencesByName(const std::shared_ptr<const RepositoryReferences>& references)
{
    if (references != sortedReferences_) {
        sortedReferences_ = references;
        byName_ = references ? references->items() : QList<ReferencePtr>();
        std::stable_sort(byName_.begin(), byName_.end(), [](const ReferencePtr& a, const ReferencePtr& b) {
            return compareNumerically(a->name(), b->name(), Qt::CaseInsensitive) < 0;
        });
    }
    return byName_;
}

void SidebarItemBuilder::build(const RepositoryData& data, const QString& filterText, const Orders& orders,
                               const SidebarGroups& groups)
{
    const bool filtering = !filterText.isEmpty();
    // Clearing destroys the previous rows, so no pointer to a row below these groups may be used
    // afterwards.
    for (SidebarGroupItem* group : {groups.pinned, groups.branches, groups.remotes, groups.tags, groups.stashes,
                                    groups.submodules, groups.worktrees})
        group->children.clear();
    const SidebarRowOrder localOrder(orders.localBranches), remoteOrder(orders.remoteBranches), tagOrder(orders.tags);
    const SidebarRowOrder titleOrder;
    SidebarFolderPlacer placer;

    QHash<QString, std::shared_ptr<const Remote>> remotes;
    // Under a filter a remote shows only where its name or one of its branches matches.
    const auto matches = [&](const QString& text) { return !filtering || text.contains(filterText, Qt::CaseInsensitive); };
    for (const auto& remote : data.remotes) {
        // Every remote is recorded, even one whose name fails the filter, because a matching
        // branch may still need its row. Adding the matching remotes here also gives a row to
        // those without branches.
        remotes.insert(remote->name(), remote);
        if (matches(remote->name()))
            ensureRemoteRow(*groups.remotes, remote, placer);
    }

    const RepositoryReferences& references = data.references ? *data.references : RepositoryReferences::empty();
    // With no active branch but a known head commit, as when HEAD is detached, a HEAD row stands
    // in among the branches.
    if (!references.activeBranch() && references.headSha()) {
        auto head = std::make_shared<const HeadReference>(*references.headSha());
        placer.place(*groups.branches, {QStringLiteral("HEAD")},
                     std::make_unique<RefSidebarItem>(QString(), head, std::nullopt, SidebarImages::revision()),
                     localOrder);
    }

    const QList<ReferencePtr>& items = referencesByName(data.references);
    const QMap<QString, UpstreamStatus> noStatuses;
    const auto& statuses = data.upstreamStatus ? data.upstreamStatus->upstreamStatusCache() : noStatuses;
    const QSet<QString>& pinned = references.pinned();
    for (const ReferencePtr& reference : items) {
        if (!matches(reference->name()))
            continue;
        const bool isPinned = pinned.contains(reference->fullReference());
        if (const auto* local = dynamic_cast<const LocalBranch*>(reference.get())) {
            const auto found = statuses.constFind(reference->fullReference());
            const std::optional<UpstreamStatus> status =
                found == statuses.cend() ? std::nullopt : std::optional(found.value());
            const QIcon& image = localBranchImage(*local, status);
            const QStringList components = reference->name().split(slash);
            placer.place(*groups.branches, components, std::make_unique<RefSidebarItem>(QString(), reference, status, image),
                         localOrder);
            // A pinned reference appears twice, and needs a second item because a row has one
            // owner and one parent. Pinned rows go by title, not by the order chosen for their
            // kind.
            if (isPinned)
                placer.place(*groups.pinned, components,
                             std::make_unique<RefSidebarItem>(QString(), reference, status, image), titleOrder);
        } else if (dynamic_cast<const RemoteBranch*>(reference.get())) {
            const std::optional<RemoteMatch> match = matchRemote(reference->name(), remotes);
            // A branch whose remote is not in the data, such as "origin/main" with no "origin",
            // gets no row, not even when pinned.
            if (!match)
                continue;
            placer.place(ensureRemoteRow(*groups.remotes, match->remote, placer), match->components,
                         std::make_unique<RefSidebarItem>(QString(), reference, std::nullopt, SidebarImages::branch()),
                         remoteOrder);
            if (isPinned)
                placer.place(ensureRemoteRow(*groups.pinned, match->remote, placer), match->components,
                             std::make_unique<RefSidebarItem>(QString(), reference, std::nullopt, SidebarImages::branch()),
                             titleOrder);
        } else if (dynamic_cast<const Tag*>(reference.get())) {
            const QStringList components = reference->name().split(slash);
            placer.place(*groups.tags, components,
                         std::make_unique<RefSidebarItem>(QString(), reference, std::nullopt, SidebarImages::tag()),
                         tagOrder);
            if (isPinned)
                placer.place(*groups.pinned, components,
                             std::make_unique<RefSidebarItem>(QString(), reference, std::nullopt, SidebarImages::tag()),
                             titleOrder);
        }
    }
    placer.finish();
    // Remote rows were appended to Pinned as their first pinned branch turned up, so the top level
    // is sorted once more to mix them with the other rows.
    std::stable_sort(groups.pinned->children.begin(), groups.pinned->children.end(),
                     [&](const SidebarItemPtr& a, const SidebarItemPtr& b) { return titleOrder.before(*a, *b); });

    if (data.stashes) {
        for (const auto& stash : data.stashes->items()) {
            if (!filtering || stash->header().message.contains(filterText, Qt::CaseSensitive))
                groups.stashes->children.push_back(std::make_unique<StashSidebarItem>(stash, groups.stashes));
        }
    }

    if (data.submodules) {
        for (const Submodule& submodule : data.submodules->items) {
            if (!matches(submodule.path))
                continue;
            // The last component is the title: "libs/zlib" gives "zlib". Splitting returns at
            // least one element even for an empty path, so last() always has something to return.
            const QStringList components = submodule.path.split(slash);
            placer.place(*groups.submodules, components,
                         std::make_unique<SubmoduleSidebarItem>(submodule, components.last(), groups.submodules),
                         titleOrder);
        }
        placer.finish();
    }

    const auto& worktrees = data.worktrees.items();
    // The main worktree is looked up first because the others become its children and it need not
    // lead the list. Without one, the group stays empty.
    const auto primary = std::find_if(worktrees.begin(), worktrees.end(), [](const Worktree& w) { return w.isPrimary; });
    if (primary != worktrees.end()) {
        auto mainRow = std::make_unique<MainWorktreeSidebarItem>(*primary, groups.worktrees);
        for (const Worktree& worktree : worktrees) {
            if (!worktree.isPrimary)
                mainRow->children.push_back(std::make_unique<WorktreeSidebarItem>(worktree, mainRow.get()));
        }
        // Moving the pointer leaves the row at its address, so the parent pointers given to its
        // children still hold.
        groups.worktrees->children.push_back(std::move(mainRow));
    }
}

} // namespace krel
