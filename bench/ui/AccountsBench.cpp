// Accounts: how long a notification pass over 10 accounts, each answered by a server that waits
// 2 s, holds the GUI thread (the longest gap between two turns of the event loop while the pass
// runs), and what one background-fetch tick over 50 repository tabs costs the GUI thread (the
// fetches themselves run on workers). git's own start-up is timed beside the tick. The pass
// stores tokens in the Secret Service: run it in a session with one (as scripts/run-tests does).

#include "Accounts/List/AccountManager.h"
#include "Accounts/BackgroundFetch/AutomaticBackgroundFetchManager.h"
#include "Accounts/Notifications/RemoteServiceNotificationManager.h"
#include "Git/Commands/Repository/Repository.h"
#include "Hosting/Authentication/PrivateAccessTokenAuthentication.h"
#include "Window/KrelWindowController.h"
#include "Window/MainWindow.h"
#include "Window/WindowManager.h"
#include "platform/UserDefaults.h"
#include "ui/BenchApplication.h"
#include "ui/BenchGit.h"
#include "ui/Hosting/RecordingServer.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

namespace {

using namespace krel;

// Both GUI benchmarks prepare accounts or tabs once and then time the part that occupies the GUI
// thread. The notification pass begins with refresh() and is followed to its end by turning the
// event loop while the manager is updating, as a 1 ms timer notes the gaps between turns. The
// fetch tick works on FiftyTabs, whose open() must succeed before its fetcher exists, and waits
// for the prepared work outside the measured time. The standard user defaults link that benchmark
// to the fetcher, so the preference is set for the loop and removed after it.
void BM_NotificationPassOfTenSlowAccounts(benchmark::State& state)
{
    benchApplication();
    test::RecordingServer server([](const test::RecordedRequest&) {
        // The body is an empty JSON list, so the pass measures waiting on ten replies and not the
        // handling of their content.
        test::CannedReply reply = test::CannedReply::json("[]");
        reply.delayMs = 2000;
        return reply;
    });
    AccountManager accounts(std::nullopt);
    for (int i = 0; i < 10; ++i) {
        const QString user = QStringLiteral("bench%1").arg(i);
        // The token is stored before its account is added, and the first failure ends the
        // benchmark before the timed loop.
        if (!PrivateAccessTokenAuthentication(server.url(), user, Secret(QStringLiteral("token"))).save()) {
            state.SkipWithError("no Secret Service to keep the tokens");
            return;
        }
        accounts.addOrReplace(Account::create(RemoteType::GitHubEnterprise, RestServiceAuthenticationType::accessToken,
                                              server.url(), std::nullopt, user, std::nullopt, true));
    }
    RemoteServiceNotificationManager manager(accounts);
    double longestStall = 0;
    for (auto _ : state) {
        QElapsedTimer sinceLastTurn;
        QTimer turns;
        // An idle loop still shows gaps of about 1 ms, the timer's own interval. A handler that
        // blocks for 40 ms delays the next tick, which then records roughly 40.
        turns.setInterval(1);
        QObject::connect(&turns, &QTimer::timeout, [&] {
            longestStall = std::max(longestStall, sinceLastTurn.nsecsElapsed() / 1e6);
            sinceLastTurn.restart();
        });
        // Started before refresh(), so that time spent blocking inside that call is part of the
        // first gap. The tick handler also needs a started clock to read.
        sinceLastTurn.start();
        turns.start();
        manager.refresh();
        while (manager.isUpdating())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        turns.stop();
    }
    state.counters["longest_gui_stall_ms"] = longestStall;
    for (const AccountPtr& account : accounts.accounts())
        accounts.logOut(*account);
}
BENCHMARK(BM_NotificationPassOfTenSlowAccounts)->Unit(benchmark::kMillisecond)->Iterations(1);

// Members are destroyed in reverse order, so the temporary directory is removed last, after the
// fetcher and the windows that work on it.
struct FiftyTabs {
    QTemporaryDir repository;
    WindowManager manager;
    std::unique_ptr<AutomaticBackgroundFetchManager> fetcher;

    // Builds the repository, then the tabs, then the fetcher, and returns false at the first step
    // that fails. The fetcher is then still null, so callers must check the result before using
    // it.
    bool open()
    {
        benchApplication();
        const QString path = repository.path();
        // The commands run in order and stop at the first failure. The remote is the repository's
        // own path, so a fetch from it needs no network.
        if (!runBenchGit(path, {"init", "-q"}) || !runBenchGit(path, {"commit", "-q", "--allow-empty", "-m", "first"}) ||
            !runBenchGit(path, {"remote", "add", "origin", path}) ||
            !runBenchGit(path, {"config", "remote.origin.disableImplicitFetch", "true"}))
            return false;
        const auto module = git::repository::open(path);
        if (!module.ok())
            return false;
        KrelWindowController* first = manager.openNewWindow();
        // Counting starts at 1 because the window opened above is the first tab, and 49 more make
        // 50.
        for (int t = 1; t < 50; ++t)
            manager.openNewTab(first);
        // The tabs all show the same opened module, so the tick meets fifty tabs but one
        // repository.
        for (KrelWindowController* tab : first->mainWindow()->tabWindows())
            tab->showRepository(module.value(), false);
        fetcher = std::make_unique<AutomaticBackgroundFetchManager>(UserDefaults::standard());
        return true;
    }
    ~FiftyTabs()
    {
        // Without this the fetcher would outlive the closing of the windows, since members are
        // destroyed only after the destructor's body. After a failed open() it is null and the
        // reset does nothing.
        fetcher.reset();
        manager.closeAllWindows();
    }
};

void BM_FetchTickOverFiftyTabs(benchmark::State& state)
{
    FiftyTabs tabs;
    if (!tabs.open()) {
        state.SkipWithError("cannot open the tabs");
        return;
    }
    // Set after the early return, so a failed open() leaves the stored preference untouched.
    UserDefaults::standard().set(PreferenceKey::fetchRemotesAutomatically, true);
    for (auto _ : state) {
        tabs.fetcher->updateTimerTick();
        state.PauseTiming();
        // Keeps the work started by one tick from running into the next one. The pause leaves this
        // wait out of the reported time.
        tabs.fetcher->waitForPreparations();
        state.ResumeTiming();
    }
    UserDefaults::standard().remove(PreferenceKey::fetchRemotesAutomatically);
}
BENCHMARK(BM_FetchTickOverFiftyTabs)->Unit(benchmark::kMillisecond);

void BM_GitStartForComparison(benchmark::State& state)
{
    QTemporaryDir repository;
    runBenchGit(repository.path(), {"init", "-q"});
    for (auto _ : state)
        runBenchGit(repository.path(), {"rev-parse", "--git-dir"});
}
BENCHMARK(BM_GitStartForComparison)->Unit(benchmark::kMillisecond);

} // namespace
