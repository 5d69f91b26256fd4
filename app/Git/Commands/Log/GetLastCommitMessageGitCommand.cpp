/*
 * Reads the raw subject and body of one commit through git log and strips the whitespace around
 * them; a failed run and a blank message both come back empty.
 */
#include "Git/Commands/Log/GetLastCommitMessageGitCommand.h"

#include "Git/Commands/ModuleRun.h"

using namespace krel;

QString GetLastCommitMessageGitCommand::execute(const GitModule& gitModule)
{
    const auto response = runInModule(gitModule, {QStringLiteral("log"), QStringLiteral("--no-show-signature"),
                                                  QStringLiteral("-1"), QStringLiteral("--pretty=%B"),
                                                  QStringLiteral("--")});
    return response.ok() ? response.value().stdoutText.trimmed() : QString();
}
