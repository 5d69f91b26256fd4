#include "Git/Commands/RepositoryStatus/Status.h"

#include "Git/Commands/RepositoryStatus/GetChangedFilesGitCommand.h"
#include "Git/Repository/ModuleRun.h"

#include <QSet>

namespace krel::git::status {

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

GitResponse read(const GitModule& gitModule, std::optional<bool> hideUntrackedFiles, bool showIgnoredFiles,
                 const RunOptions& options)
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

GitResponse readPaths(const GitModule& gitModule, const QStringList& paths, bool showIgnoredFiles)
{
    return runInModule(gitModule, pathArguments(paths, showIgnoredFiles));
}

GitResult<bool> hasTrackedChanges(const GitModule& gitModule)
{
    const auto response = runInModule(gitModule, {QStringLiteral("--no-optional-locks"), QStringLiteral("status"),
                                                  QStringLiteral("--porcelain"), QStringLiteral("--untracked-files=no"),
                                                  QStringLiteral("-z")},
                                      {.silent = true});
    if (!response.ok())
        return response.error();
    return !response.value().stdoutText.isEmpty();
}

std::optional<int> uncommittedFilesCount(const GitModule& gitModule)
{
    const auto response = runInModule(gitModule, {QStringLiteral("status"), QStringLiteral("--porcelain"),
                                                  QStringLiteral("-uno"), QStringLiteral("-z")},
                                      {.out = StreamOutput::bytes()});
    if (!response.ok())
        return std::nullopt;
    // A rename or copy record carries its source path as one more NUL-ended field: one file.
    const QByteArray& data = response.value().stdoutData;
    int count = 0;
    qsizetype position = 0;
    while (position < data.size()) {
        const qsizetype end = data.indexOf('\0', position);
        if (end < 0)
            break;
        const QByteArrayView record(data.constData() + position, end - position);
        position = end + 1;
        if (record.size() < 3)
            continue;
        ++count;
        if (record[0] == 'R' || record[0] == 'C' || record[1] == 'R' || record[1] == 'C') {
            const qsizetype sourceEnd = data.indexOf('\0', position);
            position = sourceEnd < 0 ? data.size() : sourceEnd + 1;
        }
    }
    return count;
}

GitResult<QStringList> uncommittedPaths(const GitModule& gitModule, const QString& folder)
{
    QStringList arguments;
    // "-C" takes the folder as its value, whatever it starts with.
    if (!folder.isEmpty())
        arguments << QStringLiteral("-C") << folder;
    arguments << QStringLiteral("status") << QStringLiteral("--porcelain") << QStringLiteral("-z")
              << QStringLiteral("--untracked-files=all");
    const auto response = runInModule(gitModule, arguments);
    if (!response.ok())
        return response.error();
    const auto parsed = GetChangedFilesGitCommand().parseLines(
        GetChangedFilesGitCommand::records(response.value().stdoutText), {});
    // A file with staged and unstaged changes is one path.
    QStringList paths;
    QSet<QString> seen;
    for (const ChangedFile& file : parsed.changedFiles)
        if (!seen.contains(file.path())) {
            seen.insert(file.path());
            paths.append(file.path());
        }
    return paths;
}

} // namespace krel::git::status
