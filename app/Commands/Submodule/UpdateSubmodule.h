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
    // As without a completion, then `afterwards` runs whatever the outcome: a page that asked for
    // the update loads the submodule again.
    void executeThen(RepositoryController* controller, const std::vector<Submodule>& submodules,
                     std::function<void()> afterwards) const;
    void addMenuItems(QMenu* menu, RepositoryController* controller, const std::vector<Submodule>& submodules) const;

private:
    static void schedule(RepositoryController* controller, const std::vector<Submodule>& submodules,
                         CommandSupport::JobCompletion completion);
};

} // namespace krel
