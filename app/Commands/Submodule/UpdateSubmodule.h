#pragma once

#include "Commands/CommandSupport.h"
#include "Git/Repository/Submodule.h"

#include <QMenu>

#include <functional>
#include <vector>

namespace krel {

class SheetHost;

// Brings submodules to the commits the repository records ("Update '…'"), as a job.
namespace UpdateSubmodule {

using Completion = std::function<void(const CommandSupport::Outcome& outcome)>;

// Without a completion a failure is shown and the status refreshed; with one, the completion
// alone gets the result, on the GUI thread.
void execute(SheetHost& host, const std::vector<Submodule>& submodules, Completion completion = {});
// As without a completion, then `afterwards` runs whatever the outcome: a page that asked for
// the update loads the submodule again.
void executeThen(SheetHost& host, const std::vector<Submodule>& submodules, std::function<void()> afterwards);
void addMenuItems(QMenu* menu, SheetHost& host, const std::vector<Submodule>& submodules);

} // namespace UpdateSubmodule

} // namespace krel
