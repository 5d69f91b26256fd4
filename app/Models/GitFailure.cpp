/*
 * Maps a failed git run to the error to show: the text patterns are tried in order, the first
 * match wins, and without one the response's own conversion is used.
 */
#include "Models/GitFailure.h"
#include "Models/GitRequest.h"

namespace krel {

ResultError GitFailure::classify(const GitResponseError& error, const QString& stderrText)
{
    const bool collected = error.kind == GitResponseError::Kind::unknownError;
    // Only failures that come from git's exit code are worth searching; others, such as a cancel,
    // convert directly.
    if (!collected && error.kind != GitResponseError::Kind::errorExitCode)
        return error.toResultError();
    const QString err = collected ? error.stderrText : stderrText;
    if (const auto connection = ConnectionError::from(err))
        return ResultError::connection(connection);
    if (GitRequest::isLockedIndexLine(err))
        return ResultError(ResultError::Kind::repositoryIsLocked, err);
    if (err.contains(QLatin1String("would be overwritten by checkout")))
        return ResultError(ResultError::Kind::checkoutLocalChangesWouldBeOverwritten, err);
    if (err.contains(QLatin1String("would be overwritten by merge")))
        return ResultError(ResultError::Kind::mergeLocalChangesWouldBeOverwritten, err);
    if (err.contains(QLatin1String("patch does not apply")))
        return ResultError(ResultError::Kind::patchDoesNotApply, err);
    return error.toResultError();
}

} // namespace krel
