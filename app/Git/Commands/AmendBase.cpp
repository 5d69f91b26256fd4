/*
 * Resolves a revision to an object name through git rev-parse, with the empty tree standing in for
 * a missing one, so callers can compare against either.
 */
#include "Git/Commands/AmendBase.h"

#include "Git/Repository/ModuleRun.h"
#include "GitValues/Sha.h"

namespace krel::git::revisions {

GitResult<QString> revisionOrEmptyTree(const GitModule& gitModule, const QString& revision)
{
    const auto response = runInModule(gitModule,
                                      {QStringLiteral("rev-parse"), QStringLiteral("--verify"), QStringLiteral("--quiet"),
                                       QStringLiteral("--end-of-options"), revision},
                                      // --quiet: a name that resolves to nothing exits with 1; other failures with 128.
                                      {.silent = true, .answerStatuses = {1}});
    if (response.ok())
        return response.value().stdoutText.trimmed();
    // Exit status 1 was declared an answer above, so it means there is no such revision. Other
    // failures, such as status 128, are returned as errors and not mistaken for a first commit.
    if (response.error().isAnswer)
        return Sha::emptyTree().hexString();
    return response.error();
}

GitResult<QString> amendBase(const GitModule& gitModule) { return revisionOrEmptyTree(gitModule, QStringLiteral("HEAD^")); }

} // namespace krel::git::revisions
