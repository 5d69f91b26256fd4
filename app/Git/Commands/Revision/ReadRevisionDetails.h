#pragma once

#include "Git/History/FullRevisionDetails.h"
#include "Git/History/RevisionDetails.h"
#include "Git/Repository/Submodule.h"
#include "GitValues/GitResult.h"
#include "Jobs/JobMonitor.h"

#include <QStringView>

#include <memory>
#include <vector>

namespace krel {
class GitModule;
}

namespace krel::git::revisions {

// What the details pane shows of one commit, as git reports it (mailmap applied).
GitResult<RevisionDetailsPtr> details(const GitModule& gitModule, const Sha& sha);
// The details and the files the commit changed against its first parent, in one run, sorted
// as lists show them. A job canceled meanwhile gives `canceled`.
GitResult<FullRevisionDetailsPtr> fullDetails(const GitModule& gitModule, const Sha& sha,
    const std::vector<Submodule>& submodules, const std::shared_ptr<JobMonitor>& monitor);
// Reads one record of `detailsFields` from `position` on, leaving `position` past it; null (and a log
// line) when the text has another shape.
RevisionDetailsPtr parseDetails(QStringView text, qsizetype& position);

} // namespace krel::git::revisions
