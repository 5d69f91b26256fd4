#include "Git/Commands/Log/GetFirstCommitDateGitCommand.h"

#include "Git/Commands/ModuleRun.h"

#include <QTimeZone>

std::optional<QDateTime> GetFirstCommitDateGitCommand::execute(const GitModule& gitModule)
{
    const auto response = runInModule(gitModule, {QStringLiteral("log"), QStringLiteral("--no-show-signature"),
                                                  QStringLiteral("--max-parents=0"), QStringLiteral("HEAD"),
                                                  QStringLiteral("--pretty=format:%at")});
    if (!response.ok())
        return std::nullopt;
    std::optional<qint64> newest;
    for (const QString& line : response.value().stdoutText.split(u'\n', Qt::SkipEmptyParts)) {
        bool ok = false;
        const qint64 seconds = line.toLongLong(&ok);
        if (ok && (!newest || seconds > *newest))
            newest = seconds;
    }
    if (!newest)
        return std::nullopt;
    return QDateTime::fromSecsSinceEpoch(*newest, QTimeZone::utc());
}
