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

QByteArray nulSeparatedPaths(const QStringList& paths)
{
    return paths.join(QChar(u'\0')).toUtf8();
}
