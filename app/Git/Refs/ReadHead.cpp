/*
 * Offers two routes to HEAD, a record read by the core library and the output of a git process,
 * both reporting failure through GitResult.
 */
#include "Git/Refs/ReadHead.h"

#include "CoreBindings/References/BtHeadRecord.h"
#include "Git/Repository/GitModule.h"
#include "Runs/GitRequest.h"

namespace krel {

krel::GitResult<Head> readHead(const GitModule& gitModule)
{
    return BtHeadRecord::read(gitModule.gitDirectory());
}

krel::GitResult<Sha> resolveHeadSha(const GitModule& gitModule)
{
    krel::GitRequest request;
    request.currentDir = gitModule.path();
    request.command = QStringList{"rev-parse", "HEAD"};
    const krel::GitResponse response = request.run({.silent = true});
    if (!response.ok())
        return response.error();
    const QString output = response.value().stdoutText;
    // git ends the id with a newline, which is trimmed for parsing; the error message below quotes
    // the output untrimmed.
    if (const auto sha = Sha::fromString(output.trimmed()))
        return *sha;
    return krel::ResultError(krel::ResultError::Kind::parseError, "Can not parse HEAD SHA in '" + output + "'");
}

} // namespace krel
