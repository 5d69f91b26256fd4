#include "Git/Commands/ModuleRun.h"

#include "Git/GitModule.h"

krel::GitResponse runInModule(const GitModule& gitModule, QStringList arguments, const krel::RunOptions& options)
{
    krel::GitRequest request;
    request.currentDir = gitModule.path();
    request.command = std::move(arguments);
    return request.run(options);
}

bool isUnknownRevision(const krel::ResultError& error)
{
    return error.kind == krel::ResultError::Kind::gitUnknownError &&
           error.stderrText.contains(QLatin1String("unknown revision or path not in the working tree."));
}
