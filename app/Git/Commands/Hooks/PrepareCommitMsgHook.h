#pragma once

#include "GitValues/GitResult.h"
#include "Jobs/JobMonitor.h"

#include <memory>

namespace krel {
class GitModule;

// Whether git would find an executable prepare-commit-msg hook (core.hooksPath honoured). Runs git.
bool hasPrepareCommitMsgHook(const GitModule& gitModule);

// Runs the repository's prepare-commit-msg hook (where git would find it) as git does: on an
// empty message file given as its argument. Gives the message the hook wrote into that file,
// else what it printed. Its output goes to the job's output as it comes.
GitResult<QString> runPrepareCommitMsgHook(const GitModule& gitModule, const std::shared_ptr<JobMonitor>& monitor);

// Adds one piece of a child's output and a line end to the monitor's output.
void appendOutputLine(const QString& text, JobMonitor& monitor);

} // namespace krel
