#include "CustomCommands/RunCustomCommand.h"

#include "CustomCommands/CustomCommandExecution.h"
#include "CustomCommands/CustomCommandUIWindowController.h"
#include "CustomCommands/RunSharedCustomCommandConfirmationController.h"
#include "Git/CustomCommands/SharedCommandsTrust.h"
#include "RepositoryTab/RepositoryController.h"
#include "Window/KrelWindowController.h"

#include <QFileInfo>
#include <QMenu>
#include <QPointer>

namespace krel {

namespace {

void run(RepositoryController* controller, const CustomCommandPtr& command, const CustomCommandEnvironment& env)
{
    if (command->ui) {
        auto* dialog = new CustomCommandUIWindowController(controller, command->name, command->ui, env);
        dialog->showSheet(CustomCommandExecution::windowOf(controller));
        return;
    }
    CustomCommandExecution::execute(command->action, controller, env, command->name);
}

} // namespace

void RunCustomCommand::execute(RepositoryController* controller, const CustomCommandPtr& command,
                               const CustomCommandEnvironment& env)
{
    if (!controller || !command || (!command->action && !command->ui) || command->isFromNewerVersion())
        return;
    const GitModulePtr module = env.gitModule() ? env.gitModule() : controller->gitModule();
    if (!command->shared || !module || SharedCommandsTrust::isTrusted(*module)) {
        run(controller, command, env);
        return;
    }
    auto* sheet = new RunSharedCustomCommandConfirmationController(QFileInfo(module->path()).fileName(), *command);
    QPointer<RepositoryController> target(controller);
    QObject::connect(sheet, &KrelSheetController::sheetEnded, controller, [target, module, command, env](KrelSheetController* ended) {
        auto* confirmation = static_cast<RunSharedCustomCommandConfirmationController*>(ended);
        if (!target || confirmation->result.kind() != KrelSheetResult::Kind::success)
            return;
        SharedCommandsTrust::store(*module, confirmation->trustThisRepository);
        run(target, command, env);
    });
    sheet->showSheet(CustomCommandExecution::windowOf(controller));
}

} // namespace krel

namespace krel {

void RunCustomCommand::addMenuItems(QMenu* menu, RepositoryController* controller, const CustomCommands& commands,
                                    const CustomCommandEnvironment& env, int position)
{
    QPointer<RepositoryController> target(controller);
    for (const CustomCommandPtr& command : commands) {
        if (command->os == CustomCommand::OS::windows)
            continue;
        const QStringList parts = command->name.split(u'/');
        QMenu* parent = menu;
        int at = position;
        for (qsizetype i = 0; i + 1 < parts.size(); ++i) {
            QMenu* found = nullptr;
            for (QAction* action : parent->actions())
                if (action->menu() && action->text() == parts[i])
                    found = action->menu();
            if (!found) {
                found = new QMenu(parts[i], parent);
                const QList<QAction*> actions = parent->actions();
                parent->insertMenu(at < actions.size() ? actions[at] : nullptr, found);
                if (parent == menu)
                    ++position;
            }
            parent = found;
            at = int(parent->actions().size());
        }
        auto* item = new QAction(parts.last(), parent);
        QObject::connect(item, &QAction::triggered, parent, [target, command, env] {
            if (target)
                execute(target, command, env);
        });
        const QList<QAction*> actions = parent->actions();
        parent->insertAction(at < actions.size() ? actions[at] : nullptr, item);
        if (parent == menu)
            ++position;
    }
}

} // namespace krel
