/*
 * Runs "git lfs lock" or "git lfs unlock" over a list of paths in batches, each batch as its own
 * run. A failed batch does not stop the later ones: its output is gathered, and one result for the
 * whole list is chosen after the last batch. Paths refused because someone holds them decide it
 * first, then success, then the gathered text or, without text, the first failure of another kind.
 */
#include "Git/Commands/Lfs/LfsLockRuns.h"

#include "Git/Commands/ModuleRun.h"

#include <QRegularExpression>

using namespace krel;

using krel::ResultError;

namespace {

constexpr qsizetype batchSize = 4000;

} // namespace

krel::GitResult<std::monostate> runLfsLockCommand(const std::shared_ptr<const GitModule>& gitModule, bool lock,
                                                  const QStringList& paths,
                                                  const std::shared_ptr<krel::JobMonitor>& monitor, bool force)
{
    if (paths.isEmpty())
        return std::monostate();
    const QString verb = lock ? QStringLiteral("lock") : QStringLiteral("unlock");
    // Group 1 is the path: "art/a.png is locked by Ann" gives "art/a.png". The dot does not match
    // a line end, so each refused path in a longer text is a match of its own.
    static const QRegularExpression refusal(QStringLiteral("(.+)\\sis locked by\\s.+\\s?"));
    QString stdoutText, stderrText;
    QStringList refused;
    std::optional<ResultError> otherFailure;
    // 9000 paths make runs of 4000, 4000 and 1000, as mid() cuts the last batch to what is left.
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
                        krel::JobMonitorState::inProgress);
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
        if (!lock)
            for (auto it = refusal.globalMatch(error.stderrText); it.hasNext();)
                refused << it.next().captured(1);
    }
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
    // With both texts empty, otherFailure must be set, or the success branch above would have
    // returned; the dereference relies on that.
    if (stdoutText.isEmpty() && stderrText.isEmpty())
        return *otherFailure;
    return ResultError::gitUnknownError(stdoutText, stderrText);
}
