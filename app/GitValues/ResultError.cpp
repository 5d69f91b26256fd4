/*
 * Builds the application's error values and turns them into text. The factories start from a kind
 * and fill in the fields that belong to it, leaving the rest at their defaults; description()
 * later switches on the kind and reads back just what it needs for the message. Kinds without a
 * factory are made with the public constructor and its optional text.
 */
#include "GitValues/ResultError.h"

namespace krel {

namespace {

// A line feed goes between the two outputs only when both have text. If one is empty the other is
// returned unchanged, and two empty outputs give an empty string.
QString joined(const QString& out, const QString& err)
{
    if (!out.isEmpty() && !err.isEmpty())
        return out + '\n' + err;
    return out.isEmpty() ? err : out;
}

} // namespace

// The exit status is kept in its field but does not appear in description(), which shows the two
// outputs alone.
ResultError ResultError::gitUnknownError(QString stdoutText, QString stderrText, int exitStatus)
{
    ResultError e(Kind::gitUnknownError);
    e.stdoutText = std::move(stdoutText);
    e.stderrText = std::move(stderrText);
    e.exitStatus = exitStatus;
    return e;
}

// The kind is bug, so status 128 is described as "[Internal bug] Unhandled error exit code 128".
// Both output fields stay empty.
ResultError ResultError::exitCode(int exitStatus)
{
    ResultError e(Kind::bug, "Unhandled error exit code " + QString::number(exitStatus));
    e.exitStatus = exitStatus;
    return e;
}

// The error shares ownership of the module and the remote, so both stay alive as long as any copy
// of the error does.
ResultError ResultError::tagMismatch(QString stdoutText, QString stderrText,
                                     std::shared_ptr<const GitModule> gitModule, std::shared_ptr<const Remote> remote)
{
    ResultError e(Kind::tagMismatch);
    e.stdoutText = std::move(stdoutText);
    e.stderrText = std::move(stderrText);
    e.gitModule = std::move(gitModule);
    e.remote = std::move(remote);
    return e;
}

ResultError ResultError::lfsFileIsLocked(QString stdoutText, QString stderrText,
                                         std::shared_ptr<const GitModule> gitModule, QStringList paths)
{
    ResultError e(Kind::lfsFileIsLocked);
    e.stdoutText = std::move(stdoutText);
    e.stderrText = std::move(stderrText);
    e.gitModule = std::move(gitModule);
    e.paths = std::move(paths);
    return e;
}

// description() returns a fixed text for this kind, so the commit message, the two flags and the
// error text have to be read from the fields.
ResultError ResultError::gitCommitFailed(std::shared_ptr<const GitModule> gitModule, QString message, bool amend,
                                         bool commitAndPush, QString error)
{
    ResultError e(Kind::gitCommitFailed);
    e.gitModule = std::move(gitModule);
    e.message = std::move(message);
    e.amend = amend;
    e.commitAndPush = commitAndPush;
    e.error = std::move(error);
    return e;
}

ResultError ResultError::connection(std::shared_ptr<const ConnectionError> error,
                                    std::optional<TokenAccount> refusedToken)
{
    ResultError e(Kind::connectionError);
    e.connectionError = std::move(error);
    e.refusedToken = std::move(refusedToken);
    return e;
}

// The size is available only through the field; the description does not mention it.
ResultError ResultError::changesAreTooLarge(qint64 fileSize)
{
    ResultError e(Kind::changesAreTooLarge);
    e.fileSize = fileSize;
    return e;
}

ResultError ResultError::unknownException(QString errorDescription)
{
    return ResultError(Kind::unknownException, std::move(errorDescription));
}

QString ResultError::description() const
{
    // There is no default label, so compilers that warn about unhandled enumerators can point at a
    // kind added later. The return after the switch covers a value outside the enumeration.
    switch (kind) {
    case Kind::btError:
        return "[bt] " + text;
    case Kind::gitWorkingDirectoryNotExists:
        return "The folder '" + text + "' does not exist: it was deleted, moved or renamed.";
    case Kind::notARepository:
        return "'" + text + "' is not a Git repository";
    case Kind::gitUnknownError:
    case Kind::tagMismatch:
    case Kind::lfsFileIsLocked:
        return joined(stdoutText, stderrText);
    case Kind::gitCommitFailed:
        return QStringLiteral("[internal] git commit failed");
    case Kind::launchPathIsNotExecutable:
        return "Launch path is not executable: '" + text + "'";
    case Kind::connectionError:
        // A null connection error is tolerated and gives an empty description.
        return connectionError ? connectionError->errorString : QString();
    case Kind::changesAreTooLarge:
        return QStringLiteral("Changes are too large");
    case Kind::bug:
        return "[Internal bug] " + text;
    case Kind::unknownException:
        return "Unhandled error '" + text + "'";
    case Kind::gitDecodeError:
        return QStringLiteral("Cannot decode git output");
    case Kind::gitAgreeingToXCodeLicenseRequired:
        return QStringLiteral("Xcode license agreement required");
    case Kind::notFound:
        return QStringLiteral("[internal] Not found");
    case Kind::canceled:
        return QStringLiteral("[internal] Job is canceled");
    case Kind::noChanges:
        return QStringLiteral("[internal] No changes");
    case Kind::unknown:
        return QStringLiteral("Unknown error");
    case Kind::gitCallbackUnknownError:
    case Kind::checkoutLocalChangesWouldBeOverwritten:
    case Kind::mergeLocalChangesWouldBeOverwritten:
    case Kind::parseError:
    case Kind::repositoryIsLocked:
    case Kind::patchDoesNotApply:
    case Kind::generic:
        return text;
    }
    return text;
}

} // namespace krel
