#include "Commands/Custom/CustomCommandMenuItems.h"

#include "Git/CustomCommands/CustomCommandManager.h"
#include "Git/Text/NumericCompare.h"
#include "RepositoryTab/RepositoryController.h"
#include "Widgets/Menus/MenuItemWithActionHandler.h"

#include <QMenu>
#include <QPointer>

using namespace krel;

namespace krel::CustomCommandMenuItems {

namespace {

CustomCommands commandsFor(const RepositoryController& controller, CustomCommand::Target target)
{
    if (!controller.document()->repositoryData())
        return {};
    return CustomCommandManager::shared().commands(*controller.document()->repositoryData(), target);
}

bool runsHere(const CustomCommand& command)
{
    return command.os == CustomCommand::OS::any || command.os == CustomCommand::OS::mac;
}

void addPart(RepositoryController* controller, const CustomCommandPtr& command, const CustomCommandEnvironment& environment,
             QMenu* menu, int startIndex, std::optional<int> tag, const QStringList& parts, int level)
{
    if (level == parts.size() - 1) {
        QString title = environment.expandVariables(parts[level]);
        if (command->ui)
            title += QStringLiteral("…");
        QAction* item = menu->addAction(menuText(title));
        item->setEnabled(!command->isFromNewerVersion());
        if (tag)
            item->setProperty("tag", *tag);
        QPointer<RepositoryController> target(controller);
        QObject::connect(item, &QAction::triggered, item, [target, command, environment] {
            if (target && target->views().runCustomCommand)
                target->views().runCustomCommand(target, command, environment);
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
    addPart(controller, command, environment, submenu, 0, tag, parts, level + 1);
}

} // namespace

void addSection(QMenu* menu, RepositoryController* controller, CustomCommand::Target target,
                const CustomCommandEnvironment& environment, const std::function<bool(const CustomCommand&)>& keep,
                std::optional<int> tag)
{
    if (!menu || !controller)
        return;
    CustomCommands commands = commandsFor(*controller, target);
    std::erase_if(commands, [&](const CustomCommandPtr& command) { return !runsHere(*command) || (keep && !keep(*command)); });
    if (commands.empty())
        return;
    QAction* separator = menu->addSeparator();
    if (tag)
        separator->setProperty("tag", *tag);
    const int start = int(menu->actions().size());
    for (const CustomCommandPtr& command : commands)
        addCommandItem(controller, command, environment, menu, start, tag);
}

void addMenuItems(QMenu* menu, RepositoryController* controller, const std::optional<Sha>& revision)
{
    if (!menu || !controller || !controller->document()->gitModule() || (revision && !controller->document()->repositoryData()))
        return;
    const int start = int(menu->actions().size());
    const CustomCommands commands =
        commandsFor(*controller, revision ? CustomCommand::Target::revision : CustomCommand::Target::repository);
    const auto parameter = revision ? CustomCommandEnvironment::Parameter::revision(*revision)
                                    : CustomCommandEnvironment::Parameter::dummy();
    for (const CustomCommandPtr& command : commands) {
        if (runsHere(*command))
            addCommandItem(controller, command, CustomCommandEnvironment(controller->document()->gitModule(), {parameter}), menu, start);
    }
    if (revision && !commands.empty())
        menu->addSeparator();
}

void addFileMenuItems(QMenu* menu, RepositoryController* controller, const QString& path)
{
    if (controller && controller->document()->gitModule())
        addSection(menu, controller, CustomCommand::Target::file,
                   CustomCommandEnvironment(controller->document()->gitModule(), {CustomCommandEnvironment::Parameter::repositoryFile(path)}));
}

void addCommandItem(RepositoryController* controller, const CustomCommandPtr& command,
                    const CustomCommandEnvironment& environment, QMenu* menu, int startIndex, std::optional<int> tag)
{
    if (!menu || !command)
        return;
    addPart(controller, command, environment, menu, startIndex, tag, command->name.split(QLatin1Char('/')), 0);
}

void addRepositoryMenuItems(QMenu* menu, RepositoryController* controller)
{
    if (controller && controller->document()->gitModule())
        addSection(menu, controller, CustomCommand::Target::repository,
                   CustomCommandEnvironment(controller->document()->gitModule(), {CustomCommandEnvironment::Parameter::dummy()}), {},
                   repositoryMenuTag);
}

} // namespace krel::CustomCommandMenuItems
