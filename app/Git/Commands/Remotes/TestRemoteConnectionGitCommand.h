#pragma once

#include "GitValues/GitResult.h"
#include "Jobs/JobMonitor.h"

#include <QString>

#include <memory>
#include <variant>

// Whether a remote URL answers with the user's credentials (git asks through the askpass helper).
class TestRemoteConnectionGitCommand {
public:
    // git's failure, with its error text; a URL that would read as an option is refused.
    static krel::GitResult<std::monostate> execute(const QString& url, const std::shared_ptr<krel::JobMonitor>& monitor);
};
