/*
 * Asks `git merge-base` for the common ancestor of two commits and turns the printed id into a
 * Sha.
 */
#include "Git/Commands/Revision/MergeBase.h"

#include "Git/Repository/GitModule.h"
#include "Runs/GitRequest.h"

namespace krel::git::revisions {

GitResult<Sha> mergeBase(const GitModule& gitModule, const Sha& first, const Sha& second)
{
    GitRequest request;
    request.currentDir = gitModule.path();
    request.command = QStringList { QStringLiteral("merge-base"), first.hexString(), second.hexString() };
    const auto response = request.run();
    // Without a common ancestor git exits with status 1 and prints nothing, so that case leaves
    // here, not as a parse error.
    if (!response.ok())
        return response.error();
    const QString text = response.value().stdoutText.trimmed();
    if (const auto sha = Sha::fromString(QStringView(text)))
        return *sha;
    return ResultError(ResultError::Kind::parseError, "Cannot parse sha in '" + text + "'");
}

} // namespace krel::git::revisions
