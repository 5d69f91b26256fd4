#include "Git/Commands/ModuleRun.h"

#include "Git/GitModule.h"

krel::GitResponse runInModule(const GitModule& gitModule, QStringList arguments, const krel::RunOptions& options)
{
    krel::GitRequest request;
    request.currentDir = gitModule.path();
    request.command = std::move(arguments);
    return request.run(options);
}

krel::GitResponse runInModule(const GitModule& gitModule, QStringList arguments, QByteArray input,
                              const krel::RunOptions& options)
{
    krel::GitRequest request;
    request.currentDir = gitModule.path();
    request.command = std::move(arguments);
    request.stdinData = std::move(input);
    return request.run(options);
}

krel::GitResult<std::monostate> runOperationInModule(const GitModule& gitModule, QStringList arguments,
                                                     const krel::RunOptions& options)
{
    return runOperationInModule(gitModule, std::move(arguments), QByteArray(), options);
}

krel::GitResult<std::monostate> runOperationInModule(const GitModule& gitModule, QStringList arguments, QByteArray input,
                                                     const krel::RunOptions& options)
{
    const auto response = runInModule(gitModule, std::move(arguments), std::move(input), options);
    if (!response.ok())
        return response.error();
    return std::monostate();
}

QByteArray nulSeparatedPaths(const QStringList& paths)
{
    return paths.join(QChar(u'\0')).toUtf8();
}

bool isUnknownRevision(const krel::ResultError& error)
{
    return error.kind == krel::ResultError::Kind::gitUnknownError &&
           error.stderrText.contains(QLatin1String("unknown revision or path not in the working tree."));
}
