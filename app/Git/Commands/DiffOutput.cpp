#include "Git/Commands/DiffOutput.h"

namespace krel {

GitResult<QString> DiffOutput::text(const GitResponse& response)
{
    if (response.ok())
        return response.value().stdoutText;
    const ResultError& error = response.error();
    if (error.kind == ResultError::Kind::gitUnknownError && error.exitStatus == 1 &&
        (error.stderrText.trimmed().isEmpty() || !error.stdoutText.isEmpty()))
        return error.stdoutText;
    return error;
}

} // namespace krel
