#pragma once

#include "GitValues/GitResult.h"
#include "Jobs/JobMonitor.h"

#include <QString>

#include <memory>

// git clone into a new directory; a cancelled clone takes away the directory it made.
class CloneGitCommand {
public:
    // `destinationDirectory` is absolute.
    static krel::GitResult<std::monostate> execute(const QString& url, bool recurseSubmodules,
                                                   const QString& destinationDirectory,
                                                   const std::shared_ptr<krel::JobMonitor>& monitor);

    static QStringList arguments(const QString& url, bool recurseSubmodules, const QString& destinationDirectory);
    // A URL that would make git run a command (ext::, fd::) or read an option.
    static bool isRefusedUrl(const QString& url);
};
