/*
 * Adds ignore patterns to the top-level .gitignore and takes the tracked files they match out of
 * the index. `ignore` finds those files with `ignoredFiles`, has them untracked, then calls
 * `addIgnorePattern`. The untracking matters because an ignore pattern has no effect on a file
 * that is already in the index. `escapedIgnorePattern` stands apart: it makes a literal pattern
 * out of a path.
 */
#include "Git/Commands/Repository/Repository.h"

#include "Git/Commands/WorkingDirectory/WorkingDirectory.h"
#include "Git/Repository/ModuleRun.h"
#include "platform/AtomicFile.h"
#include "platform/Log.h"

#include <QDir>
#include <QFile>
#include <QSet>

namespace krel::git::repository {

GitResult<std::monostate> ignore(const GitModule& gitModule, const QString& pattern,
                                 const std::shared_ptr<JobMonitor>& monitor)
{
    // Blank lines dropped, but no blanks trimmed: an escaped trailing blank belongs to its pattern.
    const QStringList lines = pattern.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    const auto tracked = ignoredFiles(gitModule, lines, false);
    // Neither a failed listing nor a failed removal stops the pattern from being added, so the
    // result tells only whether .gitignore was updated.
    if (tracked.ok() && !tracked.value().isEmpty()) {
        const auto removed = git::workingDirectory::removeFromIndex(gitModule, tracked.value(), monitor);
        if (!removed.ok())
            logError(QStringLiteral("Cannot untrack files: ") + removed.error().description());
    }
    return addIgnorePattern(gitModule, pattern);
}

// Makes a pattern that stands for one path from the top of the work tree: `notes[1].txt` becomes
// `/notes\[1\].txt`, while `docs/a.txt` stays as it is because its slash already anchors it.
QString escapedIgnorePattern(const QString& path)
{
    static const QString special = QStringLiteral("\\*?[]!#");
    // Trailing blanks count only when escaped.
    qsizetype trailingBlanks = path.size();
    // Ends at the index where the trailing run of blanks starts: 3 for `a b `, so the blank at 1
    // stays bare and the one at 3 gets a backslash.
    while (trailingBlanks > 0 && path[trailingBlanks - 1] == u' ')
        --trailingBlanks;
    QString escaped;
    // Room for the longest result: a backslash before each character and the leading slash.
    escaped.reserve(path.size() * 2 + 1);
    // A pattern without a slash would match the name in every folder below as well.
    if (!path.contains(u'/'))
        escaped += u'/';
    for (qsizetype i = 0; i < path.size(); ++i) {
        if (special.contains(path[i]) || i >= trailingBlanks)
            escaped += u'\\';
        escaped += path[i];
    }
    return escaped;
}

GitResult<std::monostate> addIgnorePattern(const GitModule& gitModule, const QString& pattern)
{
    const QString location = QDir(gitModule.workTree()).filePath(QStringLiteral(".gitignore"));
    // Kept as bytes, so lines in another encoding come through unchanged.
    QByteArray text;
    QFile existing(location);
    if (existing.exists()) {
        if (!existing.open(QIODevice::ReadOnly)) {
            logError("Cannot read '" + location + "': " + existing.errorString());
            return ResultError::unknownException(existing.errorString());
        }
        text = existing.readAll();
        existing.close();
    }
    // Ends an unterminated last line, which the new pattern would otherwise extend.
    if (!text.isEmpty() && !text.endsWith('\n'))
        text += '\n';
    text += pattern.toUtf8() + '\n';

    QString error;
    if (!writeFileAtomically(location, text, &error)) {
        logError("Cannot write '" + location + "': " + error);
        return ResultError::unknownException(error);
    }
    return std::monostate();
}

GitResult<QStringList> ignoredFiles(const GitModule& gitModule, const QStringList& patterns, bool includeUntracked)
{
    // NUL-separated, so that names with quotes or non-ASCII letters come back as they are.
    QStringList arguments{QStringLiteral("ls-files"), QStringLiteral("-z"), QStringLiteral("--modified"),
                          QStringLiteral("--cached"), QStringLiteral("--ignored")};
    if (includeUntracked)
        arguments << QStringLiteral("--others");
    // Only these patterns decide what is listed; the call does not ask git to read the existing
    // ignore files.
    for (const QString& pattern : patterns)
        arguments << QStringLiteral("--exclude=") + pattern;
    const auto listed = runInModule(gitModule, arguments, {.silent = true});
    if (!listed.ok())
        return listed.error();
    const QStringList paths = listed.value().stdoutText.split(QChar(u'\0'), Qt::SkipEmptyParts);
    // A modified tracked file is listed under both --cached and --modified. The set keeps one of
    // them, at the price of git's order.
    return QSet<QString>(paths.begin(), paths.end()).values();
}

} // namespace krel::git::repository
