/*
 * Untracks the files a pattern matches, then appends the pattern to the top-level .gitignore, by
 * chaining the commands that list, remove and append. Only the last step decides the result.
 */
#include "Git/Commands/Repository/IgnoreFilesGitCommand.h"

#include "Git/Commands/Repository/AddGitignorePatternGitCommand.h"
#include "Git/Commands/Repository/ListIgnoredFiles.h"
#include "Git/Commands/WorkingDirectory/RemoveCachedFilesGitCommand.h"
#include "platform/Log.h"

using namespace krel;

krel::GitResult<std::monostate> IgnoreFilesGitCommand::execute(const GitModule& gitModule, const QString& pattern,
                                                               const std::shared_ptr<krel::JobMonitor>& monitor)
{
    // Blank lines dropped, but no blanks trimmed: an escaped trailing blank belongs to its pattern.
    const QStringList lines = pattern.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    const auto tracked = listIgnoredFiles(gitModule, lines, false);
    // With no tracked match there is nothing to take out of the index, and a failed listing is
    // treated the same way.
    if (tracked.ok() && !tracked.value().isEmpty()) {
        const auto removed = RemoveCachedFilesGitCommand::execute(gitModule, tracked.value(), monitor);
        if (!removed.ok())
            logError(QStringLiteral("Cannot untrack files: ") + removed.error().description());
    }
    return AddGitignorePatternGitCommand::execute(gitModule, pattern);
}

// Puts a backslash before each special character and each trailing blank, and leaves the rest
// alone: `log[1].txt` becomes `log\[1\].txt`.
QString IgnoreFilesGitCommand::escapedPattern(const QString& path)
{
    static const QString special = QStringLiteral("\\*?[]!#");
    // Trailing blanks count only when escaped.
    qsizetype trailingBlanks = path.size();
    // Stops at the last character that is not a blank, so blanks inside the name stay unescaped.
    while (trailingBlanks > 0 && path[trailingBlanks - 1] == u' ')
        --trailingBlanks;
    QString escaped;
    escaped.reserve(path.size() * 2);
    for (qsizetype i = 0; i < path.size(); ++i) {
        if (special.contains(path[i]) || i >= trailingBlanks)
            escaped += u'\\';
        escaped += path[i];
    }
    return escaped;
}
