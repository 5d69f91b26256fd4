#pragma once

#include "Git/Status/ChangedFile.h"

class QMenu;

namespace krel {

class SheetHost;

// "Open" and "Open With" of a changed file's copy in the work tree.
namespace OpenFileInSystemEditor {

// "Open" is enabled only when the file's type has a default application; "Open With" lists
// every application for it, the default one first.
void addMenuItems(QMenu* menu, SheetHost& host, const ChangedFile& file);

} // namespace OpenFileInSystemEditor

} // namespace krel
