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

QString capitalised(QString text)
{
    if (!text.isEmpty())
        text[0] = text[0].toUpper();
    return text;
}

// git's reason without its "fatal: " or "error: " prefix (git-flow writes "Fatal: "), first
// letter in capitals; else the one line a companion such as git-lfs wrote, which has no prefix.
QString gitReason(const ResultError& error)
{
    for (const QString& line : outputLines(error)) {
        for (const QLatin1String prefix : {QLatin1String("fatal: "), QLatin1String("error: ")}) {
            if (!line.startsWith(prefix, Qt::CaseInsensitive))
                continue;
            const QString reason = line.mid(prefix.size()).trimmed();
            if (!reason.isEmpty())
                return capitalised(reason);
        }
    }
    const QString said = error.stderrText.trimmed();
    return said.contains(u'\n') ? QString() : capitalised(said);
}

// A transfer that broke off: git leads with curl's or its own technical line
// ("RPC failed; curl 18 …", "early EOF"), which says nothing to most readers.
bool connectionBrokeOff(const ResultError& error)
{
    const QStringList lines = outputLines(error);
    return std::any_of(lines.cbegin(), lines.cend(), [](const QString& line) {
        for (const char* sign : {"RPC failed; curl", "early EOF", "unexpected disconnect while reading",
                                 "the remote end hung up unexpectedly"})
            if (line.contains(QLatin1String(sign)))
                return true;
        return false;
    });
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
    // Every kind is named, so that a new one cannot reach the sheet without a headline. Those whose
    // text is one sentence of Krel's own have none: it leads by itself.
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
    case Kind::checkoutLocalChangesWouldBeOverwritten:
        return QStringLiteral("The checkout would overwrite local changes, so nothing was checked out.");
    case Kind::mergeLocalChangesWouldBeOverwritten:
        return QStringLiteral("The merge would overwrite local changes, so nothing was merged.");
    case Kind::connectionError:
        return QStringLiteral("The remote refused access or does not know the repository.");
    case Kind::repositoryIsLocked:
        return QStringLiteral("Another git process is working in this repository.");
    case Kind::gitDecodeError:
    case Kind::parseError:
        return QStringLiteral("Krel could not read git's answer.");
    case Kind::gitAgreeingToXCodeLicenseRequired:
        return QStringLiteral("Git runs only once its licence is agreed to.");
    case Kind::btError:
    case Kind::bug:
    case Kind::unknownException:
        return QStringLiteral("Krel could not complete the operation.");
    case Kind::gitUnknownError:
    case Kind::gitCallbackUnknownError: {
        if (connectionBrokeOff(error))
            return QStringLiteral("The connection to the remote broke off before the transfer finished.");
        const QString reason = gitReason(error);
        return reason.isEmpty() ? QStringLiteral("Git could not complete the operation.") : reason;
    }
    case Kind::generic:
    case Kind::gitWorkingDirectoryNotExists:
    case Kind::notARepository:
    case Kind::launchPathIsNotExecutable:
    case Kind::changesAreTooLarge:
    case Kind::notFound:
    case Kind::canceled:
    case Kind::noChanges:
    case Kind::unknown:
        return {};
    }
    return {};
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
