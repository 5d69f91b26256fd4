/*
 * Takes the given paths out of the index in a single git rm --cached run, passing the names on
 * standard input so that the length of a command line does not limit how many there can be.
 */
#include "Git/Commands/WorkingDirectory/RemoveCachedFilesGitCommand.h"

#include "Git/Commands/ModuleRun.h"

using namespace krel;

krel::GitResult<std::monostate> RemoveCachedFilesGitCommand::execute(const GitModule& gitModule,
                                                                     const QStringList& paths,
                                                                     const std::shared_ptr<krel::JobMonitor>& monitor)
{
    // git rm fails when it gets no pathspec, so an empty list returns success before git is
    // started.
    if (paths.isEmpty())
        return std::monostate();
    // A file named "*" is that file, not every file.
    const QStringList arguments{QStringLiteral("--literal-pathspecs"), QStringLiteral("rm"), QStringLiteral("--cached"),
                                QStringLiteral("--pathspec-from-file=-"), QStringLiteral("--pathspec-file-nul")};
    const auto response = runInModule(gitModule, arguments, nulSeparatedPaths(paths), {.monitor = monitor});
    if (!response.ok())
        return response.error();
    return std::monostate();
}
