#include "Window/KrelCliRequest.h"

#include "Window/CliCommand.h"
#include "Window/KrelWindowController.h"
#include "Window/MainWindow.h"
#include "Window/WindowManager.h"
#include "platform/Log.h"

#include <QCoreApplication>
#include <QDir>

namespace krel {

namespace {

void bringFirstWindowForward()
{
    const auto& windows = WindowManager::shared().managedWindows();
    if (windows.empty())
        return;
    if (MainWindow* window = windows.front().windowController->mainWindow()) {
        window->raise();
        window->activateWindow();
    }
}

} // namespace

void KrelCliRequest::execute(const QString& request)
{
    const QStringList pieces = request.split(workingDirectorySeparator);
    QMetaObject::invokeMethod(QCoreApplication::instance(), [pieces] { handle(pieces); }, Qt::QueuedConnection);
}

void KrelCliRequest::handle(const QStringList& pieces)
{
    if (pieces.size() != 2)
        return;
    const QString& workingDirectory = pieces[0];
    QStringList params = pieces[1].split(argumentSeparator);
    if (!params.isEmpty())
        params.removeFirst();
    const CliCommand command = CliCommand::parseCommandType(params);
    const QString path =
        QDir::cleanPath(CliCommand::resolveWorkingDirectory(params, workingDirectory, command.type));
    bringFirstWindowForward();
    WindowManager::shared().openRepository(path, nullptr, [command, path](const WindowManager::OpenResult& opened) {
        if (command.type == CliCommand::Type::open || !opened.ok() || !opened.value() ||
            !opened.value()->repositoryController())
            return;
        RepositoryController* repository = opened.value()->repositoryController();
        if (command.type == CliCommand::Type::status) {
            repository->showCommitView(false);
            return;
        }
        repository->showRevisionList();
        if (command.filepath) {
            const QString file = command.filepath->startsWith(u'/') ? *command.filepath : QDir(path).filePath(*command.filepath);
            logInfo("File history of '" + file + "' asked for; the history view is not built yet");
        }
    });
}

} // namespace krel
