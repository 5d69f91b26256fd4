#pragma once

#include "Commands/CommandSupport.h"
#include "Git/Repository/Submodule.h"

#include <QMenu>

#include <functional>
#include <vector>

namespace krel {

class RepositoryController;

// Brings submodules to the commits the repository records ("Update '…'"), as a job.
class UpdateSubmodule {
public:
    using Completion = std::function<void(const CommandSupport::Outcome& outcome)>;

    // Without a completion a failure is shown and the status refreshed; with one, the completion
    // alone gets the result, on the GUI thread.
    void execute(RepositoryController* controller, const std::vector<Submodule>& submodules,
                 Completion completion = {}) const;
    void addMenuItems(QMenu* menu, RepositoryController* controller, const std::vector<Submodule>& submodules) const;
};

} // namespace krel
