#pragma once

#include "process/command.h"
#include "process/kill_switch.h"
#include "process/output_reader.h"
#include "utils/result.h"

#include <memory>

namespace bt::process {

struct StreamingExit {
    int exitCode = 0; // 128 + the signal number when a signal ended the child
    // The readers were stopped 10 seconds after the child's exit, because other processes still
    // held its output pipes open.
    bool outputCutOff = false;
};

// Runs the child, handing its output lines to `sink` from two reader threads while it runs.
// A canceled failure when the signal `killSwitch` sent ended the child. Every callback has
// returned when this returns.
Result<StreamingExit> run_streaming(const Command& command, std::shared_ptr<OutputSink> sink,
                         const std::shared_ptr<KillSwitch>& killSwitch);

} // namespace bt::process
