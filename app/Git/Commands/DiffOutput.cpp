/*
 * Separates a diff run that found differences from one that failed, for text and for byte output.
 */
#include "Git/Commands/DiffOutput.h"

namespace krel {

namespace {

// With status 1, an empty standard error is enough; if there is a message, something must also
// have been printed on standard output.
bool reportsDifferences(const ResultError& error)
{
    return error.kind == ResultError::Kind::gitUnknownError && error.exitStatus == 1 &&
           (error.stderrText.trimmed().isEmpty() || !error.stdoutText.isEmpty());
}

} // namespace

GitResult<QString> DiffOutput::text(const GitResponse& response)
{
    if (response.ok())
        return response.value().stdoutText;
    if (reportsDifferences(response.error()))
        return response.error().stdoutText;
    return response.error();
}

GitResult<QByteArray> DiffOutput::bytes(const GitResponse& response)
{
    if (response.ok())
        return response.value().stdoutData;
    if (reportsDifferences(response.error()))
        return response.error().stdoutData;
    return response.error();
}

} // namespace krel
