#include "Git/Commands/DiffOutput.h"

namespace krel {

GitResult<QString> DiffOutput::text(const GitResponse& response)
{
    if (response.ok())
        return response.value().stdoutText;
    const ResultError& error = response.error();
    if (onlyDiffers(error, !error.stdoutText.isEmpty()))
        return error.stdoutText;
    return error;
}

bool DiffOutput::onlyDiffers(const ResultError& error, bool printed)
{
    return error.kind == ResultError::Kind::gitUnknownError && error.exitStatus == 1 &&
           (printed || error.stderrText.trimmed().isEmpty());
}

} // namespace krel
