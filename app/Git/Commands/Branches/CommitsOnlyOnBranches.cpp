/*
 * Has a single `git rev-list` subtract what the remaining references reach and parses the number
 * it prints.
 */
#include "Git/Commands/Branches/CommitsOnlyOnBranches.h"

#include "Git/Repository/ModuleRun.h"

namespace krel {

GitResult<int> CommitsOnlyOnBranches::count(const GitModule& gitModule, const QStringList& fullReferences)
{
    QStringList arguments{QStringLiteral("rev-list"), QStringLiteral("--count")};
    // `--exclude` acts on the next `--all` only, so it must come first. The second `--not` ends
    // the negation: `--exclude=refs/heads/a --not --all --not refs/heads/a` prints 3 if three
    // commits are on `a` alone.
    for (const QString& reference : fullReferences)
        arguments << "--exclude=" + reference;
    arguments << QStringLiteral("--not") << QStringLiteral("--all") << QStringLiteral("--not")
              << QStringLiteral("--end-of-options") << fullReferences;
    const auto response = runInModule(gitModule, arguments, {.silent = true});
    if (!response.ok())
        return response.error();
    bool ok = false;
    const int commits = response.value().stdoutText.trimmed().toInt(&ok);
    if (!ok)
        return ResultError(ResultError::Kind::generic, QStringLiteral("git rev-list gave no count"));
    return commits;
}

} // namespace krel
