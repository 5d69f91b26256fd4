#pragma once

#include "Git/Status/ChangedFile.h"

class QMenu;

namespace krel {

class RepositoryController;

// Sets Git LFS up for the repository and downloads its LFS files; the repository data are
// re-read afterwards, also when it failed.
class LfsInit {
public:
    void execute(RepositoryController* controller) const;
    // The "LFS" submenu with Lock and Unlock for a changed file of an LFS repository (not for a
    // submodule entry), enabled when some remote is not on Bitbucket.
    void addMenuItems(QMenu* menu, RepositoryController* controller, const ChangedFile& changedFile) const;
};

} // namespace krel
