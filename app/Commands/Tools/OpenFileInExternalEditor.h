#pragma once

#include "platform/Gui/ExternalRepositoryEditor.h"

#include <QString>
#include <QStringList>

class QMenu;

namespace krel {

class SheetHost;
class WeakSheetHost;

// "Reveal Line in …": opens a work-tree file in an installed code editor at a line.
namespace OpenFileInExternalEditor {

// One item per installed editor that can open a file at a line. `path` is relative to the
// work tree; `line` is 1-based (the line under the pointer).
void addMenuItems(QMenu* menu, SheetHost& host, const QString& path, int line);
// Starts the editor's launcher, detached; false when it is not installed or cannot start,
// which the tab (while it is still there) then says.
bool execute(const ExternalRepositoryEditor& editor, const QStringList& arguments, const WeakSheetHost& reportTo);

} // namespace OpenFileInExternalEditor

} // namespace krel
