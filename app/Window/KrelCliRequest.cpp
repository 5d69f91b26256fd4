/*
 * Turns the shell launcher's text into an open repository and the view its command names. The text
 * is split, queued to the GUI thread, parsed into a command and resolved to a path, which the
 * window manager opens. The callback answers the caller first and then shows the commit view, the
 * revision list or a file's history; a plain open ends with the answer.
 */
#include "Window/KrelCliRequest.h"

#include "Commands/CommandSupport.h"
#include "Commands/History/FileHistory.h"
#include "Window/KrelWindowController.h"
#include "Window/Launch/CliCommand.h"
#include "Window/MainWindow.h"
#include "Window/WindowManager.h"

#include <QDir>
#include <QFileInfo>

#include <memory>

namespace krel {

namespace {

void bringActiveWindowForward(const WindowManager& windows)
{
    const KrelWindowController* active = windows.activeWindowController();
    if (MainWindow* window = active ? active->mainWindow() : nullptr) {
        window->raise();
        window->activateWindow();
    }
}

// A tab that has just opened reads its data first; the history needs its HEAD.
void showFileHistory(RepositoryController* repository, const QString& file)
{
    const FileHistoryMode mode{FileHistoryMode::File{file}};
    if (repository->document()->repositoryData()) {
        FileHistory::execute(CommandSupport::hostOf(repository), mode);
        return;
    }
    // The connection must end itself after the first delivery, or each later update would show the
    // history again. Its handle exists only once connect() has returned, so the lambda reaches it
    // through a shared holder.
    auto loaded = std::make_shared<QMetaObject::Connection>();
    *loaded = QObject::connect(repository->document(), &RepositoryDocument::repositoryDataUpdated, repository,
                               [repository, mode, loaded] {
                                   QObject::disconnect(*loaded);
                                   FileHistory::execute(CommandSupport::hostOf(repository), mode);
                               });
}

} // namespace

void KrelCliRequest::execute(WindowManager& windows, const QString& request, Answer answer)
{
    // The window manager is the context of the queued call: if it is destroyed first, the call is
    // dropped and no answer follows.
    const QStringList pieces = request.split(workingDirectorySeparator);
    QMetaObject::invokeMethod(&windows, [&windows, pieces, answer] { handle(windows, pieces, answer); },
                              Qt::QueuedConnection);
}

void KrelCliRequest::handle(WindowManager& windows, const QStringList& pieces, Answer answer)
{
    if (pieces.size() != 2) {
        if (answer)
            answer({});
        return;
    }
    const QString& workingDirectory = pieces[0];
    // The first argument is not passed to the parser: three arguments leave the last two. An empty
    // text still splits into one empty piece, which leaves no parameters.
    QStringList params = pieces[1].split(argumentSeparator);
    if (!params.isEmpty())
        params.removeFirst();
    const CliCommand command = CliCommand::parseCommandType(params);
    const QString path =
        QDir::cleanPath(CliCommand::resolveWorkingDirectory(params, workingDirectory, command.type));
    bringActiveWindowForward(windows);
    // The shell command tells a failure in its terminal: no window is troubled with it.
    windows.openRepository(path, nullptr, [command, path, answer](const WindowManager::OpenResult& opened) {
        if (answer)
            answer(opened.ok() ? QString() : opened.error().description());
        if (command.type == CliCommand::Type::open || !opened.ok() || !opened.value() ||
            !opened.value()->repositoryController())
            return;
        RepositoryController* repository = opened.value()->repositoryController();
        if (command.type == CliCommand::Type::status) {
            repository->showCommitView(false);
            return;
        }
        if (!command.filepath) {
            repository->showRevisionList();
            return;
        }
        // A relative file is taken from the opened path, an absolute one is kept.
        const QString file = command.filepath->startsWith(u'/') ? *command.filepath : QDir(path).filePath(*command.filepath);
        // The history names the file from the work tree's root, which the terminal may be below,
        // or have reached through a symbolic link.
        const QString folder = QFileInfo(path).canonicalFilePath();
        const QString root = repository->document()->gitModule()->path();
        // Say the path is /link/sub, /link leads to /work/repo and the file is a.txt. Relative to
        // the path that is a.txt, under the canonical folder /work/repo/sub/a.txt, and from the
        // root /work/repo it becomes sub/a.txt. Only the folder's links are resolved, so a file
        // that is itself a link keeps its name.
        showFileHistory(repository, QDir(root).relativeFilePath(QDir(folder).filePath(QDir(path).relativeFilePath(file))));
    });
}

} // namespace krel
