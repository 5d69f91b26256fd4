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

// What the details pane shows of one commit, as git reports it (mailmap applied).
class GetRevisionDetailsGitCommand {
public:
    static krel::GitResult<krel::RevisionDetailsPtr> execute(const krel::GitModule& gitModule, const krel::Sha& sha);
    // The details and the files the commit changed against its first parent, in one run, sorted
    // as lists show them. A job canceled meanwhile gives `canceled`.
    static krel::GitResult<krel::FullRevisionDetailsPtr> executeFull(const krel::GitModule& gitModule, const krel::Sha& sha,
        const std::vector<krel::Submodule>& submodules, const std::shared_ptr<krel::JobMonitor>& monitor);
    // Reads the fields of `format`; null (and a log line) when the text has another shape.
    static krel::RevisionDetailsPtr parse(QStringView text);

    static const QString format;
};
