#pragma once

#include "GitValues/GitResult.h"
#include "Jobs/JobMonitor.h"

#include <QString>

#include <memory>

namespace krel::git::remotes {

// git clone into a new directory, which is absolute; a cancelled clone takes away the directory it made.
GitResult<std::monostate> clone(const QString& url, bool recurseSubmodules, const QString& destinationDirectory,
                                const std::shared_ptr<JobMonitor>& monitor);

// A URL that would make git run a command (ext::, fd::) or read an option.
bool isRefusedUrl(const QString& url);

} // namespace krel::git::remotes
