/*
 * Rebuilds the context menu for one entry of a revision's tree. The entry is sorted into folder,
 * file or submodule first, and that decides which items are added and which are merely disabled.
 * Every action captures its own copies of the path and revision, because it runs long after the
 * function has returned. Opening, saving, blame and history are given the revision, while the file
 * manager and the full path work on the entry's place in the working copy.
 */
#include "RevisionDetails/FileTree/RevisionFileTreeMenu.h"

#include "Commands/Custom/CustomCommandMenuItems.h"
#include "Commands/CommandSupport.h"
#include "Commands/Files/OpenFileInEditor.h"
#include "Commands/Files/RevealInFinder.h"
#include "Commands/Files/SaveFile.h"
#include "Commands/History/Blame.h"
#include "Commands/History/FileHistory.h"
#include "Commands/Lfs/LfsLock.h"
#include "Commands/Lfs/LfsUnlock.h"
#include "Commands/MenuCommand.h"
#include "Git/Remotes/Remote.h"
#include "Git/Repository/SubmoduleStorage.h"
#include "Git/Text/PathHelpers.h"
#include "RepositoryTab/RepositoryController.h"
#include "RevisionList/RemoteIcon.h"
#include "Widgets/Menus/AlternateMenuItems.h"
#include "Widgets/Menus/MenuItemWithActionHandler.h"
#include "platform/DesktopApplications.h"
#include "platform/Gui/DesktopIcons.h"

#include <QDir>
#include <QMenu>
#include <QPointer>

namespace krel {

void fillRevisionFileTreeMenu(QMenu* menu, RepositoryController* repositoryController, const GitModulePtr& gitModule,
                              const Sha& sha, const FileTreeItem& item)
{
    menu->clear();
    // The menu is already cleared here, so without a repository it stays empty rather than keeping
    // the items of an earlier click.
    if (!repositoryController || !gitModule || !repositoryController->document()->repositoryData())
        return;
    const RepositoryDataPtr data = repositoryController->document()->repositoryData();
    // The tab may be closed while the menu or one of its actions still exists; the guarded pointer
    // then turns null instead of dangling.
    QPointer<RepositoryController> controller(repositoryController);
    const QString path = item.filePath;
    // The place in today's work tree, whatever revision is shown: with the work tree /home/me/app,
    // src/a.c becomes /home/me/app/src/a.c. The file may be absent there or differ from the
    // revision's.
    const QString workingCopy = QDir(gitModule->workTree()).filePath(path);
    // True only for entries recorded as directories; one recorded as a submodule counts as a
    // non-folder in the checks below.
    const bool folder = item.itemType == FileTreeItemType::directory;
    // The repository's current submodules decide, not what the revision recorded.
    std::optional<Submodule> submodule;
    // The match is on the exact path. An entry recorded as a submodule whose path is no longer in
    // the current list leaves this empty and gets the file items.
    if (data->submodules)
        for (const Submodule& candidate : data->submodules->items)
            if (candidate.path == path) {
                submodule = candidate;
                break;
            }

    const QStringList arguments = describeArguments(path, sha.hexString());
    if (!submodule) {
        // The default application is looked up by the working copy's path, though the action opens
        // the file at the revision. Without a default, Open is shown disabled and Open With can
        // still offer choices.
        const bool hasDefault = DesktopApplications::defaultFor(workingCopy).has_value();
        addCommandItem(menu, QObject::tr("Open"), controller, {"OpenFileInEditor", "execute", arguments},
                       [sha, path](RepositoryController* tab) { OpenFileInEditor::execute(CommandSupport::hostOf(tab), sha, path); },
                       {}, hasDefault && !folder);
        QMenu* openWith = addSubmenu(menu, QObject::tr("Open With"));
        if (!folder)
            for (const auto& application : DesktopApplications::allFor(workingCopy))
                addCommandItem(openWith, application.name, controller,
                               {"OpenFileInEditor", "execute", arguments + QStringList{application.desktopId}},
                               [sha, path, id = application.desktopId](RepositoryController* tab) {
                                   // The id is copied into the capture because the list of
                                   // applications is gone by the time the action is triggered.
                                   OpenFileInEditor::execute(CommandSupport::hostOf(tab), sha, path, id);
                               })
                    ->setIcon(DesktopIcons::icon(application.iconNames));
        // For a folder nothing was added above, so the submenu stays visible but cannot be opened;
        // the same happens when no application handles the file.
        openWith->menuAction()->setEnabled(!folder && !openWith->isEmpty());
    }
    addCommandItem(menu, QObject::tr("Show in File Manager"), controller, {"RevealInFinder", "execute", {workingCopy}},
                   [workingCopy](RepositoryController* tab) { RevealInFinder::execute(CommandSupport::hostOf(tab), {workingCopy}); });
    menu->addSeparator();
    if (!submodule)
        menu->addAction(makeMenuItem(QObject::tr("Blame/Timeline…"), !folder && !isImagePath(path), {},
                                     [controller, sha, path] {
                                         // Checked when the action is triggered, not when the menu
                                         // is built, since the tab can close in between.
                                         if (controller)
                                             Blame::execute(CommandSupport::hostOf(controller),
                                                 ChangedFile(std::nullopt, path, ChangedFile::Status::unknown,
                                                             ChangedFile::Status::none, false),
                                                 sha);
                                     },
                                     menu));
    // Offered for all entries, submodules included. The mode follows the recorded type, so an
    // entry recorded as a submodule asks for its history as a file does.
    menu->addAction(makeMenuItem(QObject::tr("History…"), true, {}, [controller, sha, path, folder] {
        if (!controller)
            return;
        FileHistoryMode mode;
        if (folder)
            mode.value = FileHistoryMode::Directory{path};
        else
            mode.value = FileHistoryMode::File{path};
        FileHistory::execute(CommandSupport::hostOf(controller), mode, sha);
    }, menu));
    if (!submodule) {
        menu->addSeparator();
        addCommandItem(menu, QObject::tr("Save as…"), controller, {"SaveFile", "execute", arguments},
                       [sha, path](RepositoryController* tab) {
                           // The command takes a changed file, but a tree entry is not a change,
                           // so one is made up from the path with a fixed status.
                           SaveFile::execute(CommandSupport::hostOf(tab),
                                             ChangedFile(std::nullopt, path, ChangedFile::Status::modified,
                                                         ChangedFile::Status::none, false),
                                             sha.hexString());
                       },
                       {}, !folder);
        if (data->gitLfsInitialized) {
            menu->addSeparator();
            QMenu* lfs = addSubmenu(menu, QObject::tr("LFS"));
            // One remote hosted elsewhere than Bitbucket is enough: Bitbucket plus another host
            // enables locking, Bitbucket alone does not, and neither does a repository without
            // remotes.
            const bool hosted = std::any_of(data->remotes.begin(), data->remotes.end(), [](const auto& remote) {
                return hostingType(*remote) != RemoteType::Bitbucket;
            });
            addCommandItem(lfs, QObject::tr("Lock"), controller, {"LfsLock", "execute", {path}},
                           [path](RepositoryController* tab) { LfsLock::execute(CommandSupport::hostOf(tab), path); });
            addCommandItem(lfs, QObject::tr("Unlock"), controller, {"LfsUnlock", "execute", {path}},
                           [path](RepositoryController* tab) { LfsUnlock::execute(CommandSupport::hostOf(tab), path); });
            lfs->menuAction()->setEnabled(!folder && hosted);
        }
    }
    // Submodules and files draw on different sets of custom commands. Folders take the file branch
    // too, and only that branch passes the revision along.
    if (submodule)
        CustomCommandMenuItems::addSection(
            menu, CommandSupport::hostOf(controller), CustomCommand::Target::submodule,
            CustomCommandEnvironment(gitModule, {CustomCommandEnvironment::Parameter::submodule(path)}));
    else
        CustomCommandMenuItems::addSection(
            menu, CommandSupport::hostOf(controller), CustomCommand::Target::file,
            CustomCommandEnvironment(gitModule, {CustomCommandEnvironment::Parameter::repositoryFile(path, sha)}));
    menu->addSeparator();
    addCommandItem(menu, QObject::tr("Copy Path"), controller, {"CopyFilePath", "copyPath", arguments},
                   [path](RepositoryController*) { CommandSupport::copyText(path); }, QKeySequence(Qt::CTRL | Qt::Key_C));
    // Marked as the alternate of Copy Path, so it has to be added directly after it.
    makeAlternate(addCommandItem(menu, QObject::tr("Copy Full Path"), controller, {"CopyFilePath", "copyFullPath", arguments},
                                 [workingCopy](RepositoryController*) { CommandSupport::copyText(workingCopy); },
                                 QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_C)));
    // Runs last, once the alternate and the item it belongs to are both in the menu.
    enableAlternates(menu);
}

} // namespace krel
