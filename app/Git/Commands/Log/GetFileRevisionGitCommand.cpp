/*
 * Lists a file's history with one git log run, waits for its whole output and lets
 * LogNameStatusReader turn that into revisions with their files.
 */
#include "Git/Commands/Log/GetFileRevisionGitCommand.h"

#include "Git/Commands/Log/LogNameStatusReader.h"
#include "Git/Commands/ModuleRun.h"

krel::GitResult<std::vector<RevisionWithFiles>> GetFileRevisionGitCommand::execute(
    const GitModule& gitModule, const std::vector<Submodule>& submodules, const QString& path,
    const std::optional<Sha>& sha)
{
    // "-c" is an option of git itself and must precede "log". The pretty format comes from the
    // reader, so that output and parser agree; "-z" ends names with NUL, which keeps unusual file
    // names intact.
    QStringList args{QStringLiteral("-c"),          QStringLiteral("core.quotepath=false"),
                     QStringLiteral("log"),         QStringLiteral("--no-show-signature"),
                     QStringLiteral("--name-status"), QStringLiteral("-z"),
                     QStringLiteral("--follow"),    LogNameStatusReader::prettyFormat()};
    if (sha)
        args << QStringLiteral("--end-of-options") << sha->hexString();
    args << QStringLiteral("--") << path;
    const auto response = runInModule(gitModule, std::move(args));
    if (!response.ok())
        return response.error();
    return LogNameStatusReader::readAll(response.value().stdoutText, submodules);
}
