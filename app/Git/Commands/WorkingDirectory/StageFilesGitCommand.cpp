/*
 * Stages the listed files with one git add run whose output drives the progress count. The paths
 * go to git on standard input and also to the handler, which ticks them off as git names them.
 */
#include "Git/Commands/WorkingDirectory/StageFilesGitCommand.h"

#include "Git/Commands/IndexLockRetry.h"
#include "Git/Commands/ModuleRun.h"
#include "Git/Commands/WorkingDirectory/StageProcessOutputHandler.h"

using namespace krel;

krel::GitResult<std::monostate> StageFilesGitCommand::execute(const GitModule& gitModule,
                                                              const std::vector<ChangedFile>& files,
                                                              const std::shared_ptr<krel::JobMonitor>& monitor)
{
    if (files.empty())
        return std::monostate();
    QStringList paths;
    paths.reserve(qsizetype(files.size()));
    for (const ChangedFile& file : files)
        paths << file.path();
    // Must outlive the run: the options are built on its output and the lambda below holds a
    // reference to it.
    StageProcessOutputHandler handler(monitor, paths);
    auto options = IndexLockRetry::options(handler.output());
    // Set after options() so that standard output passes through the counting handler. The count
    // relies on --verbose, which makes git print a line for each file.
    options.out = krel::StreamOutput::lines([&handler](const QString& line) { handler.handleStdout(line); });
    // A file named "*" is that file, not every file.
    const QStringList arguments{QStringLiteral("--literal-pathspecs"), QStringLiteral("add"), QStringLiteral("--force"),
                                QStringLiteral("--verbose"), QStringLiteral("--pathspec-from-file=-"),
                                QStringLiteral("--pathspec-file-nul"), QStringLiteral("--")};
    const auto response = runInModule(gitModule, arguments, nulSeparatedPaths(paths), options);
    return IndexLockRetry::finish(response, handler.output(), QStringLiteral("stage failed"), QStringLiteral("staged"));
}
