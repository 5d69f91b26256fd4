#include "Git/Commands/ModuleRun.h"

#include "Git/GitModule.h"

krel::GitResponse runInModule(const GitModule& gitModule, QStringList arguments, const krel::RunOptions& options)
{
    krel::GitRequest request;
    request.currentDir = gitModule.path();
    request.command = std::move(arguments);
    return request.run(options);
}
