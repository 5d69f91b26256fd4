#pragma once

#include "Git/Status/ChangedFile.h"
#include "GitValues/Sha.h"

#include <QPointer>

class QMenu;

namespace krel {

class RepositoryController;
class RevisionDetailsController;

struct RevisionFileContext {
    QPointer<RepositoryController> repositoryController;
    ChangedFile file;
    Sha sha;
    // The pane the menu belongs to: a separate window's file tree, not the main window's.
    QPointer<RevisionDetailsController> details;
};

// Fills `menu` with the items for `file` of the commit `sha`.
void fillRevisionFileMenu(QMenu* menu, const RevisionFileContext& context);

} // namespace krel
