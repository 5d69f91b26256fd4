#pragma once

#include "Git/Diff/RevisionDiffTarget.h"
#include "Git/Repository/GitModule.h"
#include "Git/Status/ChangedFile.h"

#include <QPointer>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

class QMenu;

namespace krel {
class FileListViewItem;

class RepositoryController;
class RevisionChangesTabController;

// A row of the Changes tab's list as its menu acts on it: a folder or a changed file.
struct ChangesMenuItem {
    QString path;
    std::optional<ChangedFile> file; // none for a folder

    static std::vector<ChangesMenuItem> of(const std::vector<const FileListViewItem*>& items);
};

struct ChangesMenuContext {
    QPointer<RepositoryController> repositoryController;
    QPointer<RevisionChangesTabController> changesTab;
    GitModulePtr gitModule;
    std::shared_ptr<const RevisionDiffTarget> target;
    std::vector<ChangesMenuItem> items;
};

// The list's context menu for the clicked items; empty without a module or a target.
void fillChangesFileMenu(QMenu* menu, const ChangesMenuContext& context);
// "View as Tree", "View as List" and "View as Combined List"; a choice is stored, and every
// changed-file list follows the stored layout.
void fillFileListLayoutMenu(QMenu* menu);

// The items' paths one per line: relative, or as absolute paths in the work tree.
QString changesItemPaths(const std::vector<ChangesMenuItem>& items, const GitModulePtr& gitModule, bool full);
// The external diff of a changed file of the target; nothing for a file with one version.
void openChangesExternalDiff(RepositoryController* controller, const RevisionDiffTarget& target,
                             const ChangedFile& file);
// The item's work-tree copy in its default application; nothing when there is none.
void openChangesItem(RepositoryController* controller, const GitModulePtr& gitModule, const QString& path);
// The loaded submodules at `path` in a new tab.
void openChangesSubmodule(RepositoryController* controller, const QString& path);

} // namespace krel
