/*
 * Ties a run's options to one output handler; the callbacks hold it by reference, so it must
 * outlive every use of the returned options.
 */
#include "Runs/Output/ProcessOutputHandler.h"
#include "Runs/RunOptions.h"

namespace krel {

RunOptions RunOptions::streamedTo(ProcessOutputHandler& handler)
{
    RunOptions options;
    options.monitor = handler.monitor();
    options.out = StreamOutput::lines([&handler](const QString& line) { handler.handleStdout(line); });
    options.err = StreamOutput::lines([&handler](const QString& line) { handler.handleStderr(line); });
    options.beforeRetry = [&handler] { handler.clear(); };
    return options;
}

} // namespace krel
