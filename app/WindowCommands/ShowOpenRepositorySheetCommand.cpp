#include "WindowCommands/ShowOpenRepositorySheetCommand.h"

#include "Commands/CommandSupport.h"
#include "Git/Commands/Repository/InitRepositoryGitCommand.h"
#include "Git/Commands/Repository/OpenRepositoryGitCommand.h"
#include "RepositoryManager/OpenRepositoryAlertController.h"
#include "RepositoryTab/SharedCommand.h"
#include "Window/KrelWindowController.h"
#include "Window/WindowManager.h"
#include "WindowCommands/RepositoryFolderPanel.h"

#include <QPointer>

namespace krel {

void ShowOpenRepositorySheetCommand::execute(KrelWindowController* window) const
{
    if (!window)
        return;
    QPointer<KrelWindowController> target(window);
    RepositoryFolderPanel::open(window, QStringLiteral("openRepositoryPanel"), [target](const QString& folder) {
        shared<ShowOpenRepositorySheetCommand>().openFolder(target, folder);
    });
}

void ShowOpenRepositorySheetCommand::openFolder(KrelWindowController* window, const QString& path) const
{
    if (!window)
        return;
    QPointer<KrelWindowController> target(window);
    // Looking for the repository may start git: off the GUI thread.
    CommandSupport::runInOrder<bool>([path] { return OpenRepositoryGitCommand::execute(path).ok(); },
                                     [target, path](bool isRepository) {
        if (!target)
            return;
        if (isRepository) {
            WindowManager::shared().openRepository(path);
            return;
        }
        auto* alert = new OpenRepositoryAlertController(path);
        QObject::connect(alert, &KrelSheetController::sheetEnded, target.data(), [target, path](KrelSheetController* ended) {
            if (!target || ended->result.kind() != KrelSheetResult::Kind::success)
                return;
            CommandSupport::runInOrder<CommandSupport::Outcome>([path] { return InitRepositoryGitCommand::execute(path); },
                                                                [target, path](CommandSupport::Outcome outcome) {
                if (!target)
                    return;
                if (outcome.ok())
                    WindowManager::shared().openRepository(path);
                else
                    target->showError(outcome.error());
            });
        });
        alert->showSheet(target.data());
    });
}

} // namespace krel
