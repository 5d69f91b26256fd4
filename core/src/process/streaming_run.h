#pragma once

#include "process/command.h"
#include "process/kill_switch.h"
#include "process/output_reader.h"
#include "utils/result.h"

#include <memory>

namespace bt::process {

// Runs the child, handing its output lines to `sink` from two reader threads while it runs.
// Returns the exit status (128 + the signal number when a signal ended it), or a canceled
// failure when `killSwitch` ended it. Every callback has returned when this returns.
Result<int> run_streaming(const Command& command, std::shared_ptr<OutputSink> sink,
                         const std::shared_ptr<KillSwitch>& killSwitch);

} // namespace bt::process
