#pragma once

#include "Git/History/RevisionDetails.h"
#include "Git/History/RevisionWithFiles.h"
#include "GitValues/GitResult.h"
#include "GitValues/Sha.h"
#include "Jobs/JobMonitor.h"

#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

namespace krel {

class GitModule;

namespace git::revisions {

struct CommitTimes {
    std::optional<qint64> author;
    std::optional<qint64> committer;
};

// The author and committer times as the commits hold them, a sign included, read with one
// "cat-file --batch": git prints no time for a commit dated before 1970. Ids that name no
// commit are left out.
GitResult<std::unordered_map<Sha, CommitTimes>> readCommitTimes(const GitModule& gitModule, const std::vector<Sha>& shas,
                                                                const std::shared_ptr<JobMonitor>& stop = {});

// The readers of git's log output leave the date of such a commit invalid; these take it from the
// commit itself. A date that cannot be read stays invalid.
void completeLeftOutDates(const GitModule& gitModule, std::vector<RevisionWithFiles>& commits,
                          const std::shared_ptr<JobMonitor>& stop = {});
RevisionDetailsPtr completeLeftOutDates(const GitModule& gitModule, RevisionDetailsPtr details);

} // namespace git::revisions
} // namespace krel
