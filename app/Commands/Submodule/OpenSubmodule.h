#pragma once

#include "Git/Repository/Submodule.h"
#include "Git/Status/ChangedFile.h"

#include <vector>

class QMenu;

namespace krel {

class SheetHost;

// Opens submodules as repositories in tabs beside the parent's; one not initialised yet is
// updated first and opened once that has succeeded.
namespace OpenSubmodule {

void execute(SheetHost& host, const std::vector<Submodule>& submodules);
// The loaded submodule at the changed file's path; nothing when there is none.
void execute(SheetHost& host, const ChangedFile& changedFile);
void addMenuItems(QMenu* menu, SheetHost& host, const std::vector<Submodule>& submodules);

} // namespace OpenSubmodule

} // namespace krel
