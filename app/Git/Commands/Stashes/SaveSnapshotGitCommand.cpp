#include "Git/Commands/Stashes/SaveSnapshotGitCommand.h"

#include "Git/Commands/ModuleRun.h"
#include "Git/Commands/RepositoryStatus/GetChangedFilesGitCommand.h"
#include "Git/DateText.h"
#include "Git/GitModule.h"

namespace {

krel::GitResult<QStringList> untrackedFiles(const GitModule& gitModule)
{
    const auto status = runInModule(gitModule, {QStringLiteral("status"), QStringLiteral("--porcelain"),
                                                QStringLiteral("-z"), QStringLiteral("--untracked-files=all")});
    if (!status.ok())
        return status.error();
    const GetChangedFilesGitCommand parser;
    QStringList paths;
    for (const ChangedFile& file :
         parser.parseLines(GetChangedFilesGitCommand::records(status.value().stdoutText), {}).changedFiles)
        if (file.isNew() && !file.staged())
            paths << file.path();
    return paths;
}

krel::GitResult<std::monostate> stageFiles(const GitModule& gitModule, const QStringList& paths,
                                           const std::shared_ptr<krel::JobMonitor>& monitor)
{
    krel::GitRequest request;
    request.currentDir = gitModule.path();
    // A file named "*" is that file, not every file.
    request.command = QStringList{QStringLiteral("--literal-pathspecs"), QStringLiteral("add"),
                                  QStringLiteral("--pathspec-from-file=-"), QStringLiteral("--pathspec-file-nul")};
    QByteArray input;
    for (const QString& path : paths)
        input += path.toUtf8() + '\0';
    request.stdinData = input;
    const auto response = request.run({.monitor = monitor});
    if (!response.ok())
        return response.error();
    return std::monostate();
}

} // namespace

krel::GitResult<std::monostate> SaveSnapshotGitCommand::execute(const GitModule& gitModule,
                                                                const std::optional<QString>& message,
                                                                bool stageNewFiles, const QString& headName,
                                                                const std::shared_ptr<krel::JobMonitor>& monitor)
{
    if (stageNewFiles) {
        const auto files = untrackedFiles(gitModule);
        if (!files.ok())
            return files.error();
        if (!files.value().isEmpty()) {
            monitor->update(0, "Staging " + QString::number(files.value().size()) + " files…",
                            krel::JobMonitorState::inProgress);
            const auto staged = stageFiles(gitModule, files.value(), monitor);
            if (!staged.ok())
                return staged;
        }
    }
    monitor->update(0, QStringLiteral("Stashing…"), krel::JobMonitorState::inProgress);
    const QString text =
        message.value_or("Snapshot on '" + headName + "' " + mediumDateShortTime(QDateTime::currentDateTime()));
    const auto created =
        runInModule(gitModule, {QStringLiteral("stash"), QStringLiteral("create"), text}, {.monitor = monitor});
    if (!created.ok())
        return created.error();
    return runOperationInModule(gitModule,
                                {QStringLiteral("stash"), QStringLiteral("store"), QStringLiteral("--message"), text,
                                 created.value().stdoutText.trimmed()},
                                {.monitor = monitor});
}
