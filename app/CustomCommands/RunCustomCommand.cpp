#include "CustomCommands/RunCustomCommand.h"

#include "CustomCommands/CustomCommandExecution.h"
#include "CustomCommands/CustomCommandUIWindowController.h"
#include "CustomCommands/RunSharedCustomCommandConfirmationController.h"
#include "Git/CustomCommands/SharedCommandsTrust.h"
#include "RepositoryTab/RepositoryController.h"
#include "Sheets/Tabs/SheetHost.h"

#include <QFileInfo>
#include <QPointer>

namespace krel {

namespace {

QWidget* sheetParentOf(RepositoryController* controller)
{
    SheetHost* host = SheetHost::of(controller);
    return host ? host->sheetParent() : nullptr;
}

void run(RepositoryController* controller, const CustomCommandPtr& command, const CustomCommandEnvironment& env)
{
    if (command->ui) {
        auto* dialog = new CustomCommandUIWindowController(controller, command->name, command->ui, env);
        dialog->showSheet(sheetParentOf(controller));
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
    const GitModulePtr module = env.gitModule() ? env.gitModule() : controller->document()->gitModule();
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
    sheet->showSheet(sheetParentOf(controller));
}

} // namespace krel
