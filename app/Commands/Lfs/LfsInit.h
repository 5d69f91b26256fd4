#pragma once

#include "Git/Status/ChangedFile.h"

class QMenu;

namespace krel {

class SheetHost;

// Sets Git LFS up for the repository and downloads its LFS files; the repository data are
// re-read afterwards, also when it failed.
namespace LfsInit {

void execute(SheetHost& host);
// The "LFS" submenu with Lock and Unlock for a changed file of an LFS repository (not for a
// submodule entry), enabled when some remote is not on Bitbucket.
void addMenuItems(QMenu* menu, SheetHost& host, const ChangedFile& changedFile);

} // namespace LfsInit

} // namespace krel
