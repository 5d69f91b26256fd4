#include "Git/Commands/WorkingDirectory/ListFilesGitCommand.h"

#include "Git/Commands/ModuleRun.h"

krel::GitResult<QStringList> ListFilesGitCommand::execute(const GitModule& gitModule)
{
    // NUL-separated: git quotes names with tabs, quotes or line ends even without core.quotepath.
    const auto response = runInModule(gitModule, {QStringLiteral("-c"), QStringLiteral("core.quotepath=false"),
                                                  QStringLiteral("ls-files"), QStringLiteral("--cached"),
                                                  QStringLiteral("-z")},
                                      {.out = krel::StreamOutput::bytes()});
    if (!response.ok())
        return response.error();
    QStringList paths;
    for (const QByteArray& path : response.value().stdoutData.split('\0'))
        if (!path.isEmpty())
            paths.append(QString::fromUtf8(path));
    return paths;
}
