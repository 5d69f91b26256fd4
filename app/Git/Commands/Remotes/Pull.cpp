/*
 * Pulls from one remote by running git, then translates what git printed into a job message and a
 * result. pull checks its operands, has readPullConfig look up the settings the caller left open
 * and lets pullArguments turn both into a command line. The output handler collects git's text
 * during the run and is read once the run has ended. Cancellation is looked at first, then
 * success, then the kinds of failure.
 */
#include "Git/Commands/Remotes/Pull.h"

#include "Git/Commands/Config/Config.h"
#include "Git/Commands/Remotes/RemoteRun.h"
#include "Git/Repository/ModuleRun.h"
#include "Runs/Output/GitLfsProgressHandler.h"

#include <QRegularExpression>

#include <optional>

namespace krel::git::remotes {

// The branch's own setting wins over pull.rebase as soon as it has a value, whatever that value
// is. With branch.main.rebase=false and pull.rebase=merges the second lookup is skipped and
// rebaseMerges stays false.
PullConfig readPullConfig(const GitModule& gitModule)
{
    PullConfig config;
    config.fastForwardOnly = config::readValue(gitModule, QStringLiteral("pull.ff")) == QLatin1String("only");
    std::optional<QString> rebase;
    // Fails on a detached HEAD, where there is no branch name to build a key from; only
    // pull.rebase is asked then.
    const auto branch = runInModule(
        gitModule, {QStringLiteral("symbolic-ref"), QStringLiteral("--quiet"), QStringLiteral("--short"), QStringLiteral("HEAD")},
        {.silent = true});
    if (branch.ok())
        rebase = config::readValue(gitModule, "branch." + branch.value().stdoutText.trimmed() + ".rebase");
    if (!rebase)
        rebase = config::readValue(gitModule, QStringLiteral("pull.rebase"));
    // An unset value compares unequal to both words. git accepts "m" as short for "merges".
    config.rebaseMerges = rebase == QLatin1String("merges") || rebase == QLatin1String("m");
    return config;
}

QStringList pullArguments(const Remote& remote, const RemoteBranch* branch, bool rebase, bool tags, bool autostash,
                          const PullConfig& config)
{
    // Any --rebase on git's command line, --rebase=false too, overrules both pull.rebase and
    // pull.ff=only: what the caller does not choose is passed on from the configuration.
    const QString mode = !rebase ? QStringLiteral("false") : config.rebaseMerges ? QStringLiteral("merges") : QStringLiteral("true");
    // A merging pull of origin's upstream under pull.ff=only becomes: pull --rebase=false
    // --ff-only --no-autostash origin --prune --progress. With rebase set and rebaseMerges true it
    // begins pull --rebase=merges, and --ff-only is left out.
    QStringList args{QStringLiteral("pull"), "--rebase=" + mode};
    if (!rebase && config.fastForwardOnly)
        args << QStringLiteral("--ff-only");
    args << (autostash ? QStringLiteral("--autostash") : QStringLiteral("--no-autostash"));
    args << remote.name();
    // Pruning belongs to a pull of the upstream, never to one of an explicit branch.
    args << (branch ? branch->shortName() : QStringLiteral("--prune"));
    if (tags)
        args << QStringLiteral("--tags");
    args << QStringLiteral("--progress");
    return args;
}

GitResult<std::monostate> pull(const std::shared_ptr<const GitModule>& gitModule,
                               const std::shared_ptr<const Remote>& remote, const RemoteBranch* branch, bool rebase,
                               bool tags, const std::shared_ptr<JobMonitor>& monitor, bool autostash)
{
    if (auto refused = remoterun::refuseUnpullable(remote->name()))
        return *refused;
    if (auto refused = remoterun::refuseOptionLike({branch ? branch->shortName() : QString()}))
        return *refused;
    // Has to live until the run is over, because git-lfs writes its progress to the file named in
    // GIT_LFS_PROGRESS.
    GitLfsProgressHandler lfsProgress(monitor); // stops following its file when it goes
    ProcessOutputHandler handler(monitor);
    monitor->update(0, QStringLiteral("pulling…"), JobMonitorState::inProgress);
    const auto response = remoterun::run(gitModule->path(), pullArguments(*remote, branch, rebase, tags, autostash,
                                                                           readPullConfig(*gitModule)),
                                         {{QStringLiteral("GIT_LFS_PROGRESS"), lfsProgress.tempProgressFile()}}, handler);
    // Asked before the response, so that a canceled pull is reported neither as a success nor as a
    // failure.
    if (monitor->isCanceled())
        return remoterun::canceled(response);
    if (response.ok()) {
        const QString output = monitor->output();
        if (QRegularExpression(QStringLiteral("^Already up to date.$"), QRegularExpression::MultilineOption)
                .match(output)
                .hasMatch())
            monitor->succeed(QStringLiteral("Already up to date"));
        else if (const auto tracking = remoterun::firstCapture(output, QStringLiteral(R"(^ = \[up to date\] +.+? +-> (.+)$)")))
            monitor->succeed("Pulled '" + *tracking + "'");
        return std::monostate{};
    }
    const QString stderrText = handler.stderrText();
    monitor->fail(remoterun::failureMessage(monitor->output(), QStringLiteral("Pull failed")));
    if (!remoterun::isExitFailure(response.error()))
        return response.error();
    const int status = response.error().exitStatus;
    const QString stdoutText = handler.stdoutText();
    // With these words git declines to move a tag that already exists locally. That case gets its
    // own error, which is handed the module and the remote.
    return remoterun::connectionErrorOr(response.error(), stderrText,
                                        stderrText.contains(QLatin1String("would clobber existing tag"))
                                            ? ResultError::tagMismatch(stdoutText, stderrText, gitModule, remote)
                                            : ResultError::gitUnknownError(stdoutText, stderrText, status));
}

} // namespace krel::git::remotes
