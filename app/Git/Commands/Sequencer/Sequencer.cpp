#include "Git/Commands/Sequencer/Sequencer.h"

#include "Git/Commands/ModuleRun.h"

namespace git::sequencer {

krel::GitResult<std::monostate> abortCherryPick(const GitModule& gitModule)
{
    return runOperationInModule(gitModule, {QStringLiteral("cherry-pick"), QStringLiteral("--abort")});
}

} // namespace git::sequencer
