#pragma once

#include "Commands/CommandDescriptor.h"
#include "Git/Repository/Submodule.h"

#include <QString>

#include <vector>

class QMenu;

namespace krel {

class RepositoryController;

// "Open in Terminal": a repository folder in the terminal chosen in the preferences.
class OpenRepositoryInTerminal {
public:
    // Starts the terminal in the folder, detached; false when no terminal can start.
    bool execute(const QString& folder) const;
    // The work tree; a terminal that cannot start is reported on the tab.
    void execute(RepositoryController* controller) const;
    // The submodule menu's item, for exactly one selected submodule.
    void addMenuItems(QMenu* menu, RepositoryController* controller, const std::vector<Submodule>& submodules) const;
    static const std::vector<CommandDescriptor>& quickLaunchCommands();

private:
    void openReporting(RepositoryController* controller, const QString& folder) const;
};

} // namespace krel
