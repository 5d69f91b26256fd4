#pragma once

#include "Git/Repository/Submodule.h"

#include <vector>

class QMenu;

namespace krel {

class SheetHost;

// "Open Package.swift" items of the "Open in" drop-down and the submodule menu: the package
// manifest at the top of the work tree or of one selected submodule, opened with its default
// application; when it cannot start, the tab says why.
namespace OpenProjectFile {

void addMenuItems(QMenu* menu, SheetHost& host);
void addMenuItems(QMenu* menu, SheetHost& host, const std::vector<Submodule>& submodules);

} // namespace OpenProjectFile

} // namespace krel
