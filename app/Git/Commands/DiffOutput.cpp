#include "Git/Commands/DiffOutput.h"

krel::GitResult<QString> DiffOutput::text(const krel::GitResponse& response)
{
    if (response.ok())
        return response.value().stdoutText;
    const krel::ResultError& error = response.error();
    if (error.kind == krel::ResultError::Kind::gitUnknownError && error.exitStatus == 1 &&
        error.stderrText.trimmed().isEmpty())
        return error.stdoutText;
    return error;
}
