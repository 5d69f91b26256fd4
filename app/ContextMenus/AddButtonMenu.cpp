/*
 * The items are created once and look up the tab's host when chosen, not when built. The Git Flow
 * submenu has to be filled before its items are numbered, since the handler run at each opening
 * goes by those numbers to show or hide them.
 */
#include "ContextMenus/AddButtonMenu.h"

#include "Commands/CommandSupport.h"
#include "Commands/MenuCommand.h"
#include "ContextMenus/ReferenceSections.h"

#include "Commands/Branch/CreateBranch.h"
#include "Commands/Flow/GitFlow.h"
#include "Commands/Remote/EditRemote.h"
#include "Commands/Stash/SaveStash.h"
#include "Commands/Submodule/AddSubmodule.h"
#include "Commands/Tag/CreateTag.h"
#include "Commands/Worktree/AddWorktree.h"
#include "RepositoryTab/RepositoryController.h"

#include <QMenu>
#include <QToolButton>

namespace krel {

void installAddButtonMenu(QToolButton* button, RepositoryController* controller)
{
    // The menu belongs to the button and may outlive the controller; the guarded pointer then
    // reads as null instead of dangling.
    const QPointer<RepositoryController> tab(controller);
    auto* menu = new QMenu(button);
    menu->setObjectName(QStringLiteral("SidebarAddPopUpButtonMenu"));
    const auto add = [&](const char* title, const char* command, std::function<void(RepositoryController*)> call) {
        addCommandItem(menu, QString::fromUtf8(title), tab, {QString::fromLatin1(command), "execute", {}}, std::move(call));
    };
    add("New Branch…", "CreateBranch", [](RepositoryController* c) { CreateBranch::execute(CommandSupport::hostOf(c)); });
    add("New Tag…", "CreateTag", [](RepositoryController* c) { CreateTag::execute(CommandSupport::hostOf(c)); });
    add("Add New Remote…", "EditRemote", [](RepositoryController* c) { EditRemote::execute(CommandSupport::hostOf(c)); });
    add("Save Stash…", "SaveStash", [](RepositoryController* c) { SaveStash::execute(CommandSupport::hostOf(c), false); });
    add("Add New Submodule…", "AddSubmodule", [](RepositoryController* c) { AddSubmodule::execute(CommandSupport::hostOf(c)); });
    add("Add Worktree…", "AddWorktree", [](RepositoryController* c) { AddWorktree::execute(CommandSupport::hostOf(c)); });
    addMenuSeparator(menu);
    QMenu* flow = addSubmenu(menu, QStringLiteral("Git Flow"));
    addCommandItem(flow, QStringLiteral("Initialize Git Flow…"), tab, {"GitFlow", "initialize", {}},
                   [](RepositoryController* c) { GitFlow::initialize(CommandSupport::hostOf(c)); });
    ReferenceSections::addGitFlowStartItems(flow, tab);
    // Numbers follow the order of insertion, so the initialize item must be added first to get 1,
    // and the start items after it get 2 and up.
    int tag = 1;
    for (QAction* item : flow->actions())
        item->setData(tag++);
    QObject::connect(menu, &QMenu::aboutToShow, menu, [tab, flow] {
        // Read at each opening, because git flow may be set up while the menu exists. Without a
        // tab or its data this is false, so tag 1 shows and tags 2 to 4 are hidden.
        const bool initialised = tab && tab->document()->repositoryData() && tab->document()->repositoryData()->gitFlowSettings;
        for (QAction* item : flow->actions()) {
            const int itemTag = item->data().toInt();
            if (itemTag >= 1 && itemTag <= 4)
                item->setVisible(itemTag == 1 ? !initialised : initialised);
        }
    });
    button->setMenu(menu);
}

} // namespace krel
