/*
 * Runs git log over the parentless commits behind HEAD, reads their author times as Unix seconds
 * and turns the smallest into a UTC date.
 */
#include "Git/Commands/Log/GetFirstCommitDateGitCommand.h"

#include "Git/Commands/ModuleRun.h"

#include <QTimeZone>

using namespace krel;

std::optional<QDateTime> GetFirstCommitDateGitCommand::execute(const GitModule& gitModule)
{
    const auto response = runInModule(gitModule, {QStringLiteral("log"), QStringLiteral("--no-show-signature"),
                                                  QStringLiteral("--max-parents=0"), QStringLiteral("HEAD"),
                                                  QStringLiteral("--pretty=format:%at")});
    if (!response.ok())
        return std::nullopt;
    // A history with several roots (merged-in projects) began at its oldest one.
    std::optional<qint64> oldest;
    for (const QString& line : response.value().stdoutText.split(u'\n', Qt::SkipEmptyParts)) {
        bool ok = false;
        const qint64 seconds = line.toLongLong(&ok);
        // Text that is no number is skipped rather than failing the call. Roots dated 300, 100 and
        // 200 give 100, whatever order git prints them in.
        if (ok && (!oldest || seconds < *oldest))
            oldest = seconds;
    }
    if (!oldest)
        return std::nullopt;
    return QDateTime::fromSecsSinceEpoch(*oldest, QTimeZone::utc());
}
