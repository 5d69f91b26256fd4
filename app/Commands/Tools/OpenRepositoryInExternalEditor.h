#pragma once

#include "Git/Repository/Submodule.h"
#include "platform/Gui/ExternalRepositoryEditor.h"

#include <QString>

#include <vector>

class QMenu;

namespace krel {

class RepositoryController;

// "Open in …": a repository folder in an installed code editor, and its Unity projects in Unity.
class OpenRepositoryInExternalEditor {
public:
    // The "Open in" drop-down: the work tree.
    void addMenuItems(QMenu* menu, RepositoryController* controller) const;
    // The submodule menu: the folder of exactly one selected submodule.
    void addMenuItems(QMenu* menu, RepositoryController* controller, const std::vector<Submodule>& submodules) const;
    // Starts the editor on the folder, detached; false when it is not installed or cannot start,
    // which the tab of `controller` (when given) then says.
    bool execute(const QString& folder, const ExternalRepositoryEditor& editor,
                 RepositoryController* controller = nullptr) const;

private:
    void addItems(QMenu* menu, RepositoryController* controller, const QString& folder) const;
};

} // namespace krel
