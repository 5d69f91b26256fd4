#pragma once

#include "Git/CustomCommands/CustomCommandAction.h"
#include "Git/CustomCommands/CustomCommandEnvironment.h"

#include <memory>

namespace krel {

class Job;
class SheetHost;

// Runs one action of a custom command for a repository tab. Scripts and programs run as a job
// on the window's queue (the interface never waits); afterwards a failure shows the error sheet,
// a success may show the output window, and every run refreshes the repository. A URL opens at
// once; a cancel action does nothing.
class CustomCommandExecution {
public:
    // The job of a script or program run; none for the other kinds or without a repository.
    static std::shared_ptr<Job> execute(const CustomCommandActionPtr& action, SheetHost& host,
                                        const CustomCommandEnvironment& env, const QString& customCommandName);
};

} // namespace krel
