#include "RevisionDetails/CustomCommandItems.h"

#include "CustomCommands/RunCustomCommand.h"
#include "RepositoryTab/RepositoryController.h"
#include "Git/CustomCommands/CustomCommandManager.h"

#include <QMenu>
#include <QPointer>

namespace krel {

namespace {

// The submenu titled `title` among the actions of `menu` from `from` on, made when missing.
QMenu* submenu(QMenu* menu, const QString& title, qsizetype from)
{
    const QList<QAction*> actions = menu->actions();
    for (qsizetype i = from; i < actions.size(); ++i)
        if (actions[i]->menu() && actions[i]->text() == title)
            return actions[i]->menu();
    return menu->addMenu(title);
}

} // namespace

void addCustomCommandItems(QMenu* menu, RepositoryController* controller, CustomCommand::Target target,
                           const CustomCommandEnvironment& environment)
{
    if (!controller || !controller->repositoryData())
        return;
    const CustomCommands commands = CustomCommandManager::shared().commands(*controller->repositoryData(), target);
    if (commands.empty())
        return;
    menu->addSeparator();
    const qsizetype first = menu->actions().size();
    QPointer<RepositoryController> repository(controller);
    for (const CustomCommandPtr& command : commands) {
        if (command->os == CustomCommand::OS::windows)
            continue;
        QStringList parts = command->name.split(u'/');
        const QString title = parts.takeLast();
        QMenu* parent = menu;
        qsizetype from = first;
        for (const QString& part : parts) {
            parent = submenu(parent, part, from);
            from = 0;
        }
        parent->addAction(title, parent, [repository, command, environment] {
            if (repository)
                RunCustomCommand::execute(repository, command, environment);
        });
    }
}

} // namespace krel
