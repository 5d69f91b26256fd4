/*
 * Asks git ls-files which files match a set of ignore-style patterns and returns the paths without
 * repeats.
 */
#include "Git/Commands/Lfs/GetFilesMatchingPatternsGitCommand.h"

#include "Git/Commands/ModuleRun.h"

#include <QSet>

using namespace krel;

QStringList GetFilesMatchingPatternsGitCommand::arguments(const QStringList& patterns)
{
    // "-i" turns the "--exclude" patterns into the selection: only matching files are listed. "-z"
    // ends paths with a zero byte and leaves them unquoted, so blanks and line breaks in names
    // survive the split in `execute`.
    QStringList arguments{QStringLiteral("ls-files"), QStringLiteral("-z"), QStringLiteral("-o"), QStringLiteral("-m"),
                          QStringLiteral("-c"), QStringLiteral("-i")};
    for (const QString& pattern : patterns)
        arguments << "--exclude=" + pattern;
    return arguments;
}

krel::GitResult<QStringList> GetFilesMatchingPatternsGitCommand::execute(const GitModule& gitModule,
                                                                         const QStringList& patterns,
                                                                         const std::shared_ptr<krel::JobMonitor>& monitor)
{
    // git refuses "-i" without a pattern, so this case is answered here.
    if (patterns.isEmpty())
        return QStringList();
    const auto response = runInModule(gitModule, arguments(patterns), {.monitor = monitor, .silent = true});
    if (!response.ok())
        return response.error();
    QStringList paths;
    // The set only answers whether a path was seen; the list keeps git's order.
    QSet<QString> seen;
    // A modified tracked file is listed twice (cached and modified).
    for (const QString& path : response.value().stdoutText.split(QChar(0), Qt::SkipEmptyParts)) {
        if (!seen.contains(path)) {
            seen.insert(path);
            paths << path;
        }
    }
    return paths;
}
