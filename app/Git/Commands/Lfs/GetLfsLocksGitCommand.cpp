/*
 * Runs "git lfs locks" and turns its lines into a map from path to owner, with parseLfsLock
 * reading one line at a time.
 */
#include "Git/Commands/Lfs/GetLfsLocksGitCommand.h"

#include "Git/Commands/ModuleRun.h"
#include "platform/Log.h"

using namespace krel;

krel::GitResult<QMap<QString, QString>> GetLfsLocksGitCommand::execute(const GitModule& gitModule,
                                                                       const std::shared_ptr<krel::JobMonitor>& monitor)
{
    const auto response =
        runInModule(gitModule, {QStringLiteral("lfs"), QStringLiteral("locks")}, {.monitor = monitor, .silent = true});
    if (!response.ok())
        return response.error();
    QMap<QString, QString> locks;
    // A line that cannot be parsed is logged and skipped, so the other locks are still returned.
    // The map sorts by path, and a repeated path keeps its last owner.
    for (const QString& line : response.value().stdoutText.split(u'\n', Qt::SkipEmptyParts))
        if (const auto lock = parseLfsLock(line))
            locks.insert(lock->path, lock->owner);
    return locks;
}

std::optional<GetLfsLocksGitCommand::LfsLock> GetLfsLocksGitCommand::parseLfsLock(const QString& line)
{
    const QStringList fields = line.split(u'\t');
    // "a.bin", "owner" and "ID:1" parted by tabs make three fields; the third is required but not
    // returned.
    if (fields.size() != 3) {
        logError("Cannot parse lfs lock in '" + line + "'");
        return std::nullopt;
    }
    // git-lfs pads the columns with blanks.
    return LfsLock{fields[0].trimmed(), fields[1].trimmed()};
}
