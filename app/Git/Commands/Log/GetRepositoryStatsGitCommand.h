#pragma once

#include "Git/Statistics/RepositoryStats.h"
#include "GitValues/GitResult.h"
#include "Jobs/JobMonitor.h"

#include <QByteArray>
#include <QDateTime>
#include <QTimeZone>

#include <memory>
#include <optional>

namespace krel {

class GitModule;

// Counts the commits of HEAD's history in a period by weekday, hour and author month, with the
// calendar fields taken in `timeZone`.
class GetRepositoryStatsGitCommand {
public:
    explicit GetRepositoryStatsGitCommand(QTimeZone timeZone = QTimeZone::systemTimeZone())
        : timeZone_(std::move(timeZone))
    {
    }

    // `noChanges` when the period holds fewer than three commits.
    GitResult<RepositoryStats> execute(const GitModule& gitModule, const std::optional<QDateTime>& since,
                                       const std::optional<QDateTime>& until,
                                       const std::shared_ptr<JobMonitor>& stop = {}) const;

    // The statistics of log lines "<author time> <author name>".
    GitResult<RepositoryStats> aggregate(const QByteArray& log) const;

private:
    QTimeZone timeZone_;
};

} // namespace krel
