#include "Toolbar/ToolbarMenus.h"

#include "Appearance/Theme.h"
#include "Commands/Files/OpenProjectFile.h"
#include "Commands/Files/RevealRepositoryInFinder.h"
#include "Commands/Tools/OpenRepositoryInExternalEditor.h"
#include "Commands/Tools/OpenRepositoryInTerminal.h"
#include "Git/LocalBranch.h"
#include "Git/NumericCompare.h"
#include "Git/RepositoryReferences.h"
#include "Git/StashRevision.h"
#include "RepositoryTab/RepositoryController.h"
#include "RepositoryTab/SharedCommand.h"
#include "Widgets/AlternateMenuItems.h"
#include "Widgets/ClearMenu.h"
#include "Widgets/HeaderMenuItem.h"

#include <QMenu>
#include <QPointer>

namespace krel::ToolbarMenus {

namespace {

// An item whose command lands later: shown, never enabled.
QAction* addPendingItem(QMenu* menu, const QString& title)
{
    QAction* item = menu->addAction(title);
    item->setEnabled(false);
    return item;
}

QAction* addPendingPair(QMenu* menu, const QString& title, const QString& alternateTitle)
{
    addPendingItem(menu, title);
    QAction* alternate = addPendingItem(menu, alternateTitle);
    makeAlternate(alternate);
    return alternate;
}

QMenu* submenuNamed(QMenu* menu, int start, const QString& name)
{
    const QList<QAction*> items = menu->actions();
    for (int i = start; i < items.size(); ++i) {
        if (QMenu* submenu = items[i]->menu(); submenu && compareNumerically(items[i]->text(), name, Qt::CaseInsensitive) == 0)
            return submenu;
    }
    auto* submenu = new QMenu(name, menu);
    menu->addMenu(submenu);
    return submenu;
}

} // namespace

void fillStashMenu(QMenu* menu, const RepositoryController& controller)
{
    const RepositoryDataPtr& data = controller.repositoryData();
    if (!data)
        return;
    clearMenu(menu);
    addHeaderItem(menu, QStringLiteral("   Recent Stashes:"));
    if (data->stashes) {
        const auto& stashes = data->stashes->items();
        for (size_t i = 0; i < stashes.size() && i < size_t(shownStashCount); ++i) {
            const QString title = StashRevision::displayText(stashes[i]->header().message);
            addPendingPair(menu, title, title);
        }
    }
    menu->addSeparator();
    addPendingPair(menu, QStringLiteral("Save Snapshot…"), QStringLiteral("Save Snapshot"));
}

void fillBranchMenu(QMenu* menu, const RepositoryController& controller)
{
    clearMenu(menu);
    const RepositoryDataPtr& data = controller.repositoryData();
    if (!data || !controller.gitModule())
        return;
    addPendingItem(menu, QStringLiteral("New Branch…"));
    if (const auto& flow = data->gitFlowSettings) {
        menu->addSeparator();
        addHeaderItem(menu, QStringLiteral("   Git Flow"));
        addPendingItem(menu, QStringLiteral("Start Feature…"));
        addPendingItem(menu, QStringLiteral("Start Release…"));
        addPendingItem(menu, QStringLiteral("Start Hotfix…"));
        const auto current = data->references ? data->references->activeBranch() : nullptr;
        const auto hasPrefix = [&](const QString& prefix) {
            // An unset prefix would claim every branch.
            return !prefix.isEmpty() && current->name().startsWith(prefix);
        };
        if (current && (hasPrefix(flow->featurePrefix) || hasPrefix(flow->releasePrefix) || hasPrefix(flow->hotfixPrefix)))
            addPendingItem(menu, QStringLiteral("Finish '") + current->name() + QStringLiteral("'…"));
    }
}

void fillOpenInMenu(QMenu* menu, RepositoryController& controller)
{
    clearMenu(menu);
    QPointer<RepositoryController> target(&controller);
    QAction* terminal = menu->addAction(Theme::image(QStringLiteral("Terminal")), QStringLiteral("Open in Terminal"), menu,
                                        [target] { shared<OpenRepositoryInTerminal>().execute(target.data()); });
    terminal->setShortcut(QKeySequence(Qt::CTRL | Qt::ALT | Qt::SHIFT | Qt::Key_T));
    QAction* fileManager =
        menu->addAction(Theme::image(QStringLiteral("ShowInFinderIcon")), QStringLiteral("Open in File Manager"), menu,
                        [target] { shared<RevealRepositoryInFinder>().execute(target.data()); });
    fileManager->setShortcut(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_O));
    menu->addSeparator();
    shared<OpenProjectFile>().addMenuItems(menu, &controller);
    shared<OpenRepositoryInExternalEditor>().addMenuItems(menu, &controller);
}

void fillWorkspacesMenu(QMenu* menu, const QStringList& names, int activeIndex,
                        const std::function<void(int)>& switchTo, QAction* configure)
{
    clearMenu(menu);
    addHeaderItem(menu, QStringLiteral("   Workspaces:"));
    menu->addSeparator();
    const int start = int(menu->actions().size());
    for (int index = 0; index < names.size(); ++index) {
        const QStringList parts = names[index].split(u'/');
        QMenu* parent = menu;
        for (int i = 0; i + 1 < parts.size(); ++i)
            parent = submenuNamed(parent, parent == menu ? start : 0, parts[i]);
        QAction* item = parent->addAction(parts.last());
        item->setCheckable(true);
        item->setChecked(index == activeIndex);
        QObject::connect(item, &QAction::triggered, item, [switchTo, index] { switchTo(index); });
    }
    menu->addSeparator();
    if (configure)
        menu->addAction(configure);
    else
        addPendingItem(menu, QStringLiteral("Configure…"));
}

} // namespace krel::ToolbarMenus
