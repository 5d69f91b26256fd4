/*
 * Fills the menu from the clicked rows of one list, deciding once, while building, which items
 * exist and which are enabled. The rows are read in two forms: the items as clicked, and the
 * changed files they stand for, so one folder row can bring many files. Most decisions hang on
 * `single`, which is null unless exactly one row is clicked. The actions run later, so they hold
 * guarded pointers and copies of files and paths, or ask the list for its clicked rows again.
 * Staging and copying leave as signals of the lists, and discards need the staging slot to be
 * alive still.
 */
#include "CommitView/Menus/FileListContextMenu.h"

#include "Commands/CommandSupport.h"
#include "Commands/Custom/CustomCommandMenuItems.h"
#include "Commands/StagingSlot.h"
#include "Commands/Files/OpenFileInSystemEditor.h"
#include "Commands/Files/ResolveConflictWithExistingVersion.h"
#include "Commands/Files/RevealInFinder.h"
#include "Commands/History/Blame.h"
#include "Commands/History/FileHistory.h"
#include "Commands/Patch/ShowSaveAsPatchPanelCommand.h"
#include "Commands/Stash/CreatePartialStash.h"
#include "Commands/Submodule/DiscardSubmoduleChanges.h"
#include "Commands/Submodule/OpenSubmodule.h"
#include "CommitView/FileLists/StageFileViewController.h"
#include "CommitView/Ignore/IgnoreSubmenus.h"
#include "CommitView/Menus/FileListCommands.h"
#include "Commands/MenuCommand.h"
#include "Git/Conflicts/ConflictSides.h"
#include "Git/Remotes/Remote.h"
#include "Widgets/Menus/AlternateMenuItems.h"
#include "Git/Repository/RepositoryData.h"
#include "Git/Text/PathHelpers.h"
#include "RepositoryTab/RepositoryController.h"
#include "Widgets/Menus/MenuItemWithActionHandler.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMenu>
#include <QSet>

namespace krel {

namespace FileListContextMenu {

namespace {

// The list is looked up by side at each use, so the actions need to keep only the guarded
// controller and the flag.
FileListView* listOf(StageFileViewController& lists, bool unstagedList)
{
    return unstagedList ? lists.unstagedFileListView() : lists.stagedFileListView();
}

// The keys are handled by the lists; in the menu they are only shown.
QAction* addItem(QMenu* menu, const QString& title, bool enabled, std::function<void()> action,
                 const QKeySequence& key = {})
{
    QAction* item = makeMenuItem(title, enabled, {}, std::move(action), menu);
    // Widget context keeps the key from firing across the window, where it would compete with the
    // list's own handling. Styles may leave shortcuts out of context menus, so showing it is asked
    // for explicitly.
    if (!key.isEmpty()) {
        item->setShortcut(key);
        item->setShortcutContext(Qt::WidgetShortcut);
        item->setShortcutVisibleInContextMenu(true);
    }
    menu->addAction(item);
    return item;
}

bool offersLfsLocking(const RepositoryData& data)
{
    // One remote of another type is enough: Bitbucket alone gives false, Bitbucket with a GitHub
    // remote gives true, and a repository without remotes gives false.
    return std::any_of(data.remotes.begin(), data.remotes.end(), [](const auto& remote) {
        return remote->repositoryUrl().remoteType() != RemoteType::Bitbucket;
    });
}

} // namespace

void update(QMenu* menu, bool unstagedList, RepositoryController* controller, StageFileViewController& fileLists,
            StagingSlot* stagingSlot, bool amending)
{
    // The menu is emptied before the checks, so a missing repository or no clicked files leaves it
    // empty instead of showing items for earlier rows.
    menu->clear();
    if (!controller || !controller->document()->gitModule())
        return;
    const auto items = listOf(fileLists, unstagedList)->fileListController().clickedItems();
    const std::vector<ChangedFile> files = FileListViewItem::changedFiles(items);
    if (files.empty())
        return;
    const QString workTree = controller->document()->gitModule()->workTree();
    const RepositoryDataPtr data = controller->document()->repositoryData();
    // An action may be chosen after the tab, the lists or the slot has gone, and these pointers
    // turn null when that happens.
    QPointer<StageFileViewController> lists(&fileLists);
    QPointer<StagingSlot> slot(stagingSlot);
    QPointer<RepositoryController> target(controller);
    // The pointer belongs to the rows as they are now. It is used only while the menu is built;
    // the actions take copies of the path or file, or read the rows again.
    const FileListViewItem* single = items.size() == 1 ? items.front() : nullptr;
    const bool isSubmodule = single && !single->isDirectory() && single->changedFile().isSubmodule();
    // A folder or several rows count as modified, so the tests for added and deleted files below
    // do not apply to them.
    const auto changeType = single && !single->isDirectory() ? single->changedFile().changeType()
                                                             : ChangedFile::ChangeType::modified;
    const bool addedOrDeleted =
        changeType == ChangedFile::ChangeType::added || changeType == ChangedFile::ChangeType::deleted;

    // Open, Open With, External Diff; a submodule opens as a tab instead.
    if (isSubmodule) {
        // The changed file is copied into the action, which does not depend on the row still
        // existing.
        addItem(menu, QObject::tr("Open Submodule in New Tab"), true,
                [target, file = single->changedFile()] { OpenSubmodule::execute(CommandSupport::hostOf(target), file); });
    } else if (single) {
        // A folder opens its first changed file.
        addCommandSection(menu, target, QStringLiteral("OpenFileInSystemEditor"), {files.front().path()},
                          [&](QMenu* at) { OpenFileInSystemEditor::addMenuItems(at, CommandSupport::hostOf(controller), files.front()); });
        // The rows are asked for again when the item is chosen, and the list may have none by
        // then, hence the test for empty. Whether the row can be compared is then checked once
        // more by the command.
        addItem(menu, QObject::tr("External Diff"), FileListCommands::canOpenInExternalDiffTool(*single),
                [lists, target, unstagedList, amending] {
                    if (!lists)
                        return;
                    const auto clicked = listOf(*lists, unstagedList)->fileListController().clickedItems();
                    if (!clicked.empty())
                        FileListCommands::openInExternalDiffTool(target, *clicked.front(), amending);
                },
                QKeySequence(Qt::CTRL | Qt::Key_D));
    } else {
        // With several rows the same three entries stay in place, disabled, so the menu keeps its
        // shape.
        addItem(menu, QObject::tr("Open"), false, {});
        menu->addMenu(QObject::tr("Open With"))->setEnabled(false);
        addItem(menu, QObject::tr("External Diff"), false, {});
    }
    // These are full paths: "src/a.cpp" in the work tree "/repo" becomes "/repo/src/a.cpp". There
    // is one per clicked row, so a folder is given as itself and not as its files.
    QStringList paths;
    for (const FileListViewItem* item : items)
        paths.append(QDir(workTree).filePath(item->path()));
    addCommandItem(menu, QObject::tr("Show in File Manager"), target, {"RevealInFinder", "execute", paths},
                   [paths](RepositoryController* tab) { RevealInFinder::execute(CommandSupport::hostOf(tab), paths); });
    menu->addSeparator();

    // Blame needs one text file with an earlier version and a present one: a folder, a submodule,
    // an added or deleted file, or an image leaves the item disabled.
    const bool blameable = single && !single->isDirectory() && !isSubmodule && !addedOrDeleted &&
                           !isImagePath(single->path());
    addItem(menu, QObject::tr("Blame/Timeline…"), blameable, [lists, target, unstagedList] {
        if (!lists)
            return;
        const auto clicked = listOf(*lists, unstagedList)->fileListController().clickedItems();
        if (!clicked.empty() && !clicked.front()->isDirectory())
            Blame::execute(CommandSupport::hostOf(target), clicked.front()->changedFile());
    });
    // A deleted file still has commits to list, and so does a folder; only an added file is
    // refused. With several rows the path below is empty, but the item is disabled then.
    const bool historyEnabled = single && (single->isDirectory() || changeType != ChangedFile::ChangeType::added);
    addItem(menu, QObject::tr("History…"), historyEnabled,
            [target, path = single ? single->path() : QString(), directory = single && single->isDirectory()] {
                FileHistory::execute(CommandSupport::hostOf(target),
                                     directory ? FileHistoryMode{FileHistoryMode::Directory{path}}
                                               : FileHistoryMode{FileHistoryMode::File{path}});
            });

    // One conflicted file among those clicked is enough for the section to appear, also when it
    // lies inside a clicked folder.
    if (std::any_of(files.begin(), files.end(),
                    [](const ChangedFile& file) { return file.changeType() == ChangedFile::ChangeType::unmerged; })) {
        menu->addSeparator();
        // The sides are named for what is being merged, rebased or picked; without a status, plainly.
        QString local = QObject::tr("Mine");
        QString remote = QObject::tr("Theirs");
        if (const auto& status = controller->document()->repositoryStatus()) {
            // Each side falls back on its own: if only the local side has a git point, the items
            // read its friendly name and "Theirs".
            const ConflictSides sides = ConflictSides::of(status->repositoryState);
            if (sides.local.gitPoint)
                local = sides.local.gitPoint->friendlyName();
            if (sides.remote.gitPoint)
                remote = sides.remote.gitPoint->friendlyName();
        }
        // The joined paths and the side's name go into the command's description; the action
        // itself works on the copied `files`.
        QStringList resolved;
        for (const ChangedFile& file : files)
            resolved.append(file.path());
        // The local side comes first. The loop variables are copied into the action by name, since
        // they end with each turn of the loop.
        for (const auto& [side, version] :
             {std::pair{local, UnmergedFileVersionType::local}, std::pair{remote, UnmergedFileVersionType::remote}})
            addCommandItem(menu, QObject::tr("Resolve Using '") + side + u'\'', target,
                           {"ResolveConflictWithExistingVersion", "execute", {resolved.join(u','), side}},
                           [files, version = version, side = side](RepositoryController* tab) {
                               ResolveConflictWithExistingVersion::execute(CommandSupport::hostOf(tab), files, version,
                                                                           side);
                           });
    }
    menu->addSeparator();

    // Ctrl+S stands for Stage in one list and Unstage in the other, so the same key moves files
    // across from either side. The signals carry the files copied when the menu was built, not the
    // rows clicked later.
    if (unstagedList) {
        addItem(menu, QObject::tr("Stage"), true, [lists, files] {
            if (lists)
                emit lists->stageRequested(files);
        }, QKeySequence(Qt::CTRL | Qt::Key_S));
        // A submodule's changes lie in a repository of its own, so it gets its own discard
        // command, with the path instead of the changed file. This item shows no key.
        if (isSubmodule)
            addItem(menu, QObject::tr("Discard Submodule Changes…"), true, [slot, target, path = single->path()] {
                if (slot)
                    DiscardSubmoduleChanges::execute(slot, CommandSupport::hostOf(target), {path});
            });
        else
            addItem(menu, QObject::tr("Discard Changes…"), true, [slot, target, files] {
                if (slot)
                    FileListCommands::discard(slot, target, files);
            }, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_D));
        menu->addSeparator();
        // The title comes from the lists, and the request carries no files: it concerns the whole
        // list, whatever rows are clicked.
        addItem(menu, fileLists.allFilesTitle(true), true, [lists] {
            if (lists)
                emit lists->stageAllRequested();
        }, QKeySequence(Qt::CTRL | Qt::ALT | Qt::SHIFT | Qt::Key_S));
    } else {
        addItem(menu, QObject::tr("Unstage"), true, [lists, files] {
            if (lists)
                emit lists->unstageRequested(files);
        }, QKeySequence(Qt::CTRL | Qt::Key_S));
        menu->addSeparator();
        addItem(menu, fileLists.allFilesTitle(false), true, [lists] {
            if (lists)
                emit lists->unstageAllRequested();
        }, QKeySequence(Qt::CTRL | Qt::ALT | Qt::SHIFT | Qt::Key_S));
    }
    menu->addSeparator();

    // The comparison uses the file name alone, so "lib/.gitignore" is excluded just as the
    // top-level one is. With several rows the name is empty, and `single` already rules them out.
    const QString name = single ? QFileInfo(single->path()).fileName() : QString();
    const bool ignorable = single && unstagedList && name != QLatin1String(".gitignore") &&
        name != QLatin1String(".gitattributes");
    // The builder captures locals by reference, so it may run only while this function does.
    // Staged rows and several rows get the disabled entry instead.
    if (ignorable)
        addCommandSection(menu, target, QStringLiteral("IgnoreSubmenus"), {single->path()}, [&](QMenu* at) {
            at->addMenu(IgnoreSubmenus::ignoreSubmenu(CommandSupport::hostOf(controller), *single, at));
        });
    else
        menu->addMenu(QObject::tr("Ignore"))->setEnabled(false);
    // Without repository data, or where LFS is not initialized, there is no LFS entry at all, not
    // even a disabled one. Unlike Ignore, it is offered in the staged list too.
    if (data && data->gitLfsInitialized) {
        if (single)
            addCommandSection(menu, target, QStringLiteral("IgnoreSubmenus"), {single->path()}, [&](QMenu* at) {
                at->addMenu(IgnoreSubmenus::lfsSubmenu(CommandSupport::hostOf(controller), *single, offersLfsLocking(*data), at));
            });
        else
            menu->addMenu(QObject::tr("LFS"))->setEnabled(false);
    }
    menu->addSeparator();

    // The title counts distinct paths: entries for "a.txt", "a.txt" and "b.txt" give "Stash 2
    // Files…". The command still receives `files` as they are.
    QSet<QString> distinct;
    for (const ChangedFile& file : files)
        distinct.insert(file.path());
    const QString stashTitle = QObject::tr("Stash ") + QString::number(distinct.size()) +
        (distinct.size() == 1 ? QObject::tr(" File…") : QObject::tr(" Files…"));
    addItem(menu, stashTitle, true, [target, files] { CreatePartialStash::execute(CommandSupport::hostOf(target), files); });
    // The files of the list this menu belongs to.
    addItem(menu, QObject::tr("Save as Patch…"), true, [target, files, amending] {
        ShowSaveAsPatchPanelCommand::execute(CommandSupport::hostOf(target), files, amending);
    });
    // The test is on files and not on rows, so a folder with a single changed file gets the custom
    // commands for that file.
    if (files.size() == 1 && data)
        CustomCommandMenuItems::addFileMenuItems(menu, CommandSupport::hostOf(controller), files.front().path());
    menu->addSeparator();

    // The rows are read when copying is chosen. They are passed as items and not as files, so a
    // clicked folder is handed over as one entry.
    auto copyPaths = [lists, unstagedList](bool fullPaths) {
        if (lists)
            emit lists->copyPathsRequested(listOf(*lists, unstagedList)->fileListController().clickedItems(), fullPaths);
    };
    // With the alternate key held the full path takes the place of the relative one.
    const bool alternate = holdsAlternate(QGuiApplication::queryKeyboardModifiers());
    addItem(menu, QObject::tr("Copy Path"), true, [copyPaths] { copyPaths(false); }, QKeySequence(Qt::CTRL | Qt::Key_C))
        ->setVisible(!alternate);
    addItem(menu, QObject::tr("Copy Full Path"), true, [copyPaths] { copyPaths(true); },
            QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_C))
        ->setVisible(alternate);
}

} // namespace FileListContextMenu

} // namespace krel
