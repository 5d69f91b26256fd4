#include "Git/Commands/Stashes/Stashes.h"

#include "Git/Commands/ModuleRun.h"

namespace git::stashes {

krel::GitResult<QStringList> ids(const GitModule& gitModule)
{
    const auto listed = runInModule(gitModule, {QStringLiteral("stash"), QStringLiteral("list"),
                                                QStringLiteral("--format=%H")},
                                    {.silent = true});
    if (!listed.ok())
        return listed.error();
    return listed.value().stdoutText.split(u'\n', Qt::SkipEmptyParts);
}

std::optional<QString> newestId(const GitModule& gitModule)
{
    const auto read = runInModule(gitModule, {QStringLiteral("rev-parse"), QStringLiteral("--verify"),
                                              QStringLiteral("--quiet"), QStringLiteral("refs/stash")},
                                  {.silent = true});
    if (!read.ok())
        return std::nullopt;
    return read.value().stdoutText.trimmed();
}

} // namespace git::stashes
