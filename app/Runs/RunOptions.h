#pragma once

#include "Jobs/JobMonitor.h"
#include "Runs/Environment/EnvPathMode.h"
#include "Runs/Output/StreamOutput.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace krel {

class ProcessOutputHandler;

// How a run goes. Every default is the usual case, so a call names only what differs:
// `request.run({.monitor = monitor, .silent = true})`. (Every field has an initializer, so that
// such a call leaves none unset.)
struct RunOptions {
    // Shows the command line and kept output; its cancel interrupts the child's whole process group.
    std::shared_ptr<JobMonitor> monitor = {};
    // A second cancel channel, shown nowhere: for a run that has no monitor, or that its reader ends early.
    std::shared_ptr<JobMonitor> stop = {};
    StreamOutput out = {};
    StreamOutput err = {};
    // Runs again, up to this many more times with growing pauses, while another process holds
    // the index lock.
    int lockedIndexRetries = 0;
    // Before each repeated run, for example to forget the lines a streamed run handed on.
    std::function<void()> beforeRetry = {};
    // The job-output note before repeat `attempt` (1 up); a generic one when unset.
    std::function<QString(int attempt)> lockedIndexNote = {};
    EnvPathMode envPathMode = EnvPathMode::brewAndParent;
    // A failure is not logged.
    bool silent = false;
    // Exit statuses by which the command answers rather than fails: the job's row does not read
    // failed, and the error says so for the caller to read.
    std::vector<int> answerStatuses = {};

    // Both streams go to `handler` (and so to its monitor), which forgets a run before its repeat.
    static RunOptions streamedTo(ProcessOutputHandler& handler);
};

} // namespace krel
