#include "Git/Commands/ModuleRun.h"

#include "Git/GitModule.h"

krel::GitResponse runInModule(const GitModule& gitModule, QStringList arguments, const krel::RunOptions& options)
{
    krel::GitRequest request;
    request.currentDir = gitModule.path();
    request.command = std::move(arguments);
    return request.run(options);
}

krel::GitResult<std::monostate> runOperationInModule(const GitModule& gitModule, QStringList arguments,
                                                     const krel::RunOptions& options)
{
    const auto response = runInModule(gitModule, std::move(arguments), options);
    if (!response.ok())
        return response.error();
    return std::monostate();
}

krel::GitResult<std::monostate> runWithPathsOnInput(const GitModule& gitModule, const QStringList& arguments,
                                                    const QStringList& paths, const krel::RunOptions& options)
{
    krel::GitRequest request;
    request.currentDir = gitModule.path();
    request.command = QStringList{QStringLiteral("--literal-pathspecs")}
                      << arguments << QStringLiteral("--pathspec-from-file=-") << QStringLiteral("--pathspec-file-nul");
    QByteArray input;
    for (const QString& path : paths)
        input += path.toUtf8() + '\0';
    request.stdinData = input;
    const auto response = request.run(options);
    if (!response.ok())
        return response.error();
    return std::monostate();
}
