/*
 * Finds the message file of an operation in progress and cleans message text the way git does,
 * given a comment prefix that commentPrefix() asks git for.
 */
#include "Git/Repository/PreparedCommitMessage.h"

#include "Git/Repository/GitModule.h"
#include "Git/Repository/ModuleRun.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace krel {

namespace preparedmessage {

std::optional<QString> operationMessageFile(const QString& gitDirectory)
{
    for (const char* name : {"SQUASH_MSG", "MERGE_MSG"}) {
        const QString path = QDir(gitDirectory).filePath(QLatin1String(name));
        // The size of a missing file is 0, so this also tests that it exists.
        if (QFileInfo(path).size() > 0)
            return path;
    }
    return std::nullopt;
}

QString stripped(const QString& text, const QString& commentPrefix)
{
    QStringList kept;
    bool blankPending = false;
    for (const QString& line : text.split(u'\n')) {
        if (!commentPrefix.isEmpty() && line.startsWith(commentPrefix))
            continue;
        qsizetype end = line.size();
        while (end > 0 && line.at(end - 1).isSpace())
            --end;
        if (end == 0) {
            // A blank line is only noted here and written before the next kept line, which drops
            // blanks at both ends and folds runs: "\na \n\n\nb\n" becomes "a\n\nb\n".
            blankPending = !kept.isEmpty();
            continue;
        }
        if (blankPending)
            kept << QString();
        blankPending = false;
        kept << line.left(end);
    }
    return kept.isEmpty() ? QString() : kept.join(u'\n') + u'\n';
}

QString commentPrefix(const GitModule& gitModule)
{
    // Unset, git answers with status 1 and nothing said: no failure for the log.
    const auto response =
        runInModule(gitModule, {QStringLiteral("config"), QStringLiteral("core.commentChar")}, {.silent = true});
    // A failed run and an empty value both end as "#".
    const QString value = response.ok() ? response.value().stdoutText.trimmed() : QString();
    return value.isEmpty() || value == QLatin1String("auto") ? QStringLiteral("#") : value.left(1);
}

} // namespace preparedmessage

} // namespace krel
