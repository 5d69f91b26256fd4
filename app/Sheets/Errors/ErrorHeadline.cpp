#include "Sheets/Errors/ErrorHeadline.h"

#include "Git/Commands/Stashes/AutoStash.h"

#include <QStringList>

#include <algorithm>

namespace krel::ErrorHeadline {

namespace {

QStringList outputLines(const ResultError& error)
{
    QStringList lines;
    for (const QString& text : {error.stdoutText, error.stderrText, error.text, error.error})
        lines << text.split(u'\n');
    return lines;
}

// git's reason without its "fatal: " or "error: " prefix, first letter in capitals.
QString gitReason(const ResultError& error)
{
    for (const QString& line : outputLines(error)) {
        for (const QLatin1String prefix : {QLatin1String("fatal: "), QLatin1String("error: ")}) {
            if (!line.startsWith(prefix))
                continue;
            QString reason = line.mid(prefix.size()).trimmed();
            if (reason.isEmpty())
                continue;
            reason[0] = reason[0].toUpper();
            return reason;
        }
    }
    return {};
}

} // namespace

bool stoppedOnConflicts(const ResultError& error)
{
    if (error.kind == ResultError::Kind::canceled)
        return false;
    const QStringList lines = outputLines(error);
    return std::any_of(lines.cbegin(), lines.cend(),
                       [](const QString& line) { return line.startsWith(QLatin1String("CONFLICT (")); });
}

QString headline(const ResultError& error)
{
    using Kind = ResultError::Kind;
    if (stoppedOnConflicts(error))
        return QStringLiteral("Git stopped because some files have conflicts.");
    switch (error.kind) {
    case Kind::tagMismatch:
        return QStringLiteral("A tag on the remote differs from your tag of the same name.");
    case Kind::lfsFileIsLocked:
        return error.paths.size() < 2 ? QStringLiteral("The file is locked by someone else.")
                                      : QStringLiteral("The files are locked by someone else.");
    case Kind::gitCommitFailed:
        return QStringLiteral("The commit was not made.");
    case Kind::patchDoesNotApply:
        return QStringLiteral("The patch does not apply.");
    case Kind::gitUnknownError:
    case Kind::gitCallbackUnknownError: {
        const QString reason = gitReason(error);
        return reason.isEmpty() ? QStringLiteral("Git could not complete the operation.") : reason;
    }
    default:
        return {};
    }
}

QString nextStepsAfterConflicts(const ResultError& error)
{
    // Reapplying a stash is no operation git can undo: an abort only puts the conflicted files
    // back, on the branch now checked out.
    if (autostash::stoppedReapplying(error))
        return QStringLiteral("Nothing is lost: your changes are also kept in the stash. Resolve the conflicting files "
                              "(Resolve, in the bar at the top of the window) and go on working; or Abort, which puts "
                              "the conflicted files back as they are on the branch checked out now and leaves your "
                              "changes in the stash.");
    return QStringLiteral("Nothing is lost. Resolve the conflicting files (Resolve, in the bar at the top of the "
                          "window), then continue or commit; or abort to go back to where you started.");
}

} // namespace krel::ErrorHeadline
