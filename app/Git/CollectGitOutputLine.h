#pragma once

#include <QString>

#include <memory>

namespace krel {

class JobMonitor;

// The standard-error handler of streamed git runs: a progress line moves the job's progress,
// any other line lands in the job's output followed by one line feed.
void collectGitOutputLine(const QString& line, const std::shared_ptr<JobMonitor>& monitor);

} // namespace krel
