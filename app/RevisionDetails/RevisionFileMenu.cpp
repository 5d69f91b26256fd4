/*
 * Fills the context menu for one file of one commit, from top to bottom. Each command item joins a
 * title, a description of the command with its arguments, and a lambda that does the work when the
 * item is chosen. Whether the file is a submodule and whether the tab has a git module decide
 * which items are added. The lambdas carry their own copies of file, commit and path, so they do
 * not depend on the context passed in.
 */
#include "RevisionDetails/RevisionFileMenu.h"

#include "Commands/CommandSupport.h"
#include "Commands/Custom/CustomCommandMenuItems.h"
#include "Commands/Files/CopyFilePath.h"
#include "Commands/Files/OpenFileInSystemEditor.h"
#include "Commands/Files/ResetFileToStateAtRevision.h"
#include "Commands/Files/RevealInFinder.h"
#include "Commands/Files/SaveFile.h"
#include "Commands/History/Blame.h"
#include "Commands/History/FileHistory.h"
#include "Commands/Lfs/LfsInit.h"
#include "Commands/Submodule/OpenSubmodule.h"
#include "Commands/MenuCommand.h"
#include "Git/Text/PathHelpers.h"
#include "RepositoryTab/RepositoryController.h"
#include "RevisionDetails/RevisionDetailsController.h"
#include "Widgets/Menus/AlternateMenuItems.h"

#include <QDir>
#include <QMenu>

namespace krel {

void fillRevisionFileMenu(QMenu* menu, const RevisionFileContext& context)
{
    // Items are chosen after this function has returned, when the context reference may no longer
    // be valid, so its values are copied into locals that the lambdas capture by value.
    const QPointer<RepositoryController> controller = context.repositoryController;
    const ChangedFile file = context.file;
    const Sha sha = context.sha;
    const QStringList arguments = describeArguments(file.path(), sha.hexString());
    // Null when the tab is gone or its document has no module. Only the file manager item and the
    // custom commands are left out then; the other items are still added.
    const GitModulePtr module = controller ? controller->document()->gitModule() : nullptr;
    const bool submodule = file.isSubmodule();
    if (submodule) {
        addCommandItem(menu, QObject::tr("Open Submodule in New Tab"), controller, {"OpenSubmodule", "execute", arguments},
                       [file](RepositoryController* tab) { OpenSubmodule::execute(CommandSupport::hostOf(tab), file); });
        addMenuSeparator(menu);
    }
    // The callback captures by reference, so it must run before this function returns. The same
    // holds for the LfsInit section further down.
    addCommandSection(menu, controller, QStringLiteral("OpenFileInSystemEditor"), arguments,
                      [&](QMenu* at) { OpenFileInSystemEditor::addMenuItems(at, CommandSupport::hostOf(controller), file); });
    // The full path is worked out while the menu is built and captured as a string, so choosing
    // the item does not read the module again.
    if (module)
        addCommandItem(menu, QObject::tr("Show in File Manager"), controller, {"RevealInFinder", "execute", arguments},
                       [location = QDir(module->workTree()).filePath(file.path())](RepositoryController* tab) {
                           RevealInFinder::execute(CommandSupport::hostOf(tab), {location});
                       });
    addMenuSeparator(menu);
    QMenu* reset = addSubmenu(menu, QObject::tr("Reset File To"));
    // For commit 1a2b the two revisions are 1a2b, the commit itself, and 1a2b~, its first parent.
    // The same string goes into the command's description and into the reset, which keeps the two
    // in step.
    const std::pair<QString, QString> resets[] = {{QObject::tr("State At Commit…"), sha.hexString()},
                                                  {QObject::tr("State Before Commit…"), sha.hexString() + u'~'}};
    // The lambda copies revision because the array it refers to is gone by the time the item is
    // chosen.
    for (const auto& [title, revision] : resets)
        addCommandItem(reset, title, controller, {"ResetFileToStateAtRevision", "execute", {file.path(), revision}},
                       [file, revision](RepositoryController* tab) {
                           ResetFileToStateAtRevision::execute(CommandSupport::hostOf(tab), {file}, revision);
                       });
    addMenuSeparator(menu);
    if (!submodule) {
        // A modified source file gives true; an added file, a deleted file or a modified image
        // gives false. The item is added in each case and receives the result as its last
        // argument, after an empty value in the place where other items pass a shortcut.
        const bool blameable = file.changeType() != ChangedFile::ChangeType::added &&
                               file.changeType() != ChangedFile::ChangeType::deleted && !isImagePath(file.path());
        addCommandItem(menu, QObject::tr("Blame/Timeline…"), controller, {"Blame", "execute", arguments},
                       [file, sha](RepositoryController* tab) {
                           Blame::execute(CommandSupport::hostOf(tab), file, sha);
                       },
                       {},
                       blameable);
    }
    addCommandItem(menu, QObject::tr("History…"), controller, {"FileHistory", "execute", arguments},
                   [path = file.path(), sha](RepositoryController* tab) {
                       FileHistory::execute(CommandSupport::hostOf(tab), {FileHistoryMode::File{path}}, sha);
                   });
    addMenuSeparator(menu);
    // A submodule entry records a commit of another repository and has no file contents to save.
    if (!submodule)
        addCommandItem(menu, QObject::tr("Save as…"), controller, {"SaveFile", "execute", arguments},
                       [file, sha](RepositoryController* tab) { SaveFile::execute(CommandSupport::hostOf(tab), file, sha.hexString()); });
    // Uses the pane from the context and ignores the tab argument, so the file is shown in the
    // pane the menu belongs to. The captured pointer becomes null if that pane is destroyed first,
    // and the item then does nothing.
    addCommandItem(menu, QObject::tr("Show in File Tree"), controller, {"ShowInFileTree", "execute", arguments},
                   [details = context.details, path = file.path()](RepositoryController*) {
                       if (details)
                           details->showInFileTree(path);
                   });
    addCommandSection(menu, controller, QStringLiteral("LfsInit"), arguments,
                      [&](QMenu* at) { LfsInit::addMenuItems(at, CommandSupport::hostOf(controller), file); });
    // The custom commands get an environment built from the module and from this file at this
    // commit, which is why they need a module.
    if (module)
        CustomCommandMenuItems::addSection(
            menu, CommandSupport::hostOf(controller), CustomCommand::Target::file,
            CustomCommandEnvironment(module, {CustomCommandEnvironment::Parameter::repositoryFile(file.path(), sha)}));
    addMenuSeparator(menu);
    addCommandItem(menu, QObject::tr("Copy Path"), controller, {"CopyFilePath", "copyPath", arguments},
                   [file](RepositoryController*) { CopyFilePath::copyPath(file); },
                   QKeySequence(Qt::CTRL | Qt::Key_C));
    // The shortcut is that of Copy Path with Alt added. Unlike Copy Path, this command also needs
    // the tab's host.
    makeAlternate(addCommandItem(menu, QObject::tr("Copy Full Path"), controller,
                                 {"CopyFilePath", "copyFullPath", arguments},
                                 [file](RepositoryController* tab) { CopyFilePath::copyFullPath(CommandSupport::hostOf(tab), file); },
                                 QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_C)));
    enableAlternates(menu);
}

} // namespace krel
