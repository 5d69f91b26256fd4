/*
 * Fills the toolbar's drop-down menus for stashes, branches, opening the repository elsewhere and
 * workspaces. Each fill function empties the menu it is handed and builds it again from the
 * controller's document or from the arguments, so no state is kept here between calls. The
 * repository items mostly hand a controller to a command's execute function through
 * CommandSupport::hostOf, and what a command works on, such as a stash or a branch, is captured
 * when the menu is built. Workspace items instead report an index to the caller's callback.
 */
#include "Toolbar/ToolbarMenus.h"

#include "Commands/CommandSupport.h"
#include "Appearance/Theme.h"
#include "Commands/Branch/CreateBranch.h"
#include "Commands/Custom/CustomCommandMenuItems.h"
#include "Commands/Files/OpenProjectFile.h"
#include "Commands/Flow/GitFlow.h"
#include "Commands/LeanBranching/LeanBranchingFinish.h"
#include "Commands/LeanBranching/LeanBranchingStart.h"
#include "Commands/LeanBranching/LeanBranchingSync.h"
#include "Commands/RevisionRow.h"
#include "Commands/Stash/ApplyStash.h"
#include "Commands/Stash/SaveSnapshot.h"
#include "Commands/Files/RevealRepositoryInFinder.h"
#include "Commands/Tools/OpenRepositoryInExternalEditor.h"
#include "Commands/Tools/OpenRepositoryInTerminal.h"
#include "Commands/Windows/OpenRepositoryWebsite.h"
#include "Git/Refs/LocalBranch.h"
#include "Git/Refs/RepositoryReferences.h"
#include "Git/Remotes/LeanBranching.h"
#include "Git/Text/NumericCompare.h"
#include "GitValues/StashRevision.h"
#include "RepositoryTab/RepositoryController.h"
#include "Widgets/Menus/AlternateMenuItems.h"
#include "Widgets/Menus/ClearMenu.h"
#include "Widgets/Menus/HeaderMenuItem.h"
#include "Widgets/Menus/MenuItemWithActionHandler.h"
#include "platform/Consts.h"

#include <QDesktopServices>
#include <QMenu>
#include <QPointer>

using namespace krel;

namespace krel::ToolbarMenus {

namespace {

// An item and its alternate: the command with its sheet, and at once without it.
void addCommandPair(QMenu* menu, RepositoryController& controller, const QString& title, const QString& alternateTitle,
                    const std::function<void(RepositoryController*, bool direct)>& action)
{
    // Both items run the same callback and differ only in the flag: false for the ordinary item,
    // true for its alternate. The alternate has to be added last, because makeAlternate is given
    // whatever action then stands at the end of the menu.
    addCommandItem(menu, &controller, title, true, [action](RepositoryController* c) { action(c, false); });
    addCommandItem(menu, &controller, alternateTitle, true, [action](RepositoryController* c) { action(c, true); });
    makeAlternate(menu->actions().last());
}

// Finds the submenu for one level of a workspace path, or appends a new one. The search begins at
// start, so entries before it are never taken for a group, and plain items are skipped because
// they carry no submenu: a workspace "Work" and a group "Work" can stand side by side. Case is
// ignored, so "work/a" and "Work/b" share the submenu that was made first, under its spelling.
QMenu* submenuNamed(QMenu* menu, int start, const QString& name)
{
    const QList<QAction*> items = menu->actions();
    for (int i = start; i < items.size(); ++i) {
        if (QMenu* submenu = items[i]->menu(); submenu && compareNumerically(menuTitle(items[i]), name, Qt::CaseInsensitive) == 0)
            return submenu;
    }
    // QMenu::addMenu takes no ownership, so the parent given here is what ties the submenu's
    // lifetime to its menu.
    auto* submenu = new QMenu(menuText(name), menu);
    menu->addMenu(submenu);
    return submenu;
}

void addLeanBranchingItems(QMenu* menu, RepositoryController& controller, const LocalBranchPtr& current)
{
    const RepositoryReferences& references = *controller.document()->repositoryData()->references;
    // Each lookup depends on the one before: the local main branch, then its upstream, then the
    // branch to start from and rebase on. If one of them is missing, main is null and the whole
    // section is left out, separator included.
    const auto localMain =
        leanbranching::localMainBranch(references, controller.document()->gitModule()->settings().values().leanBranchingMainBranch);
    const auto upstream = localMain ? leanbranching::upstreamBranch(references, *localMain) : nullptr;
    const auto main = upstream ? leanbranching::mainBranch(*controller.document()->gitModule(), references,
                                                           controller.document()->repositoryData()->upstreamStatus.get())
                               : nullptr;
    if (!main)
        return;
    menu->addSeparator();
    addHeaderItem(menu, QStringLiteral("   Lean Branching"), [] { QDesktopServices::openUrl(Consts::leanBranchingHelpUrl()); });
    addCommandItem(menu, &controller, "Start Branch on '" + main->name() + "'…", true,
                   [main](RepositoryController* c) { LeanBranchingStart::execute(CommandSupport::hostOf(c), main); });
    // Full references are compared, not the short names shown in the titles.
    const bool onMain = current && current->fullReference() == localMain->fullReference();
    // The main branch is rebased on its upstream and other branches on main. With a local "main"
    // tracking "origin/main", being on "main" gives "Sync 'main' (Rebase on 'origin/main')".
    // Without a current branch the item stays visible but disabled.
    const QString syncTitle = current ? "Sync '" + current->name() + "' (Rebase on '" + (onMain ? upstream->name() : main->name()) + "')"
                                      : "Sync\t(Rebase on '" + localMain->name() + "')";
    addCommandItem(menu, &controller, syncTitle, bool(current),
                   [](RepositoryController* c) { LeanBranchingSync::execute(CommandSupport::hostOf(c)); });
    // Finishing merges the current branch into the local main branch, so it is disabled on that
    // branch itself and when there is no current branch.
    const bool canFinish = current && !onMain;
    const QString finishTitle = canFinish ? "Finish '" + current->name() + "' (Merge into '" + localMain->name() + "')…"
                                          : "Finish (Merge into '" + localMain->name() + "')…";
    addCommandItem(menu, &controller, finishTitle, canFinish,
                   [localMain](RepositoryController* c) {
                       LeanBranchingFinish::execute(CommandSupport::hostOf(c), localMain);
                   });
}

} // namespace

void fillStashMenu(QMenu* menu, RepositoryController& controller)
{
    // This check comes before clearMenu, unlike in fillBranchMenu, which clears first and so ends
    // up empty when there is no data.
    const RepositoryDataPtr& data = controller.document()->repositoryData();
    if (!data)
        return;
    clearMenu(menu);
    addHeaderItem(menu, QStringLiteral("   Recent Stashes:"));
    if (data->stashes) {
        const auto& stashes = data->stashes->items();
        // At most shownStashCount entries are listed: with 20 stashes, indices 0 to 14 appear.
        for (size_t i = 0; i < stashes.size() && i < size_t(shownStashCount); ++i) {
            const QString title = StashRevision::displayText(stashes[i]->header().message);
            // The stash itself is captured rather than its index, so the item does not depend on
            // positions in the list after the menu is built.
            addCommandPair(menu, controller, title, title, [stash = stashes[i]](RepositoryController* c, bool direct) {
                ApplyStash::execute(CommandSupport::hostOf(c), stash, direct);
            });
        }
    }
    menu->addSeparator();
    addCommandPair(menu, controller, QStringLiteral("Save Snapshot…"), QStringLiteral("Save Snapshot"),
                   [](RepositoryController* c, bool direct) { SaveSnapshot::execute(CommandSupport::hostOf(c), direct); });
}

void fillBranchMenu(QMenu* menu, RepositoryController& controller)
{
    clearMenu(menu);
    const RepositoryDataPtr& data = controller.document()->repositoryData();
    if (!data || !controller.document()->gitModule())
        return;
    addCommandItem(menu, &controller, QStringLiteral("New Branch…"), true,
                   [](RepositoryController* c) { CreateBranch::execute(CommandSupport::hostOf(c)); });
    // Null while the references are not loaded or when there is no active branch; the code below
    // has to allow for that.
    const auto current = data->references ? data->references->activeBranch() : nullptr;
    if (const auto& flow = data->gitFlowSettings) {
        menu->addSeparator();
        addHeaderItem(menu, QStringLiteral("   Git Flow"));
        const auto start = [&](const QString& title, GitFlowBranchKind kind) {
            addCommandItem(menu, &controller, title, true,
                           [kind](RepositoryController* c) { GitFlow::start(CommandSupport::hostOf(c), kind); });
        };
        start(QStringLiteral("Start Feature…"), GitFlowBranchKind::feature);
        start(QStringLiteral("Start Release…"), GitFlowBranchKind::release);
        start(QStringLiteral("Start Hotfix…"), GitFlowBranchKind::hotfix);
        // Reads current without a check, so each call must test current first, as the chain below
        // does.
        const auto hasPrefix = [&](const QString& prefix) {
            // An unset prefix would claim every branch.
            return !prefix.isEmpty() && current->name().startsWith(prefix);
        };
        // The first matching prefix wins, in the order feature, release, hotfix. With a feature
        // prefix "feature/", the branch "feature/login" gets "Finish 'feature/login'…"; a branch
        // that matches none gets no finish item.
        std::optional<GitFlowBranchKind> kind;
        if (current && hasPrefix(flow->featurePrefix))
            kind = GitFlowBranchKind::feature;
        else if (current && hasPrefix(flow->releasePrefix))
            kind = GitFlowBranchKind::release;
        else if (current && hasPrefix(flow->hotfixPrefix))
            kind = GitFlowBranchKind::hotfix;
        if (kind)
            addCommandItem(menu, &controller, QStringLiteral("Finish '") + current->name() + QStringLiteral("'…"), true,
                           [kind = *kind, current](RepositoryController* c) {
                               GitFlow::finish(CommandSupport::hostOf(c), kind, current);
                           });
    }
    addLeanBranchingItems(menu, controller, current);
}

void fillOpenInMenu(QMenu* menu, RepositoryController& controller)
{
    clearMenu(menu);
    // If the controller is destroyed while these items still exist, the pointer reads as null
    // instead of dangling.
    QPointer<RepositoryController> target(&controller);
    QAction* terminal = menu->addAction(Theme::image(QStringLiteral("Terminal")), QStringLiteral("Open in Terminal"), menu,
                                        [target] { OpenRepositoryInTerminal::execute(CommandSupport::hostOf(target)); });
    terminal->setShortcut(QKeySequence(Qt::CTRL | Qt::ALT | Qt::SHIFT | Qt::Key_T));
    QAction* fileManager =
        menu->addAction(Theme::image(QStringLiteral("ShowInFinderIcon")), QStringLiteral("Open in File Manager"), menu,
                        [target] { RevealRepositoryInFinder::execute(CommandSupport::hostOf(target)); });
    fileManager->setShortcut(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_O));
    menu->addSeparator();
    OpenProjectFile::addMenuItems(menu, CommandSupport::hostOf(&controller));
    OpenRepositoryInExternalEditor::addMenuItems(menu, CommandSupport::hostOf(&controller));
    OpenRepositoryWebsite::addMenuItems(menu, CommandSupport::hostOf(&controller));
    menu->addSeparator();
    CustomCommandMenuItems::addMenuItems(menu, CommandSupport::hostOf(&controller));
}

void fillWorkspacesMenu(QMenu* menu, const QStringList& names, int activeIndex,
                        const std::function<void(int)>& switchTo, QAction* configure)
{
    clearMenu(menu);
    addHeaderItem(menu, QStringLiteral("   Workspaces:"));
    menu->addSeparator();
    // Measured after the header and separator are in place, so that submenuNamed searches only the
    // workspace entries of the top menu. Nested submenus have no header and are searched from 0.
    const int start = int(menu->actions().size());
    for (int index = 0; index < names.size(); ++index) {
        // All parts but the last become submenus: "Work/Client/Api" puts the item "Api" into
        // "Client" inside "Work". Splitting yields at least one part even for an empty name, so
        // parts.last() always exists.
        const QStringList parts = names[index].split(u'/');
        QMenu* parent = menu;
        for (int i = 0; i + 1 < parts.size(); ++i)
            parent = submenuNamed(parent, parent == menu ? start : 0, parts[i]);
        // Names may repeat: such an item says where its workspace stands, as quick launch does.
        const QString place = names.count(names[index]) > 1
                                  ? QObject::tr(" \u2014 Workspace %1 of %2").arg(index + 1).arg(names.size())
                                  : QString();
        // For the names "A", "B", "A" the two repeated items read "A — Workspace 1 of 3" and "A —
        // Workspace 3 of 3", while "B" stays bare.
        QAction* item = parent->addAction(menuText(parts.last()) + place);
        item->setCheckable(true);
        item->setChecked(index == activeIndex);
        // The index is the position in names, whatever submenu the item landed in, so the caller
        // must read it against the same list order.
        QObject::connect(item, &QAction::triggered, item, [switchTo, index] { switchTo(index); });
    }
    menu->addSeparator();
    // Adding an existing action does not pass its ownership to the menu; it still belongs to the
    // window.
    menu->addAction(configure);
}

} // namespace krel::ToolbarMenus
