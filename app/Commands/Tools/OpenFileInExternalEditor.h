#pragma once

#include "platform/Gui/ExternalRepositoryEditor.h"

#include <QString>
#include <QStringList>

class QMenu;

namespace krel {

class RepositoryController;

// "Reveal Line in …": opens a work-tree file in an installed code editor at a line.
class OpenFileInExternalEditor {
public:
    // One item per installed editor that can open a file at a line. `path` is relative to the
    // work tree; `line` is 1-based (the line under the pointer).
    void addMenuItems(QMenu* menu, RepositoryController* controller, const QString& path, int line) const;
    // Starts the editor's launcher, detached; false when it is not installed or cannot start,
    // which the tab of `controller` (when given) then says.
    bool execute(const ExternalRepositoryEditor& editor, const QStringList& arguments,
                 RepositoryController* controller = nullptr) const;
};

} // namespace krel
