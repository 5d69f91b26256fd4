#include "Git/Commands/RepositoryStatus/Status.h"

#include "Git/Commands/ModuleRun.h"

using namespace krel;

namespace git::status {

QStringList arguments(std::optional<bool> hideUntrackedFiles, bool showIgnoredFiles)
{
    // Without the optional index lock, a refresh never makes the user's own git commands (or ours)
    // fail on "index.lock: File exists".
    QStringList arguments{QStringLiteral("--no-optional-locks"), QStringLiteral("status"), QStringLiteral("--porcelain"),
                          QStringLiteral("-z"),
                          hideUntrackedFiles.value_or(false) ? QStringLiteral("--untracked-files=no")
                                                             : QStringLiteral("--untracked-files=all")};
    if (showIgnoredFiles)
        arguments << QStringLiteral("--ignored");
    return arguments;
}

krel::GitResponse read(const GitModule& gitModule, std::optional<bool> hideUntrackedFiles, bool showIgnoredFiles,
                       const krel::RunOptions& options)
{
    return runInModule(gitModule, arguments(hideUntrackedFiles, showIgnoredFiles), options);
}

QStringList pathArguments(const QStringList& paths, bool showIgnoredFiles)
{
    QStringList arguments{QStringLiteral("--no-optional-locks"), QStringLiteral("status"),
                          QStringLiteral("--porcelain"),         QStringLiteral("--renames"),
                          QStringLiteral("--untracked-files=all"), QStringLiteral("-z")};
    if (showIgnoredFiles)
        arguments << QStringLiteral("--ignored");
    arguments << QStringLiteral("--") << paths;
    return arguments;
}

krel::GitResponse readPaths(const GitModule& gitModule, const QStringList& paths, bool showIgnoredFiles)
{
    return runInModule(gitModule, pathArguments(paths, showIgnoredFiles));
}

krel::GitResult<bool> hasTrackedChanges(const GitModule& gitModule)
{
    const auto response = runInModule(gitModule, {QStringLiteral("--no-optional-locks"), QStringLiteral("status"),
                                                  QStringLiteral("--porcelain"), QStringLiteral("--untracked-files=no"),
                                                  QStringLiteral("-z")},
                                      {.silent = true});
    if (!response.ok())
        return response.error();
    return !response.value().stdoutText.isEmpty();
}

} // namespace git::status
