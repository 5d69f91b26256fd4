#include "Git/Commands/WorkingDirectory/RemoveCachedFilesGitCommand.h"

#include "Git/GitModule.h"
#include "Models/GitRequest.h"

krel::GitResult<std::monostate> RemoveCachedFilesGitCommand::execute(const GitModule& gitModule,
                                                                     const QStringList& paths,
                                                                     const std::shared_ptr<krel::JobMonitor>& monitor)
{
    if (paths.isEmpty())
        return std::monostate();
    krel::GitRequest request;
    request.currentDir = gitModule.path();
    // A file named "*" is that file, not every file.
    request.command = QStringList{QStringLiteral("--literal-pathspecs"), QStringLiteral("rm"),
                                  QStringLiteral("--cached"), QStringLiteral("--pathspec-from-file=-"),
                                  QStringLiteral("--pathspec-file-nul")};
    QByteArray input;
    for (const QString& path : paths)
        input += path.toUtf8() + '\0';
    request.stdinData = input;
    const auto response = request.run({.monitor = monitor});
    if (!response.ok())
        return response.error();
    return std::monostate();
}
