/*
 * Asks one particular git executable for its version and returns the text after the word
 * "version".
 */
#include "Git/Commands/GetGitVersionGitCommand.h"

#include "Runs/GitRequest.h"
#include "platform/Log.h"

krel::GitResult<QString> GetGitVersionGitCommand::execute(const krel::GitInstance& gitInstance)
{
    krel::GitRequest request;
    request.path = gitInstance.executablePath();
    request.command = {QStringLiteral("version")};
    const auto response = request.run();
    if (!response.ok())
        return response.error();
    const QString& output = response.value().stdoutText;
    // "git version 2.40.1" splits into "git " and " 2.40.1", and trimming the second piece gives
    // "2.40.1".
    const QStringList pieces = output.split(QStringLiteral("version"));
    if (pieces.size() < 2) {
        const QString message = "Cannot parse git instance version: " + output;
        logError(message);
        return krel::ResultError(krel::ResultError::Kind::parseError, message);
    }
    return pieces[1].trimmed();
}
