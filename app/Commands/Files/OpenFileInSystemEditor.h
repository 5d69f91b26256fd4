#pragma once

#include "Git/Status/ChangedFile.h"

class QMenu;

namespace krel {

class RepositoryController;

// "Open" and "Open With" of a changed file's copy in the work tree.
class OpenFileInSystemEditor {
public:
    // "Open" is enabled only when the file's type has a default application; "Open With" lists
    // every application for it, the default one first.
    void addMenuItems(QMenu* menu, RepositoryController* controller, const ChangedFile& file) const;
};

} // namespace krel
