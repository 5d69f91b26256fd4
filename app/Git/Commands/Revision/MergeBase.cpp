#include "Git/Commands/Revision/GetMergeBaseGitCommand.h"

#include "Git/Repository/GitModule.h"
#include "Runs/GitRequest.h"

using namespace krel;

krel::GitResult<Sha> GetMergeBaseGitCommand::execute(const GitModule& gitModule, const Sha& first, const Sha& second)
{
    krel::GitRequest request;
    request.currentDir = gitModule.path();
    request.command = QStringList { QStringLiteral("merge-base"), first.hexString(), second.hexString() };
    const auto response = request.run();
    if (!response.ok())
        return response.error();
    const QString text = response.value().stdoutText.trimmed();
    if (const auto sha = Sha::fromString(QStringView(text)))
        return *sha;
    return krel::ResultError(krel::ResultError::Kind::parseError, "Cannot parse sha in '" + text + "'");
}
