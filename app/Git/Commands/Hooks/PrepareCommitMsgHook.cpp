/*
 * Finds the repository's prepare-commit-msg hook, tells whether it can run, and runs it to obtain
 * a commit message. Both the check and the run resolve the path anew, so a changed hooks directory
 * counts at the next call. The run hands the hook a temporary file, streams its output to the job
 * monitor and then reads the file back.
 */
#include "Git/Commands/Hooks/PrepareCommitMsgHook.h"

#include "Git/Commands/MessageFile.h"
#include "Git/Commands/Hooks/HooksDirectory.h"
#include "Git/Repository/GitModule.h"
#include "Runs/GitRequest.h"
#include "platform/UserDefaults.h"

#include <QDir>
#include <QFileInfo>

namespace krel {

namespace {

EnvPathMode hookPathMode()
{
    // The range is checked before the cast: a stored 3 gives brewAndParent instead of an unnamed
    // enum value.
    const int stored = UserDefaults::standard().value(PreferenceKey::envPathMode);
    if (stored >= 0 && stored <= 2)
        return static_cast<EnvPathMode>(stored);
    return EnvPathMode::brewAndParent;
}

GitResult<QString> hookPath(const GitModule& gitModule)
{
    const auto hooks = getHooksDirectory(gitModule.path());
    if (!hooks.ok())
        return hooks.error();
    return QDir(hooks.value()).filePath(QStringLiteral("prepare-commit-msg"));
}

} // namespace

bool hasPrepareCommitMsgHook(const GitModule& gitModule)
{
    const auto path = hookPath(gitModule);
    // A failed lookup counts as no hook; only the run reports the error itself.
    if (!path.ok())
        return false;
    const QFileInfo hook(path.value());
    return hook.isFile() && hook.isExecutable();
}

GitResult<QString> runPrepareCommitMsgHook(const GitModule& gitModule, const std::shared_ptr<JobMonitor>& monitor)
{
    const auto hook = hookPath(gitModule);
    if (!hook.ok())
        return hook.error();
    // The monitor is used without a null check, here and in the output callback, so callers must
    // pass one.
    monitor->update(100, QStringLiteral("running…"), JobMonitorState::inProgress);
    // An empty message file of our own for the hook to write, removed when the run is over.
    const MessageFile message{QString()};
    if (message.path().isEmpty())
        return ResultError(ResultError::Kind::generic, QStringLiteral("Cannot create the commit message file"));
    GitRequest request;
    request.path = hook.value();
    request.currentDir = gitModule.path();
    request.command = QStringList { message.path() };
    const auto toJobOutput = StreamOutput::filtered([&monitor](const QString& line) {
        appendOutputLine(line, *monitor);
        return true;
    });
    const auto response
        = request.run({ .monitor = monitor, .out = toJobOutput, .err = toJobOutput, .envPathMode = hookPathMode() });
    if (!response.ok())
        return response.error();
    // Read while `message` is still alive, because the file goes with it.
    const QString written = message.text();
    return written.isEmpty() ? response.value().stdoutText : written;
}

void appendOutputLine(const QString& text, JobMonitor& monitor)
{
    monitor.appendOutput(text + u'\n');
}

} // namespace krel
