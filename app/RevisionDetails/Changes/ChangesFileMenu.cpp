/*
 * Builds the context menu of the changed-file list and the layout menu, and carries out the file
 * actions that keys and double clicks share with them. The caller packs the clicked rows, module
 * and diff target into a ChangesMenuContext, and fillChangesFileMenu derives from it which items
 * exist and which are enabled. The item handlers capture copies of what they need, because they
 * run after the filling call has returned. The openChanges functions and changesItemPaths also
 * work without a menu, so they check their own preconditions.
 */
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
#include "Commands/MenuCommand.h"
#include "CommitView/FileLists/ChangedFileOutlineView.h"
#include "CommitView/FileLists/FileListViewItem.h"
#include "RepositoryTab/RepositoryController.h"
#include "RevisionList/RemoteIcon.h"
#include "Appearance/Theme.h"
#include "Git/Remotes/Remote.h"
#include "Git/Repository/SubmoduleStorage.h"
#include "Git/Text/PathHelpers.h"
#include "Widgets/Menus/AlternateMenuItems.h"
#include "platform/DesktopApplications.h"
#include "platform/Gui/DesktopIcons.h"
#include "platform/PreferenceKey.h"
#include "platform/UserDefaults.h"

#include <QDir>
#include <QMenu>

namespace krel {

namespace {

// Joins textually without looking at the disk: work tree /home/me/repo and src/a.cpp give
// /home/me/repo/src/a.cpp. The module is dereferenced, so callers must have checked it.
QString absolutePath(const GitModulePtr& gitModule, const QString& path)
{
    return QDir(gitModule->workTree()).filePath(path);
}

// One remote of another hosting type is enough, so a Bitbucket remote beside a different one still
// passes. With no remotes at all the answer is false.
bool lfsRemoteAvailable(const RepositoryData& data)
{
    return std::any_of(data.remotes.begin(), data.remotes.end(),
                       [](const auto& remote) { return hostingType(*remote) != RemoteType::Bitbucket; });
}

QStringList pathsOf(const std::vector<ChangesMenuItem>& items)
{
    QStringList paths;
    for (const auto& item : items)
        paths.append(item.path);
    return paths;
}

// Folders carry no ChangedFile and are dropped, so the result can be shorter than pathsOf for the
// same rows.
std::vector<ChangedFile> filesOf(const std::vector<ChangesMenuItem>& items)
{
    std::vector<ChangedFile> files;
    for (const auto& item : items)
        if (item.file)
            files.push_back(*item.file);
    return files;
}

// The kind of target decides the entries. A single commit offers its own state and the one before
// it, and a range offers its two ends, sha() first and then src(). Other targets add no entry.
void fillResetMenu(QMenu* menu, const ChangesMenuContext& context)
{
    std::vector<std::pair<QString, QString>> entries; // title, revision
    const QString sha = context.target->sha().hexString();
    if (dynamic_cast<const RevisionDiffTarget::Revision*>(context.target.get())) {
        // In git's revision syntax a trailing ~ names the first parent, so hash abc123 gives the
        // revisions abc123 and abc123~.
        entries = {{QObject::tr("State at Commit…"), sha}, {QObject::tr("State Before Commit…"), sha + u'~'}};
    } else if (const auto* range = dynamic_cast<const RevisionDiffTarget::Range*>(context.target.get())) {
        for (const Sha& side : {range->sha(), range->src()})
            entries.emplace_back(QStringLiteral("State at Commit '") + side.shortHexString() + QStringLiteral("'…"),
                                 side.hexString());
    }
    const std::vector<ChangedFile> files = filesOf(context.items);
    // The handler captures the files and the revision by value, since both the loop variables and
    // the context may be gone when the item is chosen.
    for (const auto& [title, revision] : entries)
        addCommandItem(menu, title, context.repositoryController,
                       {"ResetFileToStateAtRevision", "execute", describeArguments(pathsOf(context.items), revision)},
                       [files, revision](RepositoryController* tab) {
                           ResetFileToStateAtRevision::execute(CommandSupport::hostOf(tab), files, revision);
                       });
}

} // namespace

// Copies path and file out of the list's rows, so the result stays usable after the list is
// refilled and its row pointers are no longer valid. A folder gets no file, which is how the menu
// tells the two apart.
std::vector<ChangesMenuItem> ChangesMenuItem::of(const std::vector<const FileListViewItem*>& items)
{
    std::vector<ChangesMenuItem> result;
    result.reserve(items.size());
    for (const FileListViewItem* item : items)
        result.push_back({item->path(), item->isDirectory() ? std::nullopt : std::optional(item->changedFile())});
    return result;
}

// Fills the menu group by group from a few facts worked out up front: one row or several, folder,
// submodule, kind of target. Items that make no sense for the target or row type are left out,
// while several of those that just need a different selection are shown disabled. Without a
// module, a target or rows the menu stays empty, which lets the caller drop it.
void fillChangesFileMenu(QMenu* menu, const ChangesMenuContext& context)
{
    menu->clear();
    if (!context.gitModule || !context.target || context.items.empty())
        return;
    const auto& items = context.items;
    const bool single = items.size() == 1;
    const ChangesMenuItem& first = items.front();
    // Holds for one selected submodule alone. Several rows that include a submodule get the
    // ordinary file items.
    const bool submodule = single && first.file && first.file->isSubmodule();
    const bool anyFolder = std::any_of(items.begin(), items.end(), [](const auto& item) { return !item.file; });
    const RepositoryDataPtr data = context.repositoryController ? context.repositoryController->document()->repositoryData() : nullptr;
    // A QPointer turns null if the tab is destroyed while the menu is still open, where a raw
    // pointer would dangle.
    const QPointer<RepositoryController> controller = context.repositoryController;
    const GitModulePtr module = context.gitModule;
    const auto target = context.target;
    const Sha sha = target->sha();
    const QString location = absolutePath(module, first.path);
    const QStringList paths = pathsOf(items);
    const QStringList firstPath{first.path};
    // A range leaves both this and the next flag false, so it is offered saving but not the file
    // tree.
    const bool workingDirectory = dynamic_cast<const RevisionDiffTarget::WorkingDirectory*>(target.get()) != nullptr;
    const bool revision = dynamic_cast<const RevisionDiffTarget::Revision*>(target.get()) != nullptr;
    // Compared only for a single file: several rows have no one pair of versions.
    const bool twoVersions = single && first.file && OpenExternalDiff::hasTwoVersions(*first.file);

    // A submodule is a repository of its own, so opening it in a tab takes the place of opening,
    // choosing an application and comparing.
    if (submodule) {
        addCommandItem(menu, QObject::tr("Open Submodule in New Tab"), controller, {"OpenSubmodule", "execute", firstPath},
                       [path = first.path](RepositoryController* tab) { openChangesSubmodule(tab, path); });
        addMenuSeparator(menu);
    } else {
        // Enabled for one row whose path has a default application. The test on `single` comes
        // first, so a larger selection skips the lookup.
        addCommandItem(menu, QObject::tr("Open"), controller, {"OpenFileInEditor", "launch", firstPath},
                       [module, path = first.path](RepositoryController* tab) { openChangesItem(tab, module, path); },
                       QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::ALT | Qt::Key_O),
                       single && DesktopApplications::defaultFor(location).has_value());
        QMenu* openWith = addSubmenu(menu, QObject::tr("Open With"));
        // Several rows leave this submenu empty, and the check after the loop then disables it, as
        // it does when no application is found for the path.
        if (single)
            for (const auto& application : DesktopApplications::allFor(location))
                addCommandItem(openWith, application.name, controller,
                               {"OpenFileInEditor", "launch", {application.desktopId, location}},
                               [id = application.desktopId, location](RepositoryController* tab) {
                                   OpenFileInEditor::launch(&CommandSupport::hostOf(tab), id, location);
                               })
                    ->setIcon(DesktopIcons::icon(application.iconNames));
        openWith->menuAction()->setEnabled(!openWith->isEmpty());
        // `file` is an optional copied into the handler and is empty for a folder, so it is tested
        // before use even though the item is enabled for a file with two versions alone.
        addCommandItem(menu, QObject::tr("External Diff"), controller, {"OpenExternalDiff", "execute", firstPath},
                       [target, file = first.file](RepositoryController* tab) {
                           if (file)
                               openChangesExternalDiff(tab, *target, *file);
                       },
                       QKeySequence(Qt::CTRL | Qt::Key_D), twoVersions);
    }
    // Unlike the opening items above, this one acts on the whole selection, so the absolute path
    // of each row is collected.
    QStringList locations;
    for (const auto& item : items)
        locations.append(absolutePath(module, item.path));
    addCommandItem(menu, QObject::tr("Show in File Manager"), controller, {"RevealInFinder", "execute", locations},
                   [locations](RepositoryController* tab) { RevealInFinder::execute(CommandSupport::hostOf(tab), locations); });
    addMenuSeparator(menu);
    // Three rows give the title "Reset 3 Files to".
    QMenu* reset = addSubmenu(menu, single ? QObject::tr("Reset File to")
                                           : QStringLiteral("Reset ") + QString::number(items.size()) + QStringLiteral(" Files to"));
    // Resetting works on changed files, and filesOf would silently skip a folder. One folder in
    // the selection therefore disables the whole submenu instead of resetting part of it.
    reset->menuAction()->setEnabled(!anyFolder);
    if (!anyFolder)
        fillResetMenu(reset, context);
    addMenuSeparator(menu);
    // Needs one file with two versions, and images are ruled out. A submodule gets no such item at
    // all.
    if (!submodule)
        addCommandItem(menu, QObject::tr("Blame/Timeline…"), controller, {"Blame", "execute", firstPath},
                       [sha, file = first.file](RepositoryController* tab) {
                           if (file)
                               Blame::execute(CommandSupport::hostOf(tab), *file, sha);
                       },
                       {}, twoVersions && !isImagePath(first.path));
    addCommandItem(menu, QObject::tr("History…"), controller, {"FileHistory", "execute", firstPath},
                   [sha, item = first](RepositoryController* tab) {
                       FileHistoryMode mode;
                       // A row without a file is a folder, so the history is asked for by
                       // directory instead of by file.
                       if (item.file)
                           mode.value = FileHistoryMode::File{item.path};
                       else
                           mode.value = FileHistoryMode::Directory{item.path};
                       FileHistory::execute(CommandSupport::hostOf(tab), mode, sha);
                   },
                   {}, single);
    addMenuSeparator(menu);
    // Saving writes the file as it is at the target's revision, so the item is left out for the
    // working directory. A submodule has no file to save.
    if (!submodule && !workingDirectory)
        addCommandItem(menu, QObject::tr("Save as…"), controller, {"SaveFile", "execute", firstPath},
                       [sha, file = first.file](RepositoryController* tab) {
                           if (file)
                               SaveFile::execute(CommandSupport::hostOf(tab), *file, sha.hexString());
                       },
                       {}, single);
    // Offered for a single-commit target. The tab is held by a QPointer and tested when the item
    // is chosen, because it may have been closed by then.
    if (revision)
        addCommandItem(menu, QObject::tr("Show in File Tree"), controller, {"ShowInFileTree", "execute", firstPath},
                       [changesTab = context.changesTab, path = first.path](RepositoryController*) {
                           if (changesTab)
                               emit changesTab->fileTreeRequested(path);
                       },
                       {}, single);
    // Needs loaded repository data that reports LFS as initialised. Lock and Unlock are added for
    // one file when a remote qualifies; with a folder, several rows or just Bitbucket remotes, the
    // submenu stays empty and is disabled.
    if (data && data->gitLfsInitialized && !submodule) {
        addMenuSeparator(menu);
        QMenu* lfs = addSubmenu(menu, QObject::tr("LFS"));
        if (single && first.file && lfsRemoteAvailable(*data)) {
            addCommandItem(lfs, QObject::tr("Lock"), controller, {"LfsLock", "execute", firstPath},
                           [path = first.path](RepositoryController* tab) { LfsLock::execute(CommandSupport::hostOf(tab), path); });
            addCommandItem(lfs, QObject::tr("Unlock"), controller, {"LfsUnlock", "execute", firstPath},
                           [path = first.path](RepositoryController* tab) { LfsUnlock::execute(CommandSupport::hostOf(tab), path); });
        }
        lfs->menuAction()->setEnabled(!lfs->isEmpty());
    }
    // The environment describes one path at one revision, so a larger selection gets no custom
    // command section.
    if (single)
        CustomCommandMenuItems::addSection(
            menu, CommandSupport::hostOf(controller), CustomCommand::Target::file,
            CustomCommandEnvironment(module, {CustomCommandEnvironment::Parameter::repositoryFile(first.path, sha)}));
    addMenuSeparator(menu);
    addCommandItem(menu, QObject::tr("Copy Path"), controller, {"CopyFilePath", "copyPath", paths},
                   [items, module](RepositoryController*) { CommandSupport::copyText(changesItemPaths(items, module, false)); },
                   QKeySequence(Qt::CTRL | Qt::Key_C));
    // Works on the same rows as Copy Path but asks changesItemPaths for absolute paths, and its
    // shortcut is the same chord with Alt added.
    makeAlternate(addCommandItem(menu, QObject::tr("Copy Full Path"), controller, {"CopyFilePath", "copyFullPath", paths},
                                 [items, module](RepositoryController*) {
                                     CommandSupport::copyText(changesItemPaths(items, module, true));
                                 },
                                 QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_C)));
    enableAlternates(menu);
}

// Clears and refills on each call, so a menu filled whenever it opens has its check mark on the
// layout stored at that moment. Choosing an item just writes the preference and touches no list
// directly.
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
        QAction* item = addPlainItem(menu, title, [mode] {
            // Every list watches the stored layout.
            UserDefaults::standard().set(PreferenceKey::fileListLayout,
                                         std::optional(ChangedFileOutlineView::rawValue(mode)));
        });
        item->setCheckable(true);
        item->setChecked(mode == current);
    }
}

// Rows src/a.cpp and docs give two lines with no line break after the last. Asking for full paths
// without a module falls back to relative ones, so a caller that must not mix them up has to check
// the module first.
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
    // Starts out as the diff of a single commit. The working directory then changes the kind,
    // while a range keeps it and adds its src() end as the base revision.
    ExternalDiffTarget diff{ExternalDiffTarget::Kind::revision, file, target.sha().hexString()};
    if (dynamic_cast<const RevisionDiffTarget::WorkingDirectory*>(&target))
        diff.kind = ExternalDiffTarget::Kind::revisionToWorkingTree;
    else if (const auto* range = dynamic_cast<const RevisionDiffTarget::Range*>(&target))
        diff.baseRevision = range->src().hexString();
    OpenExternalDiff::execute(CommandSupport::hostOf(controller), diff);
}

// The module is tested here because absolutePath dereferences it, and this is also reached by key
// before a module has been shown. A folder's path is passed on just like a file's.
void openChangesItem(RepositoryController* controller, const GitModulePtr& gitModule, const QString& path)
{
    if (!gitModule)
        return;
    const QString location = absolutePath(gitModule, path);
    OpenFileInEditor::launchDefault(&CommandSupport::hostOf(controller), location);
}

void openChangesSubmodule(RepositoryController* controller, const QString& path)
{
    // Each pointer is tested before the next is reached through it. Until the repository data and
    // its submodules are loaded, the call does nothing.
    if (!controller || !controller->document()->repositoryData() || !controller->document()->repositoryData()->submodules)
        return;
    OpenSubmodule::execute(CommandSupport::hostOf(controller), controller->document()->repositoryData()->submodules->submodulesWithPaths({path}));
}

} // namespace krel
