/*
 * Registers a handler for each file action listed here, and each handler forwards the context it
 * receives to the code that does the work. The handlers capture nothing: tab, file, commit and
 * pane all come from the context at call time, so one registration serves every tab and window.
 * Opening a submodule is a static call and showing a file in the tree goes straight to the pane,
 * while the others run on a shared command instance.
 */
#include "RevisionDetails/RevisionFileCommands.h"

#include "Commands/CommandSupport.h"
#include "Commands/Files/CopyFilePath.h"
#include "Commands/Files/ResetFileToStateAtRevision.h"
#include "Commands/Files/RevealInFinder.h"
#include "Commands/Files/SaveFile.h"
#include "Commands/History/Blame.h"
#include "Commands/History/FileHistory.h"
#include "Commands/Submodule/OpenSubmodule.h"
#include "RepositoryTab/RepositoryController.h"
#include "RepositoryTab/SharedCommand.h"
#include "RevisionDetails/RevisionDetailsController.h"
#include "RevisionDetails/RevisionFileMenu.h"

#include <QDir>

namespace krel {

void installRevisionFileCommands()
{
    using Action = RevisionFileAction;
    setRevisionFileHandler(Action::openSubmodule, [](const RevisionFileContext& context) {
        OpenSubmodule::execute(CommandSupport::hostOf(context.repositoryController), context.file);
    });
    // Both checks are needed: the tab pointer turns null once the tab is destroyed, and the work
    // tree can only be read from a module. The file's path is joined to the work tree, so
    // /home/me/repo and src/a.cpp give /home/me/repo/src/a.cpp.
    setRevisionFileHandler(Action::showInFileManager, [](const RevisionFileContext& context) {
        if (context.repositoryController && context.repositoryController->document()->gitModule())
            shared<RevealInFinder>().execute(
                {QDir(context.repositoryController->document()->gitModule()->workTree()).filePath(context.file.path())},
                context.repositoryController);
    });
    setRevisionFileHandler(Action::resetToCommit, [](const RevisionFileContext& context) {
        shared<ResetFileToStateAtRevision>().execute(context.repositoryController, {context.file},
                                                     context.sha.hexString());
    });
    // In Git's revision syntax a trailing ~ means the first parent, so commit 1a2b becomes 1a2b~,
    // the state just before it. A root commit has no parent, so there this name resolves to
    // nothing.
    setRevisionFileHandler(Action::resetBeforeCommit, [](const RevisionFileContext& context) {
        shared<ResetFileToStateAtRevision>().execute(context.repositoryController, {context.file},
                                                     context.sha.hexString() + u'~');
    });
    setRevisionFileHandler(Action::saveAs, [](const RevisionFileContext& context) {
        shared<SaveFile>().execute(context.repositoryController, context.file, context.sha.hexString());
    });
    // The pane pointer is null once its pane is destroyed, as when a separate window is closed,
    // and the action then does nothing.
    setRevisionFileHandler(Action::showInFileTree, [](const RevisionFileContext& context) {
        // The pane the menu was opened in: a separate window's, not the main window's.
        if (context.details)
            context.details->showInFileTree(context.file.path());
    });
    setRevisionFileHandler(Action::copyPath,
                           [](const RevisionFileContext& context) { shared<CopyFilePath>().copyPath(context.file); });
    setRevisionFileHandler(Action::copyFullPath, [](const RevisionFileContext& context) {
        shared<CopyFilePath>().copyFullPath(context.repositoryController, context.file);
    });
    setRevisionFileHandler(Action::blame, [](const RevisionFileContext& context) {
        shared<Blame>().execute(context.repositoryController, context.file, context.sha);
    });
    // History takes only the path, wrapped as a file mode, whereas blame takes the whole changed
    // file; both get the commit as well.
    setRevisionFileHandler(Action::history, [](const RevisionFileContext& context) {
        shared<FileHistory>().execute(context.repositoryController, {FileHistoryMode::File{context.file.path()}},
                                      context.sha);
    });
}

} // namespace krel
