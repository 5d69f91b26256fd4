#pragma once

#include "Git/Status/ChangedFile.h"
#include "GitValues/Sha.h"

#include <QPointer>

#include <functional>

class QMenu;

namespace krel {

class RepositoryController;
class RevisionDetailsController;

// The commands of a changed file's context menu that run through the handler the application
// installs (tests install recorders); an item without a handler is shown disabled.
enum class RevisionFileAction {
    openSubmodule,
    showInFileManager,
    resetToCommit,
    resetBeforeCommit,
    blame,
    history,
    saveAs,
    showInFileTree,
    copyPath,
    copyFullPath,
};

struct RevisionFileContext {
    QPointer<RepositoryController> repositoryController;
    ChangedFile file;
    Sha sha;
    // The pane the menu belongs to: a separate window's file tree, not the main window's.
    QPointer<RevisionDetailsController> details;
};

using RevisionFileHandler = std::function<void(const RevisionFileContext&)>;
void setRevisionFileHandler(RevisionFileAction action, RevisionFileHandler handler);

// Fills `menu` with the items for `file` of the commit `sha`.
void fillRevisionFileMenu(QMenu* menu, const RevisionFileContext& context);

} // namespace krel
