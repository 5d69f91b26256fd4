/*
 * Offers a line to the monitor as progress first and stores it as output otherwise.
 */
#include "Git/CollectGitOutputLine.h"

#include "Jobs/JobMonitor.h"

namespace krel {

void collectGitOutputLine(const QString& line, const std::shared_ptr<JobMonitor>& monitor)
{
    if (monitor->updateProgress(line))
        return;
    monitor->appendOutputs(line, QStringLiteral("\n"));
}

} // namespace krel
