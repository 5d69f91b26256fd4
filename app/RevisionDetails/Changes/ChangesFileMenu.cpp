#include "RevisionDetails/Changes/ChangesFileMenu.h"

#include "Commands/Custom/CustomCommandMenuItems.h"
#include "RevisionDetails/Changes/RevisionChangesTabController.h"
#include "Commands/CommandSupport.h"
#include "Commands/Files/OpenFileInEditor.h"
#include "Commands/Files/ResetFileToStateAtRevision.h"
#include "Commands/Files/RevealInFinder.h"
#include "Commands/Files/SaveFile.h"
#include "Commands/History/Blame.h"
#include "Commands/History/FileHistory.h"
#include "Commands/Lfs/LfsLock.h"
#include "Commands/Lfs/LfsUnlock.h"
#include "Commands/Submodule/OpenSubmodule.h"
#include "Commands/Tools/OpenExternalDiff.h"
#include "CommitView/FileLists/ChangedFileOutlineView.h"
#include "CommitView/FileLists/FileListViewItem.h"
#include "RepositoryTab/RepositoryController.h"
#include "RepositoryTab/SharedCommand.h"
#include "RevisionList/RemoteIcon.h"
#include "Appearance/Theme.h"
#include "Git/Remotes/Remote.h"
#include "Git/Repository/SubmoduleStorage.h"
#include "Git/Text/PathHelpers.h"
#include "Widgets/Menus/AlternateMenuItems.h"
#include "Widgets/Menus/MenuItemWithActionHandler.h"
#include "platform/DesktopApplications.h"
#include "platform/Gui/DesktopIcons.h"
#include "platform/PreferenceKey.h"
#include "platform/UserDefaults.h"

#include <QDir>
#include <QMenu>

namespace krel {

namespace {

QString absolutePath(const GitModulePtr& gitModule, const QString& path)
{
    return QDir(gitModule->workTree()).filePath(path);
}

bool lfsRemoteAvailable(const RepositoryData& data)
{
    return std::any_of(data.remotes.begin(), data.remotes.end(),
                       [](const auto& remote) { return hostingType(*remote) != RemoteType::Bitbucket; });
}

std::vector<ChangedFile> filesOf(const std::vector<ChangesMenuItem>& items)
{
    std::vector<ChangedFile> files;
    for (const auto& item : items)
        if (item.file)
            files.push_back(*item.file);
    return files;
}

void fillResetMenu(QMenu* menu, const ChangesMenuContext& context)
{
    const bool anyFolder =
        std::any_of(context.items.begin(), context.items.end(), [](const auto& item) { return !item.file; });
    if (anyFolder)
        return;
    std::vector<std::pair<QString, QString>> entries; // title, revision
    const QString sha = context.target->sha().hexString();
    if (dynamic_cast<const RevisionDiffTarget::Revision*>(context.target.get())) {
        entries = {{QObject::tr("State at Commit…"), sha}, {QObject::tr("State Before Commit…"), sha + u'~'}};
    } else if (const auto* range = dynamic_cast<const RevisionDiffTarget::Range*>(context.target.get())) {
        for (const Sha& side : {range->sha(), range->src()})
            entries.emplace_back(QStringLiteral("State at Commit '") + side.shortHexString() + QStringLiteral("'…"),
                                 side.hexString());
    }
    const std::vector<ChangedFile> files = filesOf(context.items);
    for (const auto& [title, revision] : entries)
        menu->addAction(makeMenuItem(title, true, {}, [controller = context.repositoryController, files, revision] {
            if (controller)
                shared<ResetFileToStateAtRevision>().execute(controller, files, revision);
        }, menu));
}

} // namespace

std::vector<ChangesMenuItem> ChangesMenuItem::of(const std::vector<const FileListViewItem*>& items)
{
    std::vector<ChangesMenuItem> result;
    result.reserve(items.size());
    for (const FileListViewItem* item : items)
        result.push_back({item->path(), item->isDirectory() ? std::nullopt : std::optional(item->changedFile())});
    return result;
}

void fillChangesFileMenu(QMenu* menu, const ChangesMenuContext& context)
{
    menu->clear();
    if (!context.gitModule || !context.target || context.items.empty())
        return;
    const auto& items = context.items;
    const bool single = items.size() == 1;
    const ChangesMenuItem& first = items.front();
    const bool submodule = single && first.file && first.file->isSubmodule();
    const RepositoryDataPtr data = context.repositoryController ? context.repositoryController->document()->repositoryData() : nullptr;
    const QPointer<RepositoryController> controller = context.repositoryController;
    const auto target = context.target;
    const Sha sha = target->sha();
    const QString location = absolutePath(context.gitModule, first.path);
    const auto* workingDirectory = dynamic_cast<const RevisionDiffTarget::WorkingDirectory*>(target.get());
    const bool revision = dynamic_cast<const RevisionDiffTarget::Revision*>(target.get()) != nullptr;

    QAction* open = makeMenuItem(QObject::tr("Open"), false, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::ALT | Qt::Key_O),
                                 [controller, module = context.gitModule, path = first.path] {
                                     openChangesItem(controller, module, path);
                                 },
                                 menu);
    QMenu* openWith = new QMenu(QObject::tr("Open With"), menu);
    openWith->menuAction()->setEnabled(false);
    QAction* externalDiff = makeMenuItem(
        QObject::tr("External Diff"), false, QKeySequence(Qt::CTRL | Qt::Key_D),
        [controller, target, file = first.file] {
            if (controller && file)
                openChangesExternalDiff(controller, *target, *file);
        },
        menu);
    QStringList locations;
    for (const auto& item : items)
        locations.append(absolutePath(context.gitModule, item.path));
    QAction* reveal = makeMenuItem(QObject::tr("Show in File Manager"), true, {},
                                   [locations, controller] { shared<RevealInFinder>().execute(locations, controller); }, menu);
    QAction* blame = makeMenuItem(QObject::tr("Blame/Timeline…"), false, {}, [controller, sha, file = first.file] {
        if (controller && file)
            shared<Blame>().execute(controller, *file, sha);
    }, menu);
    QAction* history = makeMenuItem(
        QObject::tr("History…"), false, {},
        [controller, sha, item = first] {
            if (!controller)
                return;
            FileHistoryMode mode;
            if (item.file)
                mode.value = FileHistoryMode::File{item.path};
            else
                mode.value = FileHistoryMode::Directory{item.path};
            shared<FileHistory>().execute(controller, mode, sha);
        },
        menu);
    QAction* saveAs = makeMenuItem(QObject::tr("Save as…"), false, {}, [controller, sha, file = first.file] {
        if (controller && file)
            shared<SaveFile>().execute(controller, *file, sha.hexString());
    }, menu);
    QAction* showInFileTree = makeMenuItem(QObject::tr("Show in File Tree"), false, {},
                                           [tab = context.changesTab, path = first.path] {
                                               if (tab)
                                                   emit tab->fileTreeRequested(path);
                                           },
                                           menu);
    const bool anyFolder = std::any_of(items.begin(), items.end(), [](const auto& item) { return !item.file; });
    QMenu* reset = new QMenu(single ? QObject::tr("Reset File to")
                                    : QStringLiteral("Reset ") + QString::number(items.size()) + QStringLiteral(" Files to"),
                             menu);
    reset->menuAction()->setEnabled(!anyFolder);
    fillResetMenu(reset, context);
    QMenu* lfs = new QMenu(QObject::tr("LFS"), menu);
    lfs->menuAction()->setEnabled(false);

    if (single) {
        saveAs->setEnabled(true);
        showInFileTree->setEnabled(true);
        history->setEnabled(true);
        if (first.file) {
            const bool twoVersions = OpenExternalDiff::hasTwoVersions(*first.file);
            externalDiff->setEnabled(twoVersions);
            blame->setEnabled(twoVersions && !isImagePath(first.path));
        }
        if (DesktopApplications::defaultFor(location))
            open->setEnabled(true);
        for (const auto& application : DesktopApplications::allFor(location)) {
            openWith->menuAction()->setEnabled(true);
            openWith->addAction(DesktopIcons::icon(application.iconNames), application.name, openWith,
                                [controller, id = application.desktopId, location] {
                                    OpenFileInEditor::launch(controller, id, location);
                                });
        }
        if (first.file && data && data->gitLfsInitialized && lfsRemoteAvailable(*data)) {
            lfs->addAction(makeMenuItem(QObject::tr("Lock"), true, {}, [controller = context.repositoryController, path = first.path] {
                if (controller)
                    shared<LfsLock>().execute(controller, path);
            }, lfs));
            lfs->addAction(makeMenuItem(QObject::tr("Unlock"), true, {}, [controller = context.repositoryController, path = first.path] {
                if (controller)
                    shared<LfsUnlock>().execute(controller, path);
            }, lfs));
            lfs->menuAction()->setEnabled(true);
        }
    }

    if (submodule) {
        menu->addAction(makeMenuItem(QObject::tr("Open Submodule in New Tab"), true, {},
                                     [controller, path = first.path] { openChangesSubmodule(controller, path); }, menu));
        menu->addSeparator();
    } else {
        menu->addAction(open);
        menu->addMenu(openWith);
        menu->addAction(externalDiff);
    }
    menu->addAction(reveal);
    menu->addSeparator();
    menu->addMenu(reset);
    menu->addSeparator();
    if (!submodule)
        menu->addAction(blame);
    menu->addAction(history);
    menu->addSeparator();
    if (!submodule && !workingDirectory)
        menu->addAction(saveAs);
    if (revision)
        menu->addAction(showInFileTree);
    if (data && data->gitLfsInitialized && !submodule) {
        menu->addSeparator();
        menu->addMenu(lfs);
    }
    if (single)
        CustomCommandMenuItems::addSection(
            menu, controller, CustomCommand::Target::file,
            CustomCommandEnvironment(context.gitModule,
                                     {CustomCommandEnvironment::Parameter::repositoryFile(first.path, sha)}));
    menu->addSeparator();
    menu->addAction(makeMenuItem(QObject::tr("Copy Path"), true, QKeySequence(Qt::CTRL | Qt::Key_C),
                                 [items, module = context.gitModule] {
                                     CommandSupport::copyText(changesItemPaths(items, module, false));
                                 },
                                 menu));
    QAction* copyFull = makeMenuItem(QObject::tr("Copy Full Path"), true, QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_C),
                                     [items, module = context.gitModule] {
                                         CommandSupport::copyText(changesItemPaths(items, module, true));
                                     },
                                     menu);
    menu->addAction(copyFull);
    makeAlternate(copyFull);
    enableAlternates(menu);
}

void fillFileListLayoutMenu(QMenu* menu)
{
    using Mode = ChangedFileOutlineView::LayoutMode;
    menu->clear();
    const Mode current =
        ChangedFileOutlineView::layoutModeFromSetting(UserDefaults::standard().value(PreferenceKey::fileListLayout));
    const std::pair<QString, Mode> choices[] = {{QObject::tr("View as Tree"), Mode::tree},
                                                {QObject::tr("View as List"), Mode::list},
                                                {QObject::tr("View as Combined List"), Mode::combinedList}};
    for (const auto& [title, mode] : choices) {
        QAction* item = makeMenuItem(title, true, {}, [mode] {
            // Every list watches the stored layout.
            UserDefaults::standard().set(PreferenceKey::fileListLayout,
                                         std::optional(ChangedFileOutlineView::rawValue(mode)));
        }, menu);
        item->setCheckable(true);
        item->setChecked(mode == current);
        menu->addAction(item);
    }
}

QString changesItemPaths(const std::vector<ChangesMenuItem>& items, const GitModulePtr& gitModule, bool full)
{
    QStringList paths;
    for (const auto& item : items)
        paths.append(full && gitModule ? absolutePath(gitModule, item.path) : item.path);
    return paths.join(u'\n');
}

void openChangesExternalDiff(RepositoryController* controller, const RevisionDiffTarget& target,
                             const ChangedFile& file)
{
    // Its key reaches here without the menu: a file with one version has nothing to compare.
    if (!OpenExternalDiff::hasTwoVersions(file))
        return;
    ExternalDiffTarget diff{ExternalDiffTarget::Kind::revision, file, target.sha().hexString()};
    if (dynamic_cast<const RevisionDiffTarget::WorkingDirectory*>(&target))
        diff.kind = ExternalDiffTarget::Kind::revisionToWorkingTree;
    else if (const auto* range = dynamic_cast<const RevisionDiffTarget::Range*>(&target))
        diff.baseRevision = range->src().hexString();
    shared<OpenExternalDiff>().execute(controller, diff);
}

void openChangesItem(RepositoryController* controller, const GitModulePtr& gitModule, const QString& path)
{
    if (!gitModule)
        return;
    const QString location = absolutePath(gitModule, path);
    if (const auto application = DesktopApplications::defaultFor(location))
        OpenFileInEditor::launch(controller, application->desktopId, location);
}

void openChangesSubmodule(RepositoryController* controller, const QString& path)
{
    if (!controller || !controller->document()->repositoryData() || !controller->document()->repositoryData()->submodules)
        return;
    OpenSubmodule::execute(CommandSupport::hostOf(controller), controller->document()->repositoryData()->submodules->submodulesWithPaths({path}));
}

} // namespace krel
