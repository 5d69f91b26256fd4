#pragma once

#include "Git/Repository/GitModule.h"
#include "GitValues/GitResult.h"
#include "Jobs/JobMonitor.h"

#include <any>
#include <functional>
#include <memory>
#include <variant>
#include <vector>

namespace krel {

class SheetHost;

// How the LFS lock, unlock and prune commands run: a job on the tab's queue whose failure is
// shown (nothing is refreshed), and nothing at all once the tab is gone.
namespace LfsJobs {

using Work = std::function<GitResult<std::monostate>(const GitModulePtr&, const std::shared_ptr<JobMonitor>&)>;
void schedule(SheetHost& host, const QString& name, Work work);

// The path of the repository file a quick-launch entry was given; empty for anything else.
QString repositoryFilePath(const std::vector<std::any>& values);

} // namespace LfsJobs

} // namespace krel
