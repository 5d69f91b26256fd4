/*
 * Updates submodules to the commits recorded by the superproject, either after an operation or for
 * a given choice. Both `execute` overloads reduce their input to a list of paths and pass it to
 * one local function, which runs a single streamed `git submodule update`. The initialisation
 * query stands apart and runs its own git command.
 */
#include "Git/Commands/Submodules/UpdateSubmodulesGitCommand.h"

#include "Git/Commands/ModuleRun.h"
#include "Git/Repository/GitModule.h"
#include "Runs/GitRequest.h"
#include "Runs/Output/ProcessOutputHandler.h"
#include "platform/Log.h"

#include <algorithm>

using namespace krel;

using krel::ResultError;

namespace {

krel::GitResult<std::monostate> update(const GitModule& gitModule, const QStringList& paths,
                                       const std::shared_ptr<krel::JobMonitor>& monitor)
{
    // Must return before git is started: without paths the command would apply to the whole set of
    // submodules.
    if (paths.isEmpty())
        return std::monostate();
    krel::ProcessOutputHandler handler(monitor);
    krel::GitRequest request;
    request.currentDir = gitModule.path();
    request.command = QStringList{QStringLiteral("submodule"), QStringLiteral("update"), QStringLiteral("--init"),
                                  QStringLiteral("--recursive"), QStringLiteral("--progress"), QStringLiteral("--")} +
                      paths;
    const auto response = request.run(krel::RunOptions::streamedTo(handler));
    // Tested before the response so that a canceled run is not shown as a git error. The monitor
    // is dereferenced here and must not be null.
    if (monitor->state() == krel::JobMonitorState::canceled)
        return ResultError(ResultError::Kind::canceled);
    if (!response.ok())
        return handler.failure(response.error());
    return std::monostate();
}

} // namespace

krel::GitResult<std::monostate> UpdateSubmodulesGitCommand::execute(const GitModule& gitModule,
                                                                    const SubmodulesToUpdate& submodules,
                                                                    const std::shared_ptr<krel::JobMonitor>& monitor)
{
    // Has to be the list as it stands after the operation; the earlier state comes in through
    // `submodules`.
    const auto listed = Submodule::load(gitModule.path() + QStringLiteral("/.gitmodules"));
    if (!listed.ok())
        return listed.error();
    const auto isListed = [&](const QString& path) {
        return std::ranges::any_of(listed.value(), [&](const Submodule& now) { return now.path == path; });
    };
    const auto wasKnown = [&](const QString& path) {
        return std::ranges::any_of(submodules.submodules, [&](const SubmoduleToUpdate& before) { return before.path == path; });
    };
    // If `a` (clean) and `b` (dirty) were active before, and `a`, `b` and an active `d` are listed
    // now, the result is `a`, `d`. `b` fails the first loop as dirty and the second as already
    // known, so its changes are left alone.
    QStringList paths;
    for (const SubmoduleToUpdate& before : submodules.submodules)
        if (!before.isDirty && before.isActive && isListed(before.path))
            paths << before.path;
    for (const Submodule& now : listed.value())
        if (now.isActive && !wasKnown(now.path))
            paths << now.path;
    return update(gitModule, paths, monitor);
}

krel::GitResult<std::monostate> UpdateSubmodulesGitCommand::execute(const GitModule& gitModule,
                                                                    const std::optional<std::vector<Submodule>>& paths,
                                                                    const std::shared_ptr<krel::JobMonitor>& monitor)
{
    QStringList chosen;
    // No value is treated like an empty choice, and both end in `update` without running git.
    for (const Submodule& submodule : paths.value_or(std::vector<Submodule>()))
        chosen << submodule.path;
    return update(gitModule, chosen, monitor);
}

bool UpdateSubmodulesGitCommand::isInitialized(const GitModule& gitModule, const QString& submodule)
{
    const auto response =
        runInModule(gitModule, {QStringLiteral("submodule"), QStringLiteral("status"), QStringLiteral("--"), submodule});
    if (!response.ok()) {
        logWarning("Cannot read the state of the submodule '" + submodule + "': " + response.error().description());
        return false;
    }
    // A leading `-` in the status line marks a submodule that is not initialised.
    return !response.value().stdoutText.startsWith(u'-');
}
