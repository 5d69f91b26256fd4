/*
 * Turns one action into either an immediate effect or a job. For a script or program, execute()
 * expands the variables into a GitRequest on the calling thread, then schedules a job that calls
 * run() and posts the response back to the application's thread, where complete() shows sheets and
 * refreshes. The tab and the action may go away while the job runs, so complete() gets them only
 * as weak references and checks them first.
 */
#include "CustomCommands/CustomCommandExecution.h"

#include "CustomCommands/CustomCommandResultController.h"
#include "Jobs/Job.h"
#include "Jobs/JobQueue.h"
#include "RepositoryTab/RepositoryDocument.h"
#include "Runs/GitRequest.h"
#include "Runs/Output/ProcessOutputHandler.h"
#include "Sheets/Tabs/SheetHost.h"
#include "Sheets/Tabs/WeakSheetHost.h"
#include "platform/Log.h"
#include "platform/UserDefaults.h"

#include <QApplication>
#include <QDesktopServices>
#include <QUrl>

namespace krel {

namespace {

EnvPathMode customCommandPathMode()
{
    // The stored number is checked before the cast: 0 to 2 are taken as they are, and another
    // value, such as 3 or -1, falls back to brewAndParent.
    const int stored = UserDefaults::standard().value(PreferenceKey::envPathMode);
    return stored >= 0 && stored <= 2 ? static_cast<EnvPathMode>(stored) : EnvPathMode::brewAndParent;
}

// The run of a script or program action, or why it must not run.
GitResult<GitRequest> requestFor(const CustomCommandAction& action, const CustomCommandEnvironment& env)
{
    const QString directory = env.gitModule() ? env.gitModule()->path() : QString();
    if (action.kind == CustomCommandAction::Kind::sh) {
        // The expanded script is passed as the single argument after -c, along with the
        // environment entries it needs. An expansion error is returned in place of a request, so
        // nothing is launched.
        const auto script = env.expandScript(action.script);
        if (!script.error.isEmpty())
            return ResultError(ResultError::Kind::generic, script.error);
        return GitRequest{CustomCommandAction::bashPath, directory, {QStringLiteral("-c"), script.text},
                          script.environment, std::nullopt};
    }
    return GitRequest{env.expandVariables(action.path), directory, env.expandArguments(action.parameters), {},
                      std::nullopt};
}

GitResponse run(const GitRequest& request, const std::shared_ptr<JobMonitor>& monitor)
{
    // The handler collects the output while the process runs, so it must outlive request.run();
    // the texts are read from it only afterwards.
    ProcessOutputHandler handler(monitor);
    monitor->update(100, QStringLiteral("running…"), JobMonitorState::inProgress);
    RunOptions options = RunOptions::streamedTo(handler);
    options.envPathMode = customCommandPathMode();
    const auto response = request.run(options);
    if (response.ok())
        return GitOutput{handler.stdoutText(), handler.stderrText(), {}};
    // A canceled run, or an error without a failing exit status, keeps its own error. Otherwise
    // the error is rebuilt around what the process printed, with its exit status kept.
    if (response.error().kind == ResultError::Kind::canceled || response.error().exitStatus == 0)
        return response.error();
    ResultError error(ResultError::Kind::gitCallbackUnknownError, handler.fullOutput());
    error.exitStatus = response.error().exitStatus;
    return error;
}

void complete(const std::weak_ptr<const CustomCommandAction>& weakAction, const WeakSheetHost& target,
              const QString& jobName, const std::shared_ptr<JobMonitor>& monitor, const GitResponse& response)
{
    // If the action or the tab is gone, the run ends here with neither a sheet nor a refresh.
    const auto action = weakAction.lock();
    SheetHost* host = target.get();
    if (!action || !host)
        return;
    // A canceled run shows no sheet but still gets the refresh below, because it may have changed
    // the repository before it stopped.
    if (monitor->state() != JobMonitorState::canceled) {
        if (!response.ok()) {
            host->showErrorSheet(response.error());
        } else if (action->showOutput) {
            auto* sheet = new CustomCommandResultController(jobName, action->program(), response);
            sheet->showSheet(host->sheetParent());
        }
    }
    RepositoryDocument* document = host->repositoryDocument();
    document->invalidatedSubdomains = Subdomain(Subdomain::all);
    document->refresh(RefreshSelection::keep(), host->isCommitViewHidden());
}

} // namespace

std::shared_ptr<Job> CustomCommandExecution::execute(const CustomCommandActionPtr& action,
                                                     SheetHost& host, const CustomCommandEnvironment& env,
                                                     const QString& customCommandName)
{
    if (!action || !host.repositoryDocument())
        return nullptr;
    switch (action->kind) {
    case CustomCommandAction::Kind::cancel:
        return nullptr;
    case CustomCommandAction::Kind::url: {
        logInfo("Run url custom action for '" + customCommandName + "'");
        // Strict mode rejects malformed text instead of repairing it. Text such as "docs/page" is
        // still valid as a relative URL, so the scheme is tested as well.
        const QUrl url(env.expandVariables(action->urlText, true), QUrl::StrictMode);
        if (url.isValid() && !url.scheme().isEmpty())
            QDesktopServices::openUrl(url);
        return nullptr;
    }
    case CustomCommandAction::Kind::sh:
        logInfo("Run bash custom action for '" + customCommandName + "'");
        break;
    case CustomCommandAction::Kind::process:
        logInfo("Run process custom action for '" + customCommandName + "'");
        break;
    }
    const QString jobName = env.expandVariables(customCommandName);
    if (!host.jobQueue())
        return nullptr;
    // The request is complete before the job exists, so the job never touches env, which is only
    // borrowed for this call.
    const auto prepared = requestFor(*action, env);
    if (!prepared.ok()) {
        host.showErrorSheet(prepared.error());
        return nullptr;
    }
    const GitRequest request = prepared.value();
    const WeakSheetHost target(host);
    std::weak_ptr<const CustomCommandAction> weakAction = action;
    // The job's function holds the action itself, while the call it posts carries only the weak
    // pointer.
    auto job = std::make_shared<Job>(jobName, Job::foreground,
                                     [action, request, target, weakAction, jobName](const std::shared_ptr<JobMonitor>& monitor) {
                                         const GitResponse response = run(request, monitor);
                                         // Sheets and the document belong to the GUI thread, so
                                         // the result is queued to qApp's thread.
                                         QMetaObject::invokeMethod(
                                             qApp, [=] { complete(weakAction, target, jobName, monitor, response); },
                                             Qt::QueuedConnection);
                                     });
    host.jobQueue()->schedule(job);
    return job;
}

} // namespace krel
