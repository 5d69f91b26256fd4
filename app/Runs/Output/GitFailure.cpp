/*
 * Sorts a failed child's error output into a specific ResultError by searching it for fixed
 * phrases. The first match wins, and an error that matches none is returned unchanged.
 */
#include "Runs/Output/GitFailure.h"

namespace krel {

ResultError GitFailure::classify(const ResultError& error, const QString& streamedStderr)
{
    // Only a child's failure has error output to read.
    if (error.exitStatus == 0)
        return error;
    // Only gitUnknownError is read for its own text; for other kinds the caller has to pass in the
    // lines it collected.
    const QString& err = error.kind == ResultError::Kind::gitUnknownError ? error.stderrText : streamedStderr;
    if (const auto connection = ConnectionError::from(err))
        return ResultError::connection(connection, error.refusedToken);
    if (isLockedIndexLine(err))
        return ResultError(ResultError::Kind::repositoryIsLocked, err);
    if (err.contains(QLatin1String("would be overwritten by checkout")))
        return ResultError(ResultError::Kind::checkoutLocalChangesWouldBeOverwritten, err);
    if (err.contains(QLatin1String("would be overwritten by merge")))
        return ResultError(ResultError::Kind::mergeLocalChangesWouldBeOverwritten, err);
    if (err.contains(QLatin1String("patch does not apply")))
        return ResultError(ResultError::Kind::patchDoesNotApply, err);
    return error;
}

bool GitFailure::isLockedIndexLine(const QString& line)
{
    // The path between the two fixed parts varies, as in "fatal: Unable to create
    // '/r/.git/index.lock': File exists.", so each part is tested separately.
    return line.startsWith(QLatin1String("fatal: Unable to create")) &&
           line.contains(QLatin1String("index.lock': File exists."));
}

} // namespace krel
