/*
 * Builds one nested menu per branch or tag of a reference list and fills each only when it is
 * first opened. The two entry points keep the references of one type, hand them to the paging step
 * and pass down a callback that adds a single reference. That callback creates the submenu and
 * ties its filling to the moment it opens. Filling therefore happens after the entry points have
 * returned, so the callbacks hold copies of the context and references instead of borrowing them.
 * The entry points check the context up front, and the code that runs later relies on that.
 */
#include "ContextMenus/ReferenceSubmenus.h"

#include "Commands/CommandSupport.h"
#include "Commands/MenuCommand.h"
#include "ContextMenus/ReferenceActionsRow.h"
#include "ContextMenus/ReferenceSections.h"
#include "ContextMenus/SharedItems.h"

#include "Commands/Branch/Merge/MergeBranch.h"
#include "Commands/Branch/Removal/RemoveLocalBranch.h"
#include "Commands/Branch/Removal/RemoveRemoteBranch.h"
#include "Commands/Tag/RemoveTag.h"
#include "Git/Refs/RepositoryReferences.h"
#include "RepositoryTab/RepositoryController.h"
#include "RevisionDetails/TagDetails/ShowTagDetails.h"
#include "Widgets/Menus/HeaderMenuItem.h"

#include <QMenu>

#include <algorithm>
#include <functional>

using namespace krel;

namespace krel::ReferenceSubmenus {

namespace {

// `current` is dereferenced for the title, so callers pass it only when there is an active branch.
// The click hands over the same branch the title names, even if another one has become active
// while the menu was open. With `enabled` false the item stays visible but cannot be chosen.
void addMergeIntoCurrentItem(QMenu* menu, const MenuContext& context, const ReferencePtr& reference,
                             const LocalBranchPtr& current, bool enabled)
{
    addCommandItem(menu, "Merge into '" + current->name() + "'…", context.controller,
                   {"MergeBranch", "execute", describeArguments(reference, current)},
                   [reference, current](RepositoryController* controller) {
                       MergeBranch::execute(CommandSupport::hostOf(controller), reference, current);
                   },
                   {}, enabled);
}

void addDeleteBranchItem(QMenu* menu, const MenuContext& context, const std::shared_ptr<const Branch>& branch)
{
    // This dereferences `context.data`, which `addBranchSubmenus` has already checked. The
    // references and remotes are taken while the submenu is filled, so the deletion works with the
    // state the user saw and not with the state at the click.
    const RepositoryReferencesPtr references = context.data->references;
    const RemoteList remotes = context.remotes();
    addCommandItem(menu, QStringLiteral("Delete…"), context.controller,
                   {"RemoveReference", "execute", describeArguments(branch)},
                   [branch, references, remotes](RepositoryController* controller) {
                       // The kind of branch is decided at the click, since local and remote
                       // branches are removed by different commands. A branch that is neither
                       // would make the click do nothing.
                       if (auto local = std::dynamic_pointer_cast<const LocalBranch>(branch)) {
                           RemoveLocalBranch::execute(CommandSupport::hostOf(controller), {local}, references, remotes);
                       } else if (auto remote = std::dynamic_pointer_cast<const RemoteBranch>(branch)) {
                           // The remote removal also receives the local branches, copied into a
                           // vector of their own from the captured references.
                           const auto& localBranches = references->localBranches();
                           RemoveRemoteBranch::execute(CommandSupport::hostOf(controller), {remote}, std::vector<LocalBranchPtr>(localBranches.begin(), localBranches.end()));
                       }
                   });
}

void addBranchActions(QMenu* menu, const MenuContext& context, const std::shared_ptr<const Branch>& branch)
{
    // At most one of these two casts is expected to succeed, and the null one switches off its
    // part of the menu below. A remote branch thus gets no push, pull or rename items.
    const auto local = std::dynamic_pointer_cast<const LocalBranch>(branch);
    const auto remoteBranch = std::dynamic_pointer_cast<const RemoteBranch>(branch);
    const LocalBranchPtr current = context.activeBranch();
    if (!local || !local->isActive())
        SharedItems::addCheckoutBranchItem(menu, context, QStringLiteral("Checkout"), branch);
    if (remoteBranch)
        ReferenceSections::addRemoteBranchPullRequestItem(menu, context, remoteBranch, context.remotes());
    if (local) {
        addMenuSeparator(menu);
        const RemoteBranchPtr upstream = context.upstreamOf(*local);
        // Fast-forward and pull need a target, so a local branch without an upstream goes straight
        // to the push items. The pull request items still run and accept the null upstream.
        if (upstream) {
            SharedItems::addFastForwardItem(menu, context, local, upstream);
            if (local->isActive())
                SharedItems::addPullItem(menu, context, "Pull '" + upstream->name() + "'", upstream);
        }
        ReferenceSections::addPushItems(menu, context, local, context.remotes());
        ReferenceSections::addPullRequestItems(menu, context, local, upstream, context.remotes());
    }
    // Comparing commits instead of names covers two cases at once: the active branch itself, and
    // another branch that points at the same commit. In both there is nothing to merge and the
    // item is left out, whereas a tag keeps a disabled one.
    if (current && current->sha() != branch->sha()) {
        addMenuSeparator(menu);
        addMergeIntoCurrentItem(menu, context, branch, current, true);
    }
    addMenuSeparator(menu);
    if (local)
        SharedItems::addRenameItem(menu, context, QStringLiteral("Rename…"), local);
    // The active branch gets no delete item, just as it gets no checkout item above; git refuses
    // to delete the branch that is checked out. Remote branches have a null `local` and so always
    // get it.
    if (!local || !local->isActive())
        addDeleteBranchItem(menu, context, branch);
    SharedItems::addBranchClosingItems(menu, context, branch);
}

void addTagActions(QMenu* menu, const MenuContext& context, const TagPtr& tag)
{
    // Only an annotated tag has an object of its own, with a message and a tagger. A lightweight
    // tag is just a name for a commit, so there are no details to show.
    if (tag->tagObjectSha()) {
        addCommandItem(menu, "Show '" + tag->name() + "' Details…", context.controller,
                       {"ShowTagDetails", "execute", describeArguments(tag)},
                       [tag](RepositoryController* controller) {
                           ShowTagDetails::execute(CommandSupport::hostOf(controller), tag);
                       });
        addMenuSeparator(menu);
    }
    if (context.data) {
        ReferenceSections::addTagPushItems(menu, context, tag, context.remotes(), QStringLiteral("Push"),
                                           "'" + tag->name() + "' to ");
        addMenuSeparator(menu);
        if (const LocalBranchPtr current = context.activeBranch()) {
            // The item is disabled, not omitted, when the current branch already stands on the
            // tagged commit.
            addMergeIntoCurrentItem(menu, context, tag, current, current->sha() != tag->sha());
            addMenuSeparator(menu);
        }
    }
    addCommandItem(menu, QStringLiteral("Delete…"), context.controller,
                   {"RemoveTag", "execute", describeArguments(tag)},
                   [tag](RepositoryController* controller) { RemoveTag::execute(CommandSupport::hostOf(controller), {tag}); });
    addMenuSeparator(menu);
    SharedItems::addCopyNamesItem(menu, context, QStringLiteral("Copy Tag Name"), {tag});
    if (context.data)
        ReferenceSections::addReferenceCustomCommandItems(menu, context, tag);
}

// The submenu of one reference: its name as a header, the toggles row, a separator and what
// `addActions` adds, filled when it first opens.
void addReferenceSubmenu(QMenu* menu, const MenuContext& context, const ReferencePtr& reference,
                         const std::function<void(QMenu*)>& addActions)
{
    QMenu* submenu = addSubmenu(menu, reference->name());
    // The signal fires on every opening, so the empty check keeps the items from being added a
    // second time. Passing `submenu` as the receiver ends the connection together with the menu.
    // The lambda captures by value because this method has long returned when it runs.
    QObject::connect(submenu, &QMenu::aboutToShow, submenu, [submenu, context, reference, addActions] {
        if (!submenu->isEmpty())
            return;
        addHeaderItem(submenu, reference->name());
        submenu->addAction(referenceActionsItem(context, reference, submenu));
        addMenuSeparator(submenu);
        addActions(submenu);
    });
}

// At most this many entries on one level: a commit may carry many thousands of references.
constexpr qsizetype pageSize = 30;

using AddOne = std::function<void(QMenu*, const ReferencePtr&)>;

// One submenu for each of `references` from `from` to before `to`; beyond a page, ranges of them
// ("first – last"), each filled the same way when it opens, so that no level holds more than a page.
void addPagedSubmenus(QMenu* menu, const std::shared_ptr<const QList<ReferencePtr>>& references, qsizetype from,
                      qsizetype to, const AddOne& addOne)
{
    if (to - from <= pageSize) {
        for (qsizetype i = from; i < to; ++i)
            addOne(menu, references->at(i));
        return;
    }
    // The span is the number of references behind one entry: the smallest 30, 900, 27000 and so on
    // that needs no more than 30 entries. For 1000 references a span of 30 would give 34 entries,
    // so it grows to 900 and yields two: 0 to 899 and 900 to 999. On opening, the first splits
    // into 30 ranges of 30 and the second into four, the last holding 10.
    qsizetype span = pageSize;
    while ((to - from + span - 1) / span > pageSize)
        span *= pageSize;
    for (qsizetype first = from; first < to; first += span) {
        // `last` is exclusive and is cut to `to` for the final, shorter range; hence the label
        // takes its second name from `last - 1`.
        const qsizetype last = std::min(to, first + span);
        QMenu* submenu = addSubmenu(menu, references->at(first)->name() + " – " + references->at(last - 1)->name());
        QObject::connect(submenu, &QMenu::aboutToShow, submenu, [submenu, references, first, last, addOne] {
            if (submenu->isEmpty())
                addPagedSubmenus(submenu, references, first, last, addOne);
        });
    }
}

template <class T>
void addSubmenusOfKind(QMenu* menu, const QList<ReferencePtr>& references, const AddOne& addOne)
{
    // The list lives behind a shared pointer because the range submenus read it when they open,
    // after this method has returned. They refer to it by index, so it must not change once the
    // menus exist.
    auto kept = std::make_shared<QList<ReferencePtr>>();
    for (const ReferencePtr& reference : references) {
        if (dynamic_cast<const T*>(reference.get()))
            kept->append(reference);
    }
    addPagedSubmenus(menu, kept, 0, kept->size(), addOne);
}

} // namespace

// Adds nothing unless both the repository data and the git module are present. The context is
// copied into each callback, so this one check also covers the submenus filled later.
void addBranchSubmenus(QMenu* menu, const MenuContext& context, const QList<ReferencePtr>& references)
{
    if (!context.data || !context.gitModule)
        return;
    addSubmenusOfKind<Branch>(menu, references, [context](QMenu* into, const ReferencePtr& reference) {
        addReferenceSubmenu(into, context, reference, [context, reference](QMenu* submenu) {
            // The cast cannot fail here, because only references that passed the same type test
            // were kept.
            addBranchActions(submenu, context, std::dynamic_pointer_cast<const Branch>(reference));
        });
    });
}

// Unlike branches, tags need only the repository data and not the git module.
void addTagSubmenus(QMenu* menu, const MenuContext& context, const QList<ReferencePtr>& references)
{
    if (!context.data)
        return;
    addSubmenusOfKind<Tag>(menu, references, [context](QMenu* into, const ReferencePtr& reference) {
        addReferenceSubmenu(into, context, reference, [context, reference](QMenu* submenu) {
            addTagActions(submenu, context, std::dynamic_pointer_cast<const Tag>(reference));
        });
    });
}

} // namespace krel::ReferenceSubmenus
