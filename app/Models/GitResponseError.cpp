/*
 * Turns the failure of a git run into the ResultError shown to the user. The switch on the kind
 * decides which stored fields are read, and a processError goes through a second switch on the
 * nested kind. Neither switch has a default; the one kind that breaks out takes the final return.
 */
#include "Models/GitResponseError.h"

namespace krel {

namespace {

ResultError fromProcessError(const ProcessError& e)
{
    using K = ProcessError::Kind;
    switch (e.kind) {
    case K::btError:
        return ResultError(ResultError::Kind::btError, e.text);
    case K::generic:
        return ResultError(ResultError::Kind::generic, e.text);
    case K::launchPathIsNotExecutable:
        return ResultError(ResultError::Kind::launchPathIsNotExecutable, e.text);
    case K::workingDirectoryNotExists:
        return ResultError(ResultError::Kind::gitWorkingDirectoryNotExists, e.text);
    case K::unknownError:
        return ResultError::gitUnknownError(e.stdoutText, e.stderrText);
    case K::canceled:
        return ResultError(ResultError::Kind::canceled);
    case K::decodeError:
        break;
    }
    return ResultError(ResultError::Kind::gitDecodeError);
}

} // namespace

ResultError GitResponseError::toResultError() const
{
    switch (kind) {
    case Kind::errorExitCode:
        // A command is expected to handle its own exit codes, so one that gets this far is
        // reported as a bug: status 128 gives "Unhandled error exit code 128".
        return ResultError(ResultError::Kind::bug, "Unhandled error exit code " + QString::number(status));
    case Kind::processError:
        return fromProcessError(process);
    case Kind::workingDirectoryNotExists:
        return ResultError(ResultError::Kind::gitWorkingDirectoryNotExists, text);
    case Kind::unknownError:
        // Only the two output texts are passed on; the exit status is dropped.
        return ResultError::gitUnknownError(stdoutText, stderrText);
    case Kind::btError:
        return ResultError(ResultError::Kind::btError, text);
    case Kind::decodeError:
        return ResultError(ResultError::Kind::gitDecodeError);
    case Kind::agreeingToXCodeLicenseRequired:
        return ResultError(ResultError::Kind::gitAgreeingToXCodeLicenseRequired);
    case Kind::canceled:
        break;
    }
    return ResultError(ResultError::Kind::canceled);
}

} // namespace krel
