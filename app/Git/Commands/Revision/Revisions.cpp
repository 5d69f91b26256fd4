/*
 * Finds a commit's first parent from the single line that rev-list prints for it.
 */
#include "Git/Commands/Revision/Revisions.h"

#include "Git/Repository/ModuleRun.h"

namespace krel::git::revisions {

GitResult<std::optional<Sha>> firstParent(const GitModule& gitModule, const Sha& sha)
{
    const auto response = runInModule(gitModule,
                                      {QStringLiteral("rev-list"), QStringLiteral("--parents"), QStringLiteral("-n"),
                                       QStringLiteral("1"), sha.hexString()},
                                      {.silent = true});
    if (!response.ok())
        return response.error();
    const QStringList ids = response.value().stdoutText.trimmed().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // The line starts with the commit itself, so "C P1 P2" gives P1, and a root commit leaves one
    // id and no result.
    return ids.size() > 1 ? Sha::fromString(ids[1]) : std::nullopt;
}

} // namespace krel::git::revisions
