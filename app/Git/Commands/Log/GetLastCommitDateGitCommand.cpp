/*
 * Has git log print one author time in Unix seconds and returns it as a UTC date.
 */
#include "Git/Commands/Log/GetLastCommitDateGitCommand.h"

#include "Git/Commands/ModuleRun.h"

#include <QTimeZone>

using namespace krel;

std::optional<QDateTime> GetLastCommitDateGitCommand::execute(const GitModule& gitModule)
{
    const auto response = runInModule(gitModule, {QStringLiteral("log"), QStringLiteral("--no-show-signature"),
                                                  QStringLiteral("-n"), QStringLiteral("1"),
                                                  QStringLiteral("--pretty=format:%at")});
    if (!response.ok())
        return std::nullopt;
    bool ok = false;
    const qint64 seconds = response.value().stdoutText.trimmed().toLongLong(&ok);
    // Empty output ends here too, since an empty string does not parse as a number; without the
    // check it would read as 1970.
    if (!ok)
        return std::nullopt;
    return QDateTime::fromSecsSinceEpoch(seconds, QTimeZone::utc());
}
