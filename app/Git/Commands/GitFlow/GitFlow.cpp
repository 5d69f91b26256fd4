#include "Git/Commands/GitFlow/GitFlow.h"

#include "Git/Commands/GitFlow/GitFlowTagMessageFile.h"
#include "Git/Commands/ModuleRun.h"

#include <QFile>

using namespace krel;

namespace krel::git::flow {

krel::GitResult<std::monostate> start(const GitModule& gitModule, const QString& kind, const QString& name,
                                      const QString& startPoint, const std::shared_ptr<krel::JobMonitor>& monitor)
{
    return runOperationInModule(gitModule, {QStringLiteral("flow"), kind, QStringLiteral("start"), name, startPoint},
                                {.monitor = monitor});
}

krel::GitResult<std::monostate> finish(const GitModule& gitModule, const QString& kind, const QString& name,
                                       FinishOptions options, const std::optional<QString>& tagMessage,
                                       const std::shared_ptr<krel::JobMonitor>& monitor)
{
    QStringList arguments{QStringLiteral("flow"), kind, QStringLiteral("finish")};
    if (options.rebase)
        arguments.append(QStringLiteral("-r"));
    std::optional<QString> file;
    if (tagMessage) {
        file = createGitFlowTagMessageFile(*tagMessage);
        if (!file)
            return krel::ResultError::gitUnknownError(
                {}, QStringLiteral("Cannot create a message file to finish the release"));
        arguments += {QStringLiteral("-f"), *file};
    }
    if (options.keep)
        arguments.append(QStringLiteral("-k"));
    // git-flow's feature finish takes no "-m"; "--no-ff" is its own option for the same thing.
    if (options.noFastForward)
        arguments.append(QStringLiteral("--no-ff"));
    if (options.noBackMerge)
        arguments.append(QStringLiteral("-b"));
    arguments.append(name);
    const auto finished = runOperationInModule(gitModule, arguments, {.monitor = monitor});
    if (file)
        QFile::remove(*file);
    return finished;
}

} // namespace krel::git::flow
