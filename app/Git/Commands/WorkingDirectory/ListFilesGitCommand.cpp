/*
 * Lists tracked paths from the index, or those that differ from HEAD, by one git run each. Both go
 * through listedPaths(), which splits the raw bytes at NUL before decoding, skips the empty piece
 * after the last NUL and returns git's error as it is.
 */
#include "Git/Commands/WorkingDirectory/ListFilesGitCommand.h"

#include "Git/Commands/ModuleRun.h"

using namespace krel;

namespace {

// NUL-separated: git quotes names with tabs, quotes or line ends even without core.quotepath.
krel::GitResult<QStringList> listedPaths(const GitModule& gitModule, const QStringList& arguments)
{
    const auto response = runInModule(gitModule, arguments, {.out = krel::StreamOutput::bytes()});
    if (!response.ok())
        return response.error();
    QStringList paths;
    for (const QByteArray& path : response.value().stdoutData.split('\0'))
        if (!path.isEmpty())
            paths.append(QString::fromUtf8(path));
    return paths;
}

} // namespace

krel::GitResult<QStringList> ListFilesGitCommand::execute(const GitModule& gitModule)
{
    return listedPaths(gitModule, {QStringLiteral("-c"), QStringLiteral("core.quotepath=false"), QStringLiteral("ls-files"),
                                   QStringLiteral("--cached"), QStringLiteral("-z")});
}

krel::GitResult<QStringList> ListFilesGitCommand::uncommitted(const GitModule& gitModule)
{
    // --no-renames reports both paths of a renamed file. The closing "--" marks HEAD as a
    // revision, even if a file has that name.
    return listedPaths(gitModule, {QStringLiteral("diff"), QStringLiteral("HEAD"), QStringLiteral("--name-only"),
                                   QStringLiteral("--no-renames"), QStringLiteral("-z"), QStringLiteral("--")});
}
