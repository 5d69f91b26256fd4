#pragma once

#include "process/command.h"
#include "utils/result.h"

#include <string>

namespace bt::process {

struct CollectedOutput {
    int exitCode = 0; // 128 + the signal number when a signal ended the child
    std::string out;
    std::string err;
};

// Runs the child to its end, writing its input while draining both outputs, so no pipe can
// stall it. Failures carry the context "run '<command>'".
Result<CollectedOutput> run_collecting(const Command& command);

} // namespace bt::process
