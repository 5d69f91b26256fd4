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
#include "Git/Remotes/Remote.h"
#include "Git/Repository/SubmoduleStorage.h"
#include "Git/Text/PathHelpers.h"
#include "RepositoryTab/RepositoryController.h"
#include "RepositoryTab/SharedCommand.h"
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
    if (!repositoryController || !gitModule || !repositoryController->document()->repositoryData())
        return;
    const RepositoryDataPtr data = repositoryController->document()->repositoryData();
    QPointer<RepositoryController> controller(repositoryController);
    const QString path = item.filePath;
    const QString workingCopy = QDir(gitModule->workTree()).filePath(path);
    const bool folder = item.itemType == FileTreeItemType::directory;
    // The repository's current submodules decide, not what the revision recorded.
    std::optional<Submodule> submodule;
    if (data->submodules)
        for (const Submodule& candidate : data->submodules->items)
            if (candidate.path == path) {
                submodule = candidate;
                break;
            }

    if (!submodule) {
        const bool hasDefault = DesktopApplications::defaultFor(workingCopy).has_value();
        menu->addAction(makeMenuItem(QObject::tr("Open"), hasDefault && !folder, {}, [controller, sha, path] {
            shared<OpenFileInEditor>().execute(controller, sha, path);
        }, menu));
        QMenu* openWith = menu->addMenu(QObject::tr("Open With"));
        if (!folder)
            for (const auto& application : DesktopApplications::allFor(workingCopy))
                openWith->addAction(DesktopIcons::icon(application.iconNames), application.name, openWith,
                                    [controller, sha, path, id = application.desktopId] {
                                        shared<OpenFileInEditor>().execute(controller, sha, path, id);
                                    });
        openWith->menuAction()->setEnabled(!folder && !openWith->isEmpty());
    }
    menu->addAction(makeMenuItem(QObject::tr("Show in File Manager"), true, {},
                                 [workingCopy, controller] { shared<RevealInFinder>().execute({workingCopy}, controller); }, menu));
    menu->addSeparator();
    if (!submodule)
        menu->addAction(makeMenuItem(QObject::tr("Blame/Timeline…"), !folder && !isImagePath(path), {},
                                     [controller, sha, path] {
                                         if (controller)
                                             Blame::execute(CommandSupport::hostOf(controller),
                                                 ChangedFile(std::nullopt, path, ChangedFile::Status::unknown,
                                                             ChangedFile::Status::none, false),
                                                 sha);
                                     },
                                     menu));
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
        menu->addAction(makeMenuItem(QObject::tr("Save as…"), !folder, {}, [controller, sha, path] {
            if (controller)
                shared<SaveFile>().execute(controller,
                                           ChangedFile(std::nullopt, path, ChangedFile::Status::modified,
                                                       ChangedFile::Status::none, false),
                                           sha.hexString());
        }, menu));
        if (data->gitLfsInitialized) {
            menu->addSeparator();
            QMenu* lfs = menu->addMenu(QObject::tr("LFS"));
            const bool hosted = std::any_of(data->remotes.begin(), data->remotes.end(), [](const auto& remote) {
                return hostingType(*remote) != RemoteType::Bitbucket;
            });
            lfs->addAction(makeMenuItem(QObject::tr("Lock"), true, {}, [controller, path] {
                if (controller)
                    shared<LfsLock>().execute(controller, path);
            }, lfs));
            lfs->addAction(makeMenuItem(QObject::tr("Unlock"), true, {}, [controller, path] {
                if (controller)
                    shared<LfsUnlock>().execute(controller, path);
            }, lfs));
            lfs->menuAction()->setEnabled(!folder && hosted);
        }
    }
    if (submodule)
        CustomCommandMenuItems::addSection(menu, controller, CustomCommand::Target::submodule,
                              CustomCommandEnvironment(gitModule, {CustomCommandEnvironment::Parameter::submodule(path)}));
    else
        CustomCommandMenuItems::addSection(
            menu, controller, CustomCommand::Target::file,
            CustomCommandEnvironment(gitModule, {CustomCommandEnvironment::Parameter::repositoryFile(path, sha)}));
    menu->addSeparator();
    menu->addAction(makeMenuItem(QObject::tr("Copy Path"), true, QKeySequence(Qt::CTRL | Qt::Key_C),
                                 [path] { CommandSupport::copyText(path); }, menu));
    QAction* copyFull = makeMenuItem(QObject::tr("Copy Full Path"), true, QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_C),
                                     [workingCopy] { CommandSupport::copyText(workingCopy); }, menu);
    menu->addAction(copyFull);
    makeAlternate(copyFull);
    enableAlternates(menu);
}

} // namespace krel
