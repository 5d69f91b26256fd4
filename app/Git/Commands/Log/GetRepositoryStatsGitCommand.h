#pragma once

#include "Git/Statistics/RepositoryStats.h"
#include "GitValues/GitResult.h"
#include "Jobs/JobMonitor.h"

#include <QByteArray>
#include <QDateTime>
#include <QTimeZone>

#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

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

    // Author times by commit id, for the commits whose time git does not print.
    using RawDates = std::unordered_map<std::string, qint64>;

    // The statistics of log lines "<author time> <id> <author name>"; a line without a time takes
    // its commit's time from `rawDates`.
    GitResult<RepositoryStats> aggregate(const QByteArray& log, const RawDates& rawDates = {}) const;

private:
    QTimeZone timeZone_;
};

} // namespace krel
