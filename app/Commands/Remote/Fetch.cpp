/*
 * Turns a request to fetch into a job, through the sheet or at once. Each route that fetches ends
 * in fetchJob(), which binds module, target and tag setting to the work. job() follows the stored
 * choice to fetch all remotes, while fetchRemote() and the rereading after a canceled push stay
 * with one remote. Callbacks that may run after the tab has closed hold the host weakly and give
 * up when it is gone.
 */
#include "Commands/Remote/Fetch.h"

#include "Commands/CommandSupport.h"
#include "Commands/Remote/FetchWindowController.h"
#include "Commands/Remote/PushJobResult.h"
#include "Commands/RemoteResolution.h"
#include "Git/Commands/Remotes/Fetch.h"
#include "RepositoryTab/RepositoryDocument.h"
#include "Sheets/Tabs/SheetHost.h"
#include "Sheets/Tabs/WeakSheetHost.h"
#include "platform/PreferenceKey.h"
#include "platform/UserDefaults.h"

#include <QTimer>

#include <array>
#include <atomic>

namespace krel::Fetch {

namespace {

void showFetchSheet(SheetHost& host, RemotePtr remote)
{
    CommandSupport::presentSheet(host, new FetchWindowController(host, std::move(remote)),
                                 CommandSupport::showError(host));
}

// `updated`, when given, receives the number of references the fetch changed.
CommandSupport::JobRequest fetchJob(const GitModulePtr& module, const git::remotes::FetchTarget& target,
                                    const QString& name, CommandSupport::JobCompletion completion,
                                    std::shared_ptr<std::atomic<int>> updated = nullptr)
{
    // The tag setting is read while the request is built, not when the job runs, so changing it in
    // between does not affect a job already waiting.
    return {
        name,
        [module, target, updated,
         tags = UserDefaults::standard().value(PreferenceKey::fetchAllTags)](
            const std::shared_ptr<JobMonitor>& monitor) -> CommandSupport::Outcome {
            const auto fetched = git::remotes::fetch(module, target, tags, false, false, monitor);
            if (!fetched.ok())
                return fetched.error();
            // The outcome carries only success or an error, so the count travels beside it in an
            // atomic shared by the work and the completion.
            if (updated)
                *updated = fetched.value();
            return std::monostate{};
        },
        std::move(completion), Job::foreground | Job::fetchesFromRemote};
}

// Returns null, and never calls the completion, when the tab has no document.
std::shared_ptr<Job> scheduleFetch(SheetHost& host, const git::remotes::FetchTarget& target, const QString& name,
                                   CommandSupport::JobCompletion completion,
                                   std::shared_ptr<std::atomic<int>> updated = nullptr)
{
    if (!host.repositoryDocument())
        return nullptr;
    return CommandSupport::scheduleJob(
        host, fetchJob(host.repositoryDocument()->gitModule(), target, name, std::move(completion), std::move(updated)));
}

void fetch(SheetHost& host, const RemotePtr& remote)
{
    if (host.repositoryDocument())
        CommandSupport::scheduleJob(host, job(host.repositoryDocument()->gitModule(), remote));
}

// Fetches once and lets the completion arrange the next round, so two rounds of one chain never
// overlap. The round is the index of the pause that follows: round 0 is followed by 5 seconds,
// round 3 by 40, and round 4 is past the end and fetches for the last time. That makes at most
// five fetches with 75 seconds of pauses.
void rereadAfterCanceledPush(SheetHost& host, const RemotePtr& remote, size_t round)
{
    // About a minute and a quarter in all, each pause twice the last: a server seldom holds a
    // push longer, and a read that finds nothing new costs little.
    static constexpr std::array pausesMs{5000, 10000, 20000, 40000};
    // Each round has its own counter starting at zero, so a value above zero means that this very
    // fetch changed something.
    auto updated = std::make_shared<std::atomic<int>>(0);
    scheduleFetch(
        host, git::remotes::FetchTarget::of(remote), "Fetch '" + remote->name() + "'",
        [remote, round, updated, finish = PushJobResult::fetchCompletion({})](
            SheetHost* shown, const CommandSupport::Outcome& outcome, const JobMonitor& monitor) {
            // The usual completion runs before the checks below, so the last round is finished
            // like the others even though nothing follows it.
            finish(shown, outcome, monitor);
            if (!shown || !shown->repositoryDocument() || !outcome.ok() || *updated > 0 || round >= pausesMs.size())
                return;
            // The document is the timer's context object, so the pending call is dropped if the
            // document is destroyed during the pause. The weak host covers the tab itself.
            QTimer::singleShot(pausesMs[round], shown->repositoryDocument(), [target = WeakSheetHost(*shown), remote, round] {
                if (SheetHost* host = target.get())
                    rereadAfterCanceledPush(*host, remote, round + 1);
            });
        },
        updated);
}

} // namespace

// Moves from the sheet, to the given remote, to a lookup of the configured remotes. The lookup
// answers through a callback, so the method may return before anything has been scheduled.
void execute(SheetHost& host, RemotePtr remote, bool direct)
{
    if (!host.repositoryDocument() || !host.repositoryDocument()->gitModule())
        return;
    if (!direct) {
        showFetchSheet(host, std::move(remote));
        return;
    }
    if (remote) {
        fetch(host, remote);
        return;
    }
    CommandSupport::runInOrder<std::vector<RemotePtr>>(
        [module = host.repositoryDocument()->gitModule()] { return configuredRemotes(*module); },
        [target = WeakSheetHost(host)](std::vector<RemotePtr> remotes) {
            SheetHost* host = target.get();
            if (!host)
                return;
            // With no remote to fetch from, even a direct fetch opens the sheet, where a remote
            // can be added.
            if (remotes.empty()) {
                showFetchSheet(*host, nullptr);
                return;
            }
            const RemotePtr origin = remoteNamed(remotes, QStringLiteral("origin"));
            fetch(*host, origin ? origin : remotes.front());
        });
}

// With the stored choice set to all remotes, the given remote is not looked at. Otherwise it must
// not be null, because its name goes into the title and the message.
CommandSupport::JobRequest job(const GitModulePtr& module, const RemotePtr& remote)
{
    if (!UserDefaults::standard().value(PreferenceKey::fetchSheetFetchAllRemotes))
        return fetchJob(module, git::remotes::FetchTarget::of(remote), "Fetch '" + remote->name() + "'",
                        PushJobResult::fetchCompletion("Fetched '" + remote->name() + "'"));
    return fetchJob(module, git::remotes::FetchTarget::all(), QStringLiteral("Fetch all remotes"),
                    PushJobResult::fetchCompletion(QStringLiteral("Fetched all remotes")));
}

// Ignores the stored choice to fetch all remotes, unlike job(). The remote must not be null.
std::shared_ptr<Job> fetchRemote(SheetHost& host, const RemotePtr& remote)
{
    return scheduleFetch(host, git::remotes::FetchTarget::of(remote), "Fetch '" + remote->name() + "'",
                         PushJobResult::fetchCompletion("Fetched '" + remote->name() + "'"));
}

void rereadAfterCanceledPush(SheetHost& host, const RemotePtr& remote)
{
    rereadAfterCanceledPush(host, remote, 0);
}

const std::vector<CommandDescriptor>& quickLaunchCommands()
{
    static const std::vector<CommandDescriptor> commands{
        {QStringLiteral("Fetch…"), {}, [](const std::vector<std::any>&, SheetHost& host) {
             execute(host, nullptr, false);
         }},
        {QStringLiteral("Fetch"), {}, [](const std::vector<std::any>&, SheetHost& host) {
             execute(host, nullptr, true);
         }}};
    return commands;
}

} // namespace krel::Fetch
