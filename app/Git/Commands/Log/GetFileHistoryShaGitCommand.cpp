/*
 * Asks git log for a single commit of the file's history and parses the printed hash, turning
 * output that is no hash into notFound.
 */
#include "Git/Commands/Log/GetFileHistoryShaGitCommand.h"

#include "Git/Commands/ModuleRun.h"

using namespace krel;

krel::GitResult<Sha> GetFileHistoryShaGitCommand::execute(const GitModule& gitModule, const QString& path,
                                                          const std::optional<Sha>& sha)
{
    // "-n 1" stops at the first commit listed and "%H" prints nothing but its full hash. The "--"
    // marks what follows as a path, even if it looks like a revision.
    const auto response = runInModule(gitModule,
                                      {QStringLiteral("log"), QStringLiteral("--no-show-signature"),
                                       QStringLiteral("--follow"), QStringLiteral("-n"), QStringLiteral("1"),
                                       QStringLiteral("--pretty=format:%H"),
                                       sha ? sha->hexString() : QStringLiteral("HEAD"), QStringLiteral("--"), path},
                                      {.silent = true});
    if (!response.ok())
        return response.error();
    // When no commit touched the path, git succeeds with empty output, which does not parse as a
    // hash and so ends in notFound.
    const QString text = response.value().stdoutText.trimmed();
    if (const auto found = Sha::fromString(QStringView(text)))
        return *found;
    return krel::ResultError(krel::ResultError::Kind::notFound);
}
