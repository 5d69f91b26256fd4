/*
 * Opens a folder as a repository and, when that fails because the folder holds none, offers to
 * create one there. The panel's choice goes to openFolder, which leaves the opening to the window
 * manager and sends a failure to showOpenFailure. That function can also be called directly, with
 * or without a window.
 */
#include "WindowCommands/ShowOpenRepositorySheetCommand.h"

#include "Commands/CommandSupport.h"
#include "Git/Commands/Repository/Repository.h"
#include "RepositoryManager/OpenRepositoryAlertController.h"
#include "Window/KrelWindowController.h"
#include "Window/WindowManager.h"
#include "WindowCommands/RepositoryFolderPanel.h"

#include <QMessageBox>
#include <QPointer>

namespace krel::ShowOpenRepositorySheetCommand {

void execute(KrelWindowController* window)
{
    if (!window)
        return;
    QPointer<KrelWindowController> target(window);
    RepositoryFolderPanel::open(window, QStringLiteral("openRepositoryPanel"), [target](const QString& folder) {
        openFolder(target, folder);
    });
}

void openFolder(KrelWindowController* window, const QString& path)
{
    QPointer<KrelWindowController> target(window);
    WindowManager* windows = window ? window->windowManager() : nullptr;
    if (!windows)
        return;
    // If the tab is closed before the answer arrives, target is null and showOpenFailure falls
    // back to its alert without a window.
    windows->openRepository(path, nullptr, [target, path](const WindowManager::OpenResult& opened) {
        if (!opened.ok())
            showOpenFailure(target, path, opened.error());
    });
}

void showOpenFailure(KrelWindowController* window, const QString& path, const ResultError& error)
{
    if (!window) {
        auto* box = new QMessageBox(QMessageBox::Warning, QStringLiteral("Krel"), error.description());
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->open();
        return;
    }
    // Only a missing repository can be mended by creating one; any other error is just shown.
    if (error.kind != ResultError::Kind::notARepository) {
        window->showError(error);
        return;
    }
    QPointer<KrelWindowController> target(window);
    auto* alert = new OpenRepositoryAlertController(path);
    // Ending the sheet with any result but success leaves the folder untouched.
    QObject::connect(alert, &KrelSheetController::sheetEnded, window, [target, path](KrelSheetController* ended) {
        if (!target || ended->result.kind() != KrelSheetResult::Kind::success)
            return;
        // Init runs first and the folder is opened only if it succeeded. This second open has no
        // completion, so its failure does not lead back to this offer.
        CommandSupport::runInOrder<CommandSupport::Outcome>([path] { return git::repository::init(path); },
                                                            [target, path](CommandSupport::Outcome outcome) {
            if (!target)
                return;
            if (!outcome.ok())
                target->showError(outcome.error());
            else if (target->windowManager())
                target->windowManager()->openRepository(path);
        });
    });
    alert->showSheet(window);
}

} // namespace krel::ShowOpenRepositorySheetCommand
