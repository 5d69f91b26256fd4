/*
 * Builds one `git ls-files` call from the given patterns, then splits its output into paths and
 * removes repeats. The patterns passed in are the only ones that count, as the call does not ask
 * for the existing ignore files.
 */
#include "Git/Commands/Repository/ListIgnoredFiles.h"

#include "Git/Commands/ModuleRun.h"

#include <QSet>

using namespace krel;

krel::GitResult<QStringList> listIgnoredFiles(const GitModule& gitModule, const QStringList& patterns,
                                              bool includeUntracked)
{
    // NUL-separated, so that names with quotes or non-ASCII letters come back as they are.
    QStringList arguments{QStringLiteral("ls-files"), QStringLiteral("-z"), QStringLiteral("--modified"),
                          QStringLiteral("--cached"), QStringLiteral("--ignored")};
    if (includeUntracked)
        arguments << QStringLiteral("--others");
    for (const QString& pattern : patterns)
        arguments << QStringLiteral("--exclude=") + pattern;
    const auto listed = runInModuleInEnglish(gitModule, arguments, std::nullopt, {.silent = true});
    if (!listed.ok())
        return listed.error();
    const QStringList paths = listed.value().stdoutText.split(QChar(u'\0'), Qt::SkipEmptyParts);
    // Needed because a modified tracked file is printed twice, once for --cached and once for
    // --modified.
    return QSet<QString>(paths.begin(), paths.end()).values();
}
