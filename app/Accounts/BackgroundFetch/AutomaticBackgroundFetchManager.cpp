/*
 * Fetches the remotes of the open repository tabs in three stages. A tick on the GUI thread
 * collects what each tab's preparation needs, a worker reads the remotes from the git
 * configuration and schedules one job per remote in the tab's queue, and a successful job posts
 * back to the GUI thread to refresh the document. The tab may close between the stages, so the
 * queue travels as a weak_ptr and the document as a QPointer, each tested before use.
 */
#include "Accounts/BackgroundFetch/AutomaticBackgroundFetchManager.h"

#include "Git/Commands/Remotes/Fetch.h"
#include "Git/Repository/GitConfig.h"
#include "Jobs/JobQueue.h"
#include "RepositoryTab/RefreshRepositoryCommand.h"
#include "RepositoryTab/RepositoryDocument.h"
#include "Sheets/Tabs/OpenTabs.h"
#include "Sheets/Tabs/SheetHost.h"
#include "platform/Log.h"
#include "platform/UserDefaults.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace krel {

namespace {

QString folderName(const GitModule& module)
{
    return QFileInfo(module.path()).fileName();
}

} // namespace

AutomaticBackgroundFetchManager::AutomaticBackgroundFetchManager(UserDefaults& userDefaults, QObject* parent)
    : QObject(parent), userDefaults_(userDefaults)
{
    // QTimer counts in milliseconds: 600 s become 600000.
    updateTimer_.setInterval(defaultUpdateInterval * 1000);
    connect(&updateTimer_, &QTimer::timeout, this, &AutomaticBackgroundFetchManager::updateTimerTick);
}

AutomaticBackgroundFetchManager::~AutomaticBackgroundFetchManager()
{
    // Waits for the preparations only; jobs they have already scheduled belong to the tabs'
    // queues.
    processingQueue_.waitForDone();
}

void AutomaticBackgroundFetchManager::start()
{
    updateTimer_.start();
}

void AutomaticBackgroundFetchManager::waitForPreparations()
{
    processingQueue_.waitForDone();
}

void AutomaticBackgroundFetchManager::updateTimerTick()
{
    // Read at each tick, so the switch takes effect without restarting the timer.
    if (!userDefaults_.value(PreferenceKey::fetchRemotesAutomatically))
        return;
    // Read here and passed on by value, so the workers don't touch the preferences.
    const bool fetchAllTags = userDefaults_.value(PreferenceKey::fetchAllTags);
    for (SheetHost* tab : OpenTabs::all()) {
        RepositoryDocument* document = tab->repositoryDocument();
        if (!document || !document->gitModule() || document->isFolderGone())
            continue;
        const GitModulePtr module = document->gitModule();
        logInfo("Automatically fetching '" + folderName(*module) + "'");
        std::weak_ptr<JobQueue> jobQueue = tab->jobQueue();
        QPointer<RepositoryDocument> weakDocument(document);
        processingQueue_.start([module, jobQueue, fetchAllTags, weakDocument] {
            fetchRemotes(module, jobQueue, fetchAllTags, weakDocument);
        });
    }
}

void AutomaticBackgroundFetchManager::fetchRemotes(const GitModulePtr& module, const std::weak_ptr<JobQueue>& jobQueue,
                                                   bool fetchAllTags, QPointer<RepositoryDocument> document)
{
    // A tab that has not looked since its folder went: git would fail there every time.
    if (module->isFolderGone())
        return;
    // A linked worktree keeps its remotes in the main repository's configuration.
    const auto config = GitConfig::read(QDir(module->mainGitDirectory()).filePath(QStringLiteral("config")));
    if (!config.ok()) {
        logError(config.error().description());
        return;
    }
    // Locked only once the remotes are about to be scheduled. If the queue is gone, nothing is
    // left to run the jobs; otherwise this reference holds it until the loop ends.
    const auto queue = jobQueue.lock();
    if (!queue)
        return;
    for (const Remote& remote : Remote::readRemotes(config.value()->sections(), {})) {
        if (remote.disableImplicitFetch())
            continue;
        const QString name = QStringLiteral("Fetch ") + remote.name();
        // The name identifies the job: while “Fetch origin” still runs, origin is left out this
        // time, but the tab's other remotes are fetched.
        if (queue->runningJob(name)) {
            logInfo("Skip fetch for " + remote.name() + " in " + folderName(*module) +
                    " because old request is still running");
            continue;
        }
        // The job runs after this loop has moved on, so its target gets a copy of the remote.
        auto target = git::remotes::FetchTarget::of(std::make_shared<const Remote>(remote));
        const QString remoteName = remote.name();
        queue->schedule(std::make_shared<Job>(name, jobFlags, [=](const std::shared_ptr<JobMonitor>& monitor) {
            // No prompt: a remote whose credentials are not stored fails instead of asking.
            const auto result = git::remotes::fetch(module, target, fetchAllTags, true, false, monitor);
            if (!result.ok()) {
                logError("Error during automatic fetch of '" + remoteName + "':\n" + result.error().description());
                return;
            }
            // Going through the application object runs the refresh on the GUI thread, where the
            // tabs and the document live. A failed fetch has returned above and refreshes nothing.
            QMetaObject::invokeMethod(QCoreApplication::instance(), [document] { refreshIfShown(document); });
        }));
    }
}

void AutomaticBackgroundFetchManager::refreshIfShown(const QPointer<RepositoryDocument>& document)
{
    SheetHost* shown = OpenTabs::active();
    if (!document || !shown || shown->repositoryDocument() != document)
        return;
    // A fetch can bring new revisions and move references, so both are marked before the refresh,
    // which keeps the user's selection.
    document->invalidatedSubdomains.insert(Subdomain{Subdomain::revisions, Subdomain::references});
    document->refresh(RefreshSelection::keep(), true);
}

} // namespace krel
