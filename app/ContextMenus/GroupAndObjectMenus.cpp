/*
 * Fills context menus for the sidebar's groups and for its remotes, stashes, submodules and
 * worktrees. The functions append to a menu they are handed and choose items by the kind of group
 * or by how many objects are selected. Items pair a text form of their command with a callable
 * that owns copies of what it needs, so a choice does not depend on the caller's lists still
 * existing. Those callables look up the sheet host when they run, while the addMenuItems helpers
 * of single commands get it as the menu is built. Sort orders bypass commands and go straight to
 * the user defaults.
 */
#include "ContextMenus/GroupAndObjectMenus.h"

#include "Commands/CommandSupport.h"
#include "Commands/MenuCommand.h"
#include "ContextMenus/ReferenceSections.h"

#include "Commands/Branch/CreateBranch.h"
#include "Commands/Files/OpenProjectFile.h"
#include "Commands/Files/RevealInFinder.h"
#include "Commands/History/FileHistory.h"
#include "Commands/Remote/DisableAutomaticFetch.h"
#include "Commands/Remote/EditRemote.h"
#include "Commands/Remote/Fetch.h"
#include "Commands/Remote/RemoveRemote.h"
#include "Commands/Stash/ApplyStash.h"
#include "Commands/Stash/RemoveStash.h"
#include "Commands/Stash/RenameStash.h"
#include "Commands/Stash/SaveStash.h"
#include "Commands/Submodule/AddSubmodule.h"
#include "Commands/Submodule/OpenSubmodule.h"
#include "Commands/Submodule/RemoveSubmodule.h"
#include "Commands/Submodule/UpdateSubmodule.h"
#include "Commands/Tag/CreateTag.h"
#include "Commands/Tools/OpenRepositoryInExternalEditor.h"
#include "Commands/Tools/OpenRepositoryInTerminal.h"
#include "Commands/Worktree/AddWorktree.h"
#include "Commands/Worktree/OpenWorktree.h"
#include "Commands/Worktree/PruneWorktrees.h"
#include "Commands/Worktree/RemoveWorktree.h"
#include "Git/Remotes/RepositoryUrlBuilder.h"
#include "GitValues/StashRevision.h"
#include "RepositoryTab/RepositoryController.h"
#include "Sidebar/Items/SidebarItem.h"
#include "Sidebar/Items/WorktreeSidebarItem.h"
#include "Widgets/Menus/AlternateMenuItems.h"
#include "Widgets/Views/DeleteKey.h"
#include "Widgets/Menus/HeaderMenuItem.h"
#include "platform/Log.h"
#include "platform/PreferenceKey.h"
#include "platform/UserDefaults.h"

#include <QDesktopServices>
#include <QDir>
#include <QMenu>

using namespace krel;

namespace krel::GroupAndObjectMenus {

namespace {

// Sort orders in their menu order, with the titles of the local-branch, remote and tag groups.
struct SortItem {
    // The number kept in the setting, independent of the row's place: "Recently used" is 1 yet
    // comes last. Rows may be reordered, but a changed number would give settings already stored
    // another meaning.
    int value;
    const char* titles[3];
};
// The values have to stay within what sortOrder accepts, 0 to 4. A row with 5 could be chosen, but
// would read back as 0 and never show its check mark.
constexpr SortItem sortItems[] = {
    {0, {"Alphabetically", "Alphabetically", "Alphabetically"}},
    {2, {"Alphabetically, master and folders on top", "Alphabetically, master and folders on top",
         "Alphabetically, folders on top"}},
    {3, {"Alphabetically backward", "Alphabetically backward", "Alphabetically backward"}},
    {4, {"Alphabetically backward, master and folders on top", "Alphabetically backward, master and folders on top",
         "Alphabetically backward, folders on top"}},
    {1, {"Recently used", "Recently used (deprecated)", "Recently used (deprecated)"}},
};

// Choosing one needs no tab: the order is the user's, and every open sidebar re-sorts on the
// change of the setting.
void addSortItems(QMenu* menu, const QString& header, const Preference<int>& key, int titleColumn)
{
    addHeaderItem(menu, header);
    // An out-of-range setting falls back before the comparison, so exactly one row is checked: a
    // stored 9 becomes 0 and checks "Alphabetically".
    const int current = sortOrder(UserDefaults::standard().value(key));
    for (const SortItem& sort : sortItems) {
        // The key is captured by reference and used when the item is chosen, so it must outlive
        // the menu. The value is copied, because the loop variable is gone by then.
        QAction* item = addPlainItem(menu, QString::fromUtf8(sort.titles[titleColumn]),
                                     [&key, value = sort.value] { UserDefaults::standard().set(key, value); });
        item->setCheckable(true);
        item->setChecked(sort.value == current);
    }
}

// A group's creating item (run with no start), then its sort orders.
void addCreateAndSortItems(QMenu* menu, const MenuContext& context, const QString& title, const char* command,
                           std::function<void(RepositoryController*)> create, const QString& header,
                           const Preference<int>& key, int titleColumn)
{
    // The "-" marks an argument left out, in step with the create callables, which pass the host
    // alone.
    addCommandItem(menu, title, context.controller, {QString::fromLatin1(command), "execute", {"-"}}, std::move(create));
    addMenuSeparator(menu);
    addSortItems(menu, header, key, titleColumn);
}

QString stashTitle(const StashPtr& stash)
{
    return StashRevision::displayText(stash->header().message);
}

// Returns copies, so that a callable can keep the list after the repository data has been
// replaced. Missing data or a missing submodule list gives an empty result, the same as having no
// active submodule.
std::vector<Submodule> activeSubmodules(const MenuContext& context)
{
    std::vector<Submodule> active;
    if (context.data && context.data->submodules) {
        for (const Submodule& submodule : context.data->submodules->items) {
            if (submodule.isActive)
                active.push_back(submodule);
        }
    }
    return active;
}

// Expects a full path, since the folder is handed on as it is: the submodule caller joins its path
// to the repository's first, and the worktree caller passes the worktree's own.
void addRevealItem(QMenu* menu, const MenuContext& context, const QString& folder)
{
    addCommandItem(menu, QStringLiteral("Show in File Manager"), context.controller,
                   {"RevealInFinder", "execute", {folder}},
                   [folder](RepositoryController* controller) { RevealInFinder::execute(CommandSupport::hostOf(controller), {folder}); });
}

// Joins the paths into the one text argument that describes the update command: "libs/a" and
// "libs/b" give "libs/a,libs/b", and an empty list gives an empty text. The callable gets the
// submodules themselves, so this text is never split again here.
QString describeSubmodules(const std::vector<Submodule>& submodules)
{
    QStringList paths;
    for (const Submodule& submodule : submodules)
        paths << submodule.path;
    return paths.join(u',');
}

} // namespace

// Maps a stored setting to an order the menu has a row for. Values from 0 to 4 pass unchanged, and
// others, such as -1 or 5, become 0, the plain alphabetical order.
int sortOrder(int stored)
{
    return stored >= 0 && stored <= 4 ? stored : 0;
}

void addGroupItems(QMenu* menu, const MenuContext& context, SidebarGroup group)
{
    // There is no default case, so a compiler with switch warnings on can point out a newly added
    // group that has no menu here.
    switch (group) {
    case SidebarGroup::pinned:
        // This group has no items of its own. The menu is left as it was, and the context menu's
        // owner hides one that stays empty.
        logError(QStringLiteral("unknown sidebar group"));
        return;
    case SidebarGroup::branches:
        // The last argument picks the title column: 0 for local branches, 1 for remotes, 2 for
        // tags. It has to match the setting passed beside it, or the rows would carry another
        // group's titles.
        addCreateAndSortItems(menu, context, QStringLiteral("New Branch…"), "CreateBranch",
                              [](RepositoryController* controller) { CreateBranch::execute(CommandSupport::hostOf(controller)); },
                              QStringLiteral("   Sort Branches:"), PreferenceKey::localBranchSortOrder, 0);
        return;
    case SidebarGroup::remotes:
        addCreateAndSortItems(menu, context, QStringLiteral("Add New Remote…"), "EditRemote",
                              [](RepositoryController* controller) { EditRemote::execute(CommandSupport::hostOf(controller)); },
                              QStringLiteral("   Sort Branches:"), PreferenceKey::remoteBranchSortOrder, 1);
        return;
    case SidebarGroup::tags:
        addCreateAndSortItems(menu, context, QStringLiteral("New Tag…"), "CreateTag",
                              [](RepositoryController* controller) { CreateTag::execute(CommandSupport::hostOf(controller)); },
                              QStringLiteral("   Sort Tags:"), PreferenceKey::tagSortOrder, 2);
        return;
    case SidebarGroup::stashes:
        addCommandItem(menu, QStringLiteral("Save Stash…"), context.controller, {"SaveStash", "execute", {"false"}},
                       [](RepositoryController* controller) { SaveStash::execute(CommandSupport::hostOf(controller), false); },
                       upperCaseKey(Qt::Key_H));
        return;
    case SidebarGroup::submodules: {
        addCommandItem(menu, QStringLiteral("Add New Submodule…"), context.controller, {"AddSubmodule", "execute", {}},
                       [](RepositoryController* controller) { AddSubmodule::execute(CommandSupport::hostOf(controller)); });
        // Taken once as the menu is built, so the description and the callable name the same
        // submodules even if the data is refreshed while the menu is open.
        const std::vector<Submodule> active = activeSubmodules(context);
        addCommandItem(menu, QStringLiteral("Update Submodules"), context.controller,
                       {"UpdateSubmodule", "execute", {describeSubmodules(active)}},
                       [active](RepositoryController* controller) { UpdateSubmodule::execute(CommandSupport::hostOf(controller), active); });
        return;
    }
    case SidebarGroup::worktrees:
        addCommandItem(menu, QStringLiteral("Add Worktree…"), context.controller, {"AddWorktree", "execute", {}},
                       [](RepositoryController* controller) { AddWorktree::execute(CommandSupport::hostOf(controller)); });
        return;
    }
}

void addRemoteItems(QMenu* menu, const MenuContext& context, const RemotePtr& remote)
{
    const QString fetchTitle = "Fetch " + remote->name() + "…";
    // Both passes add an item with the same title. The plain one comes first and the direct one
    // right after it, marked as the alternate, so the pair stays adjacent in the menu.
    for (const bool direct : {false, true}) {
        QAction* item = addCommandItem(menu, fetchTitle, context.controller,
                                       {"Fetch", "execute", describeArguments(remote, direct)},
                                       [remote, direct](RepositoryController* controller) {
                                           Fetch::execute(CommandSupport::hostOf(controller), remote, direct);
                                       });
        if (direct)
            makeAlternate(item);
    }
    addMenuSeparator(menu);
    addCommandItem(menu, "Edit " + remote->name() + "…", context.controller, {"EditRemote", "execute", describeArguments(remote)},
                   [remote](RepositoryController* controller) { EditRemote::execute(CommandSupport::hostOf(controller), remote); });
    markAsDeleteItem(addCommandItem(menu, "Delete " + remote->name() + "…", context.controller,
                                    {"RemoveRemote", "execute", describeArguments(remote)}, [remote](RepositoryController* controller) {
                                        RemoveRemote::execute(CommandSupport::hostOf(controller), remote);
                                    }));
    addMenuSeparator(menu);
    QAction* automatic = addCommandItem(menu, "Fetch " + remote->name() + " automatically", context.controller,
                                        {"DisableAutomaticFetch", "execute", describeArguments(remote)},
                                        [remote](RepositoryController* controller) {
                                            DisableAutomaticFetch::execute(CommandSupport::hostOf(controller), remote);
                                        });
    automatic->setCheckable(true);
    // The setting is stored as a negative while the title is positive, hence the inversion: a
    // remote with implicit fetch disabled shows no check mark.
    automatic->setChecked(!remote->disableImplicitFetch());
    // A remote whose hosting service is not recognised gets no website item, nor the separator
    // that would precede it.
    const RemoteType kind = ReferenceSections::hostingKind(*remote);
    if (kind != RemoteType::Unknown) {
        const auto& account = remote->account();
        // With an account, its server address and the detected kind are given to the builder.
        // Without one, the builder has just the remote's URL to work from.
        const RepositoryUrlBuilder builder = account ? RepositoryUrlBuilder(remote->repositoryUrl(), account->serverUrl, kind)
                                                     : RepositoryUrlBuilder(remote->repositoryUrl());
        // Worked out while the menu is built and copied into the callable, which therefore needs
        // neither the remote nor the tab. The item is added even without an address, and choosing
        // it then opens nothing.
        const std::optional<QUrl> website = builder.websiteUrl();
        addMenuSeparator(menu);
        addCommandItem(menu, "View on " + displayName(kind), context.controller,
                       {"OpenRepositoryWebsite", "execute", describeArguments(remote)},
                       [website](RepositoryController*) {
                           if (website)
                               QDesktopServices::openUrl(*website);
                       });
    }
    addMenuSeparator(menu);
    addCommandItem(menu, QStringLiteral("Add New Remote…"), context.controller, {"EditRemote", "execute", {"-"}},
                   [](RepositoryController* controller) { EditRemote::execute(CommandSupport::hostOf(controller)); });
}

void addStashItems(QMenu* menu, const MenuContext& context, const std::vector<StashPtr>& stashes,
                   const QKeySequence& deleteKey)
{
    // The helper itself captures by reference, which is fine because it is called before this
    // function returns. The inner callable runs later and so copies the whole list.
    const auto addDelete = [&](const QString& title) {
        markAsDeleteItem(addCommandItem(
            menu, title, context.controller, {"RemoveStash", "execute", describeArguments(stashes)},
            [stashes](RepositoryController* controller) { RemoveStash::execute(CommandSupport::hostOf(controller), stashes); },
            deleteKey));
    };
    // Applying and renaming work on one stash, so a larger selection is offered deletion alone:
    // three stashes give "Delete 3 stashes…".
    if (stashes.size() != 1) {
        addDelete("Delete " + QString::number(stashes.size()) + " stashes…");
        return;
    }
    // A reference into the caller's vector. The callables below capture the pointer by value, so
    // they keep their own copy of it.
    const StashPtr& stash = stashes.front();
    addCommandItem(menu, "Apply '" + stashTitle(stash) + "'…", context.controller,
                   {"ApplyStash", "execute", describeArguments(stash, false)},
                   [stash](RepositoryController* controller) { ApplyStash::execute(CommandSupport::hostOf(controller), stash, false); });
    addCommandItem(menu, "Rename '" + stashTitle(stash) + "'…", context.controller,
                   {"RenameStash", "execute", describeArguments(stash)},
                   [stash](RepositoryController* controller) { RenameStash::execute(CommandSupport::hostOf(controller), stash); });
    addDelete("Delete '" + stashTitle(stash) + "'…");
}

void addSubmoduleItems(QMenu* menu, const MenuContext& context, const std::vector<Submodule>& submodules)
{
    RepositoryController* controller = context.controller;
    // The controller is needed right here and not just when an item is chosen, because the
    // addMenuItems helpers below take its host at once. The later front() relies on the list not
    // being empty.
    if (!context.data || submodules.empty() || !controller)
        return;
    // Shared by both paths through this function, so that the item follows the update items
    // whether one or several submodules are selected.
    const auto addNew = [&] {
        addCommandItem(menu, QStringLiteral("Add New Submodule…"), context.controller, {"AddSubmodule", "execute", {}},
                       [](RepositoryController* tab) { AddSubmodule::execute(CommandSupport::hostOf(tab)); });
    };
    OpenSubmodule::addMenuItems(menu, CommandSupport::hostOf(controller), submodules);
    // Several submodules get only what works on a list: open and update. The items further down
    // need a single path, for example to show a folder or its history.
    if (submodules.size() != 1) {
        UpdateSubmodule::addMenuItems(menu, CommandSupport::hostOf(controller), submodules);
        addMenuSeparator(menu);
        addNew();
        return;
    }
    const Submodule& submodule = submodules.front();
    addMenuSeparator(menu);
    if (context.gitModule) {
        OpenRepositoryInTerminal::addMenuItems(menu, CommandSupport::hostOf(controller), submodules);
        // The submodule's path is joined to the repository's: "/work/app" and "libs/a" give
        // "/work/app/libs/a". That is why the item depends on the git module being there.
        addRevealItem(menu, context, QDir(context.gitModule->path()).filePath(submodule.path));
    }
    addMenuSeparator(menu);
    OpenProjectFile::addMenuItems(menu, CommandSupport::hostOf(controller), submodules);
    OpenRepositoryInExternalEditor::addMenuItems(menu, CommandSupport::hostOf(controller), submodules);
    addMenuSeparator(menu);
    // The callable copies just the path. Capturing the local reference itself would leave it
    // pointing into the caller's list, which may be gone when the item is chosen.
    addCommandItem(menu, QStringLiteral("History…"), context.controller, {"FileHistory", "execute", {submodule.path}},
                   [path = submodule.path](RepositoryController* tab) {
                       FileHistory::execute(CommandSupport::hostOf(tab),
                                            FileHistoryMode{FileHistoryMode::Directory{path}});
                   });
    addMenuSeparator(menu);
    UpdateSubmodule::addMenuItems(menu, CommandSupport::hostOf(controller), submodules);
    addMenuSeparator(menu);
    markAsDeleteItem(addCommandItem(
        menu, "Delete '" + submodule.path + "'…", context.controller, {"RemoveSubmodule", "execute", {submodule.path}},
        [path = submodule.path](RepositoryController* tab) { RemoveSubmodule::execute(CommandSupport::hostOf(tab), path); }));
    addMenuSeparator(menu);
    addNew();
    // The filter accepts every command handed to it, so the target kind alone narrows the choice.
    // The submodule's path and active state go along as the command's parameters.
    ReferenceSections::addCustomCommandItems(
        menu, context, CustomCommand::Target::submodule, [](const CustomCommand&) { return true; },
        CustomCommandEnvironment::Parameter::submodule(submodule.path, submodule.isActive));
}

void addWorktreeItems(QMenu* menu, const MenuContext& context, const std::vector<Worktree>& worktrees)
{
    // These items act on one worktree, so an empty or multiple selection adds nothing to the menu.
    if (worktrees.size() != 1)
        return;
    const Worktree& worktree = worktrees.front();
    // For a prunable worktree, pruning replaces the usual items: the early return leaves out
    // opening, showing and deleting it. The command takes no path, as pruning applies to the
    // repository's stale worktrees together.
    if (worktree.isPrunable) {
        addCommandItem(menu, QStringLiteral("Prune Worktrees"), context.controller, {"PruneWorktrees", "execute", {}},
                       [](RepositoryController* tab) { PruneWorktrees::execute(CommandSupport::hostOf(tab)); });
        return;
    }
    // The last component of the path: a path read as a URL loses names with spaces.
    const QString name = worktreeTitle(worktree);
    // The title shows the short name, while the description carries the full path, which tells
    // apart worktrees whose last folder has the same name.
    addCommandItem(menu, "Open '" + name + "'", context.controller, {"OpenWorktree", "execute", {worktree.path}},
                   [worktree](RepositoryController* tab) { OpenWorktree::execute(CommandSupport::hostOf(tab), {worktree}); });
    addRevealItem(menu, context, worktree.path);
    // Git refuses to remove the main worktree, so deletion is offered for linked ones alone.
    if (!worktree.isPrimary) {
        addMenuSeparator(menu);
        markAsDeleteItem(addCommandItem(
            menu, "Delete '" + name + "'…", context.controller, {"RemoveWorktree", "execute", {worktree.path}},
            [worktree](RepositoryController* tab) { RemoveWorktree::execute(CommandSupport::hostOf(tab), worktree); }));
    }
}

} // namespace krel::GroupAndObjectMenus
