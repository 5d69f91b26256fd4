#pragma once

#include "Git/Repository/GitModule.h"
#include "GitValues/GitResult.h"
#include "Jobs/Job.h"
#include "Jobs/JobMonitor.h"

#include <any>
#include <functional>
#include <memory>
#include <variant>
#include <vector>

namespace krel {

class SheetHost;

// How the LFS commands run: a job on the tab's queue whose failure is shown (nothing is
// refreshed), and nothing at all once the tab is gone.
namespace LfsJobs {

using Work = std::function<GitResult<std::monostate>(const GitModulePtr&, const std::shared_ptr<JobMonitor>&)>;
// The job; null when the tab cannot run it.
std::shared_ptr<Job> schedule(SheetHost& host, const QString& name, Work work, uint8_t flags = Job::foreground);

// The path of the repository file a quick-launch entry was given; empty for anything else.
QString repositoryFilePath(const std::vector<std::any>& values);

} // namespace LfsJobs

} // namespace krel
