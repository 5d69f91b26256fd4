/*
 * Lists LFS locks and sets or releases them by running git lfs. Listing turns output lines into
 * path and owner through parseLock and leaves out the lines it cannot read. Locking and unlocking
 * share runLockCommand, which works through the paths in batches, goes on after a failed one and
 * settles on a single result at the end.
 */
#include "Git/Commands/Lfs/LfsLocks.h"

#include "Git/Repository/ModuleRun.h"
#include "platform/Log.h"

#include <QRegularExpression>

namespace krel::git::lfs {

namespace {

constexpr qsizetype batchSize = 4000;

// An empty list succeeds without a git run and without touching the monitor. Otherwise the monitor
// is marked succeeded or failed once, after the last batch, so a failure can still mean that other
// batches took effect.
GitResult<std::monostate> runLockCommand(const std::shared_ptr<const GitModule>& gitModule, bool lock,
                                         const QStringList& paths, const std::shared_ptr<JobMonitor>& monitor,
                                         bool force)
{
    if (paths.isEmpty())
        return std::monostate();
    const QString verb = lock ? QStringLiteral("lock") : QStringLiteral("unlock");
    // Captures the path in front of " is locked by ": the line "b.psd is locked by Eve" adds
    // "b.psd" to the refused paths.
    static const QRegularExpression refusal(QStringLiteral("(.+)\\sis locked by\\s.+\\s?"));
    QString stdoutText, stderrText;
    QStringList refused;
    std::optional<ResultError> otherFailure;
    for (qsizetype start = 0; start < paths.size(); start += batchSize) {
        const QStringList batch = paths.mid(start, batchSize);
        QStringList arguments{QStringLiteral("lfs"), verb};
        if (force)
            arguments << QStringLiteral("--force");
        // Tracked file names may start with "-".
        arguments << QStringLiteral("--") << batch;
        monitor->update(0,
                        paths.size() == 1 ? verb + "ing '" + paths.first() + "'"
                                          : verb + "ing " + QString::number(batch.size()) + " files",
                        JobMonitorState::inProgress);
        const auto response = runInModule(*gitModule, arguments, {.monitor = monitor});
        if (response.ok())
            continue;
        const ResultError& error = response.error();
        if (error.kind != ResultError::Kind::gitUnknownError) {
            // git did not run (or was stopped): no text to collect, but no success either.
            if (!otherFailure)
                otherFailure = error;
            continue;
        }
        stdoutText += error.stdoutText;
        stderrText += error.stderrText;
        // Only an unlock gathers refusals; a lock that meets a held path ends as gitUnknownError
        // with git's text.
        if (!lock)
            for (auto it = refusal.globalMatch(error.stderrText); it.hasNext();)
                refused << it.next().captured(1);
    }
    // Refusals outrank other failures, so the caller learns which paths an unlock with force would
    // concern.
    if (!refused.isEmpty()) {
        monitor->fail(QStringLiteral("LFS unlock failed"));
        return ResultError::lfsFileIsLocked(stdoutText, stderrText, gitModule, refused);
    }
    if (stdoutText.isEmpty() && stderrText.isEmpty() && !otherFailure) {
        monitor->succeed(paths.size() == 1 ? verb + "ed '" + paths.first() + "'"
                                           : verb + "ed " + QString::number(paths.size()));
        return std::monostate();
    }
    monitor->fail(lock ? QStringLiteral("LFS lock failed") : QStringLiteral("LFS unlock failed"));
    // No text and no success means otherFailure holds a value: the condition above failed on that
    // part alone.
    if (stdoutText.isEmpty() && stderrText.isEmpty())
        return *otherFailure;
    return ResultError::gitUnknownError(stdoutText, stderrText);
}

} // namespace

GitResult<QMap<QString, QString>> locks(const GitModule& gitModule, const std::shared_ptr<JobMonitor>& monitor)
{
    const auto response =
        runInModule(gitModule, {QStringLiteral("lfs"), QStringLiteral("locks")}, {.monitor = monitor, .silent = true});
    if (!response.ok())
        return response.error();
    QMap<QString, QString> owners;
    // SkipEmptyParts drops the empty piece after the last newline, which parseLock would log as
    // unreadable. A path listed twice keeps its last owner.
    for (const QString& line : response.value().stdoutText.split(u'\n', Qt::SkipEmptyParts))
        if (const auto parsed = parseLock(line))
            owners.insert(parsed->path, parsed->owner);
    return owners;
}

std::optional<Lock> parseLock(const QString& line)
{
    // "a.bin  \tAnn\tID:7" gives path "a.bin" and owner "Ann"; the id is dropped. A path with a
    // tab in it makes four fields and is turned down.
    const QStringList fields = line.split(u'\t');
    if (fields.size() != 3) {
        logError("Cannot parse lfs lock in '" + line + "'");
        return std::nullopt;
    }
    // git-lfs pads the columns with blanks.
    return Lock{fields[0].trimmed(), fields[1].trimmed()};
}

GitResult<std::monostate> lock(const std::shared_ptr<const GitModule>& gitModule, const QStringList& paths,
                               const std::shared_ptr<JobMonitor>& monitor)
{
    return runLockCommand(gitModule, true, paths, monitor, false);
}

GitResult<std::monostate> unlock(const std::shared_ptr<const GitModule>& gitModule, const QStringList& paths,
                                 const std::shared_ptr<JobMonitor>& monitor, bool force)
{
    return runLockCommand(gitModule, false, paths, monitor, force);
}

} // namespace krel::git::lfs
