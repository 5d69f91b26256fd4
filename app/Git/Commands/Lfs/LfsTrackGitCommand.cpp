#include "Git/Commands/Lfs/LfsTrackGitCommand.h"

#include "Git/Commands/ModuleRun.h"

using namespace krel;

QStringList LfsTrackGitCommand::arguments(const QStringList& patterns)
{
    // A pattern such as "--lockable" is a file name here, never an option.
    return QStringList{QStringLiteral("lfs"), QStringLiteral("track"), QStringLiteral("--")} + patterns;
}

krel::GitResult<std::monostate> LfsTrackGitCommand::execute(const GitModule& gitModule, const QStringList& patterns)
{
    return runOperationInModule(gitModule, arguments(patterns));
}
