#pragma once

#include "GitValues/GitResult.h"
#include "Jobs/JobMonitor.h"

#include <QStringList>

#include <memory>
#include <variant>

class GitModule;

// A git run that makes a branch and may switch to it: its output in the monitor, and the
// monitor's message "Switched to branch '…'" when git says it switched.
krel::GitResult<std::monostate> runNewBranchCommand(const GitModule& gitModule, const QStringList& arguments,
                                                    const std::shared_ptr<krel::JobMonitor>& monitor);
