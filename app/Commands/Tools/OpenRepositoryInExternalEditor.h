#pragma once

#include "Git/Repository/Submodule.h"
#include "platform/Gui/ExternalRepositoryEditor.h"

#include <QString>

#include <vector>

class QMenu;

namespace krel {

class SheetHost;

// "Open in …": a repository folder in an installed code editor, and its Unity projects in Unity.
namespace OpenRepositoryInExternalEditor {

// The "Open in" drop-down: the work tree.
void addMenuItems(QMenu* menu, SheetHost& host);
// The submodule menu: the folder of exactly one selected submodule.
void addMenuItems(QMenu* menu, SheetHost& host, const std::vector<Submodule>& submodules);
// Starts the editor on the folder, detached; false when it is not installed or cannot start,
// which the tab then says.
bool execute(const QString& folder, const ExternalRepositoryEditor& editor, SheetHost& host);

} // namespace OpenRepositoryInExternalEditor

} // namespace krel
