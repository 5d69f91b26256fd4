/*
 * Turns the user's custom commands into menu items for a tab's repository. The commands of one
 * target come from the repository data, those that do not run here are dropped, and each name is
 * split at its slashes and followed down recursively until its last part becomes the item. The
 * functions that list commands note the menu's length first, so that they merge only into submenus
 * made in the same pass. An item holds its tab weakly: choosing it hands the command and its
 * environment to that tab, or does nothing once the tab is gone.
 */
#include "Commands/Custom/CustomCommandMenuItems.h"

#include "Git/CustomCommands/CustomCommandManager.h"
#include "Git/Text/NumericCompare.h"
#include "RepositoryTab/RepositoryDocument.h"
#include "Sheets/Tabs/SheetHost.h"
#include "Sheets/Tabs/WeakSheetHost.h"
#include "Widgets/Menus/MenuItemWithActionHandler.h"

#include <QMenu>

using namespace krel;

namespace krel::CustomCommandMenuItems {

namespace {

CustomCommands commandsFor(const SheetHost& host, CustomCommand::Target target)
{
    // Without a document or its data there is nothing to read commands from; the empty list makes
    // the callers add no command items.
    const RepositoryDocument* document = host.repositoryDocument();
    if (!document || !document->repositoryData())
        return {};
    return CustomCommandManager::shared().commands(*document->repositoryData(), target);
}

bool runsHere(const CustomCommand& command)
{
    // Commands marked for macOS ran here before Linux could be chosen, and still do.
    return command.os != CustomCommand::OS::windows;
}

// Handles the name part at `level`: the last one becomes the item, an earlier one a submenu in
// which the next level goes on. "Deploy/Staging" gives a submenu "Deploy" at level 0 and the item
// "Staging" at level 1.
void addPart(SheetHost& host, const CustomCommandPtr& command, const CustomCommandEnvironment& environment,
             QMenu* menu, int startIndex, std::optional<int> tag, const QStringList& parts, int level)
{
    if (level == parts.size() - 1) {
        // Variables are expanded in the item's own title only; submenu titles stay as written, so
        // the merging below compares the plain name parts.
        QString title = environment.expandVariables(parts[level]);
        if (command->ui)
            title += QStringLiteral("…");
        QAction* item = menu->addAction(menuText(title));
        item->setEnabled(!command->isFromNewerVersion());
        if (tag)
            item->setProperty("tag", *tag);
        // The command and environment are captured by value, because the item is chosen long after
        // the function that built them has returned.
        QObject::connect(item, &QAction::triggered, item, [target = WeakSheetHost(host), command, environment] {
            if (SheetHost* host = target.get())
                host->runCustomCommand(command, environment);
        });
        return;
    }
    QMenu* submenu = nullptr;
    const QList<QAction*> items = menu->actions();
    for (qsizetype i = startIndex; i < items.size() && !submenu; ++i)
        if (items[i]->menu() && compareNumerically(menuTitle(items[i]), parts[level], Qt::CaseInsensitive) == 0)
            submenu = items[i]->menu();
    if (!submenu) {
        submenu = new QMenu(menuText(parts[level]), menu);
        QAction* item = menu->addMenu(submenu);
        if (tag)
            item->setProperty("tag", *tag);
    }
    // The search starts at 0 here: `startIndex` counts the outer menu's items and means nothing
    // inside the submenu.
    addPart(host, command, environment, submenu, 0, tag, parts, level + 1);
}

} // namespace

void addSection(QMenu* menu, SheetHost& host, CustomCommand::Target target,
                const CustomCommandEnvironment& environment, const std::function<bool(const CustomCommand&)>& keep,
                std::optional<int> tag)
{
    if (!menu)
        return;
    CustomCommands commands = commandsFor(host, target);
    // An empty `keep` accepts every command; it is tested first because calling an empty
    // std::function throws.
    std::erase_if(commands, [&](const CustomCommandPtr& command) { return !runsHere(*command) || (keep && !keep(*command)); });
    if (commands.empty())
        return;
    QAction* separator = menu->addSeparator();
    if (tag)
        separator->setProperty("tag", *tag);
    // Taken after the separator: in a menu of 4 items the separator has index 4 and `start` is 5,
    // so a submenu of the same title further up is not reused.
    const int start = int(menu->actions().size());
    for (const CustomCommandPtr& command : commands)
        addCommandItem(host, command, environment, menu, start, tag);
}

void addMenuItems(QMenu* menu, SheetHost& host, const std::optional<Sha>& revision)
{
    const RepositoryDocument* document = host.repositoryDocument();
    // Missing data is checked only for a revision; without one, commandsFor returns an empty list
    // and the menu stays as it was.
    if (!menu || !document || !document->gitModule() || (revision && !document->repositoryData()))
        return;
    const int start = int(menu->actions().size());
    const CustomCommands commands =
        commandsFor(host, revision ? CustomCommand::Target::revision : CustomCommand::Target::repository);
    const auto parameter = revision ? CustomCommandEnvironment::Parameter::revision(*revision)
                                    : CustomCommandEnvironment::Parameter::dummy();
    for (const CustomCommandPtr& command : commands) {
        if (runsHere(*command))
            addCommandItem(host, command, CustomCommandEnvironment(document->gitModule(), {parameter}), menu, start);
    }
    if (revision && !commands.empty())
        menu->addSeparator();
}

void addFileMenuItems(QMenu* menu, SheetHost& host, const QString& path)
{
    if (const RepositoryDocument* document = host.repositoryDocument(); document && document->gitModule())
        addSection(menu, host, CustomCommand::Target::file,
                   CustomCommandEnvironment(document->gitModule(), {CustomCommandEnvironment::Parameter::repositoryFile(path)}));
}

void addCommandItem(SheetHost& host, const CustomCommandPtr& command,
                    const CustomCommandEnvironment& environment, QMenu* menu, int startIndex, std::optional<int> tag)
{
    if (!menu || !command)
        return;
    // split gives at least one part, even for an empty name, so the recursion has a last level to
    // stop at; a name without a slash becomes an item directly in `menu`.
    addPart(host, command, environment, menu, startIndex, tag, command->name.split(QLatin1Char('/')), 0);
}

void addRepositoryMenuItems(QMenu* menu, SheetHost& host)
{
    // The empty braces mean no filter; they are there so that the tag can follow. The separator
    // gets the tag too and can be dropped along with the items.
    if (const RepositoryDocument* document = host.repositoryDocument(); document && document->gitModule())
        addSection(menu, host, CustomCommand::Target::repository,
                   CustomCommandEnvironment(document->gitModule(), {CustomCommandEnvironment::Parameter::dummy()}), {},
                   repositoryMenuTag);
}

} // namespace krel::CustomCommandMenuItems
