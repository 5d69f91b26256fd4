/*
 * Decides whether a custom command may start and in what form. execute drops commands that it
 * cannot run, starts unshared commands and those of trusted repositories at once, and puts a
 * confirmation sheet before shared commands of a repository not yet trusted. Both ways end in
 * runOnHost, which opens the command's dialog or runs its action.
 */
#include "CustomCommands/RunCustomCommand.h"

#include "CustomCommands/CustomCommandExecution.h"
#include "CustomCommands/CustomCommandUIWindowController.h"
#include "CustomCommands/RunSharedCustomCommandConfirmationController.h"
#include "Git/CustomCommands/SharedCommandsTrust.h"
#include "RepositoryTab/RepositoryDocument.h"
#include "Sheets/Tabs/SheetHost.h"
#include "Sheets/Tabs/WeakSheetHost.h"

#include <QFileInfo>

namespace krel::RunCustomCommand {

namespace {

void runOnHost(SheetHost& host, const CustomCommandPtr& command, const CustomCommandEnvironment& env)
{
    // A command with a dialog stops here. Without one the action must be set, which execute has
    // checked.
    if (command->ui) {
        auto* dialog = new CustomCommandUIWindowController(host, command->name, command->ui, env);
        dialog->showSheet(host.sheetParent());
        return;
    }
    CustomCommandExecution::execute(command->action, host, env, command->name);
}

} // namespace

void execute(SheetHost& host, const CustomCommandPtr& command, const CustomCommandEnvironment& env)
{
    const RepositoryDocument* document = host.repositoryDocument();
    if (!document || !command || (!command->action && !command->ui) || command->isFromNewerVersion())
        return;
    // The environment's module wins over the document's; the same one is then checked for trust,
    // named in the sheet and passed to store.
    const GitModulePtr module = env.gitModule() ? env.gitModule() : document->gitModule();
    if (!command->shared || !module || SharedCommandsTrust::isTrusted(*module)) {
        runOnHost(host, command, env);
        return;
    }
    auto* sheet = new RunSharedCustomCommandConfirmationController(QFileInfo(module->path()).fileName(), *command);
    // The host may go while the sheet is open, so it is held weakly and looked up again. The
    // module, command and environment are copied in, as the references may not outlive this call.
    QObject::connect(sheet, &KrelSheetController::sheetEnded, host.sheetParent(),
                     [target = WeakSheetHost(host), module, command, env](KrelSheetController* ended) {
                         auto* confirmation = static_cast<RunSharedCustomCommandConfirmationController*>(ended);
                         SheetHost* host = target.get();
                         if (!host || confirmation->result.kind() != KrelSheetResult::Kind::success)
                             return;
                         // Any ending but success has returned above, so a cancelled sheet leaves
                         // the stored trust alone. With the box off, false is stored and the
                         // command still runs this once.
                         SharedCommandsTrust::store(*module, confirmation->trustThisRepository);
                         runOnHost(*host, command, env);
                     });
    sheet->showSheet(host.sheetParent());
}

} // namespace krel::RunCustomCommand
