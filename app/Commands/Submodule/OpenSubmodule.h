#pragma once

#include "Git/Repository/Submodule.h"
#include "Git/Status/ChangedFile.h"

#include <vector>

class QMenu;

namespace krel {

class RepositoryController;

// Opens submodules as repositories in tabs beside the parent's; one not initialised yet is
// updated first and opened once that has succeeded.
class OpenSubmodule {
public:
    void execute(RepositoryController* controller, const std::vector<Submodule>& submodules) const;
    // The loaded submodule at the changed file's path; nothing when there is none.
    void execute(RepositoryController* controller, const ChangedFile& changedFile) const;
    void addMenuItems(QMenu* menu, RepositoryController* controller, const std::vector<Submodule>& submodules) const;
};

} // namespace krel
