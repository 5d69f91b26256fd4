/*
 * Runs `git version` with the executable of the given installation and cuts the version text out
 * of the answer.
 */
#include "Git/Commands/GitVersion.h"

#include "Runs/GitRequest.h"
#include "platform/Log.h"

namespace krel::git::version {

GitResult<QString> read(const GitInstance& gitInstance)
{
    GitRequest request;
    request.path = gitInstance.executablePath();
    request.command = {QStringLiteral("version")};
    const auto response = request.run();
    if (!response.ok())
        return response.error();
    const QString& output = response.value().stdoutText;
    // "git version N (note)" splits into "git " and " N (note)"; without the word there is a
    // single piece, which is the parse error below.
    const QStringList pieces = output.split(QStringLiteral("version"));
    if (pieces.size() < 2) {
        const QString message = "Cannot parse git instance version: " + output;
        logError(message);
        return ResultError(ResultError::Kind::parseError, message);
    }
    return pieces[1].trimmed();
}

} // namespace krel::git::version
