#include "Commands/Reset/Bisect.h"

#include "Commands/CommandSupport.h"
#include "RepositoryTab/RepositoryDocument.h"
#include "Sheets/Tabs/SheetHost.h"

namespace krel::Bisect {

namespace {

constexpr Subdomain bisectStepChanges{Subdomain::head, Subdomain::references, Subdomain::workingCopy};

} // namespace

void execute(SheetHost& host, Action action)
{
    RepositoryDocument* document = host.repositoryDocument();
    if (!document || !document->gitModule())
        return;
    const auto& status = document->repositoryStatus();
    if (action == Action::start && status && status->repositoryState.as<RepositoryState::BisectInProgress>()) {
        // git would start over and drop every mark set so far.
        CommandSupport::explain(host, QStringLiteral("A bisect is already in progress. Abort it before starting a new one."));
        return;
    }
    CommandSupport::scheduleJob(
        host, "Bisect: " + word(action),
        [module = document->gitModule(), action,
         submodules = CommandSupport::submodulesToUpdate(host)](const std::shared_ptr<JobMonitor>& monitor) {
            const auto outcome = git::bisect::run(*module, action, monitor);
            // Starting checks nothing out: the submodules stay as they are.
            if (!outcome.ok() || action == Action::start)
                return outcome;
            // Aborting returns to where the bisect began, where a submodule never initialised
            // stays so: initialising it would write its URL into the config and clone it.
            auto toUpdate = submodules;
            toUpdate.initializedOnly = action == Action::reset;
            return CommandSupport::updateSubmodules(*module, toUpdate, monitor);
        },
        [](SheetHost* host, const CommandSupport::Outcome& outcome, const JobMonitor&) {
            if (!host)
                return;
            if (!outcome.ok())
                host->repositoryDocument()->showError(outcome.error());
            CommandSupport::refresh(*host, bisectStepChanges, RefreshSelection::keep(), true);
        });
}

QString word(Action action)
{
    switch (action) {
    case Action::start: return QStringLiteral("Start");
    case Action::skip: return QStringLiteral("Skip");
    case Action::reset: return QStringLiteral("Reset");
    case Action::good: return QStringLiteral("Good");
    case Action::bad: return QStringLiteral("Bad");
    }
    return {};
}

const std::vector<CommandDescriptor>& quickLaunchCommands()
{
    static const std::vector<CommandDescriptor> commands{
        {QStringLiteral("Bisect"), {}, [](const std::vector<std::any>&, SheetHost& host) {
             execute(host, Action::start);
         }}};
    return commands;
}

} // namespace krel::Bisect
