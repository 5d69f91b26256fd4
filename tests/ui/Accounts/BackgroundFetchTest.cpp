/*
 * Runs the background fetcher by hand against real git repositories and checks which remotes it
 * fetched, what it logged and which tabs reloaded. SetUp() leaves both origins one commit ahead of
 * the local tracking branches, so a fetch shows as a moved origin/main. A test calls
 * updateTimerTick(), then waitForPreparations(), then polls fetchesDone(); only after that are
 * refs and job logs compared. The fetching setting lives in the standard user defaults, so
 * TearDown() removes it again.
 */
#include "Accounts/BackgroundFetch/AutomaticBackgroundFetchManager.h"
#include "Credentials/AskPassController.h"
#include "Jobs/JobQueue.h"
#include "RepositoryTab/RefreshRepositoryCommand.h"
#include "support/GitServers.h"
#include "support/HelperBus.h"
#include "support/LogCapture.h"
#include "support/WaitFor.h"
#include "ui/Window/WindowTestSupport.h"

#include <filesystem>

namespace krel::test {
namespace {

// Two repository tabs of one window, each with a bare remote that gained a commit after the
// clone: a plain repository with a second remote that is never fetched automatically, and a
// linked worktree whose remotes live in its main repository.
class BackgroundFetchTest : public WindowTest {
protected:
    // The order matters: the remotes get the first commit, the clones fetch it, and only then is
    // the second commit pushed. Both origin/main branches therefore start at "first" while the
    // remotes stand at "second".
    void SetUp() override
    {
        WindowTest::SetUp();
        isolateGitEnvironment();
        defaults().set(PreferenceKey::fetchRemotesAutomatically, true);
        seed_.commitFile("a.txt", "one\n", "first");
        first_.commitFile("f.txt", "f\n", "own");
        second_.commitFile("s.txt", "s\n", "own");
        for (const char* name : {"one.git", "two.git", "mirror.git"}) {
            runProgram({"git", "init", "-q", "--bare", "-b", "main", remotes_.file(name)}, {});
            seed_.git({"push", "-q", remotes_.file(name), "HEAD:refs/heads/main"});
        }
        first_.git({"remote", "add", "origin", remotes_.file("one.git")});
        first_.git({"remote", "add", "mirror", remotes_.file("mirror.git")});
        // This remote is also left out of the fetch below, so mirror/main does not exist unless
        // the fetcher creates it.
        first_.git({"config", "remote.mirror.disableImplicitFetch", "true"});
        first_.git({"fetch", "-q", "origin"});
        second_.git({"remote", "add", "origin", remotes_.file("two.git")});
        second_.git({"fetch", "-q", "origin"});
        // A linked worktree shares its remotes and refs with the main repository, so a fetch made
        // through the worktree's tab can be checked in second_.
        second_.addWorktree(worktree_.file("tree"), "side");
        seed_.commitFile("b.txt", "two\n", "second");
        for (const char* name : {"one.git", "two.git", "mirror.git"})
            seed_.git({"push", "-q", remotes_.file(name), "HEAD:refs/heads/main"});

        firstTab_ = open(first_.path());
        worktreeTab_ = open(worktree_.file("tree"));
        // A fatal failure in SetUp() keeps the test body from running with a null tab.
        ASSERT_TRUE(firstTab_ && worktreeTab_);
    }
    void TearDown() override
    {
        defaults().remove(PreferenceKey::fetchRemotesAutomatically);
        WindowTest::TearDown();
    }
    static UserDefaults& defaults() { return UserDefaults::standard(); }
    static std::string lsRemote(const std::string& bare)
    {
        // Each output line is the object name, a tab and the ref name; the first 40 characters are
        // the SHA-1 name, in the form compared with revParse().
        return runProgram({"git", "ls-remote", bare, "refs/heads/main"}, {}).out.substr(0, 40);
    }
    // Gives one "name:flags" entry for each logged job whose name starts with "Fetch", so an
    // unexpected fetch of another remote would show up as well.
    static QStringList jobNames(KrelWindowController* tab)
    {
        QStringList names;
        for (const auto& job : tab->jobQueue()->jobLogItems([](const Job& j) { return j.name().startsWith("Fetch"); }))
            names << job->name() + u':' + QString::number(job->flags());
        return names;
    }
    // Also true when no fetch was ever started, so wait for the preparations first and check the
    // outcome separately.
    static bool fetchesDone(KrelWindowController* tab)
    {
        return !tab->jobQueue()->runningJob(QStringLiteral("Fetch origin"));
    }

    TempDir remotes_, worktree_;
    TestRepo seed_, first_, second_;
    KrelWindowController* firstTab_ = nullptr;
    KrelWindowController* worktreeTab_ = nullptr;
    // Constructed before SetUp() turns the setting on, and as the last member destroyed before the
    // repositories and folders it works on.
    AutomaticBackgroundFetchManager fetcher_{defaults()};
};

TEST_F(BackgroundFetchTest, EveryTabFetchesItsRemotesAndOnlyTheShownOneRefreshes)
{
    // Either tab may be in front after opening; the test takes whichever it is and treats the
    // other as hidden.
    KrelWindowController* shown = manager().activeWindowController();
    ASSERT_TRUE(shown == firstTab_ || shown == worktreeTab_);
    KrelWindowController* hidden = shown == firstTab_ ? worktreeTab_ : firstTab_;
    // Both snapshots must be taken before the tick, since a reload is recognised by the data
    // differing from them.
    const auto hiddenData = hidden->repositoryController()->document()->repositoryData();
    const auto shownData = shown->repositoryController()->document()->repositoryData();

    LogCapture log(LogLevel::Info);
    fetcher_.updateTimerTick();
    fetcher_.waitForPreparations();
    ASSERT_TRUE(waitFor([&] { return fetchesDone(firstTab_) && fetchesDone(worktreeTab_); }, 60000));
    EXPECT_EQ(first_.revParse("origin/main"), lsRemote(remotes_.file("one.git")));
    EXPECT_EQ(second_.revParse("origin/main"), lsRemote(remotes_.file("two.git")));
    // With --verify -q, a ref that does not exist gives exit code 1 and no message.
    EXPECT_EQ(first_.tryGit({"rev-parse", "--verify", "-q", "mirror/main"}).exitCode, 1);
    EXPECT_EQ(jobNames(firstTab_), QStringList{"Fetch origin:15"});
    EXPECT_EQ(jobNames(worktreeTab_), QStringList{"Fetch origin:15"});
    EXPECT_TRUE(log.messages().contains("Automatically fetching 'tree'"));

    // The reload may follow the end of the fetch, so it is polled for, and then its job is waited
    // for before the hidden tab is compared.
    ASSERT_TRUE(waitFor([&] { return shown->repositoryController()->document()->repositoryData() != shownData; }));
    ASSERT_TRUE(waitFor([&] { return !shown->repositoryController()->document()->refreshRepositoryCommand()->activeRefreshJob(); }));
    EXPECT_EQ(hidden->repositoryController()->document()->repositoryData(), hiddenData);
}

TEST_F(BackgroundFetchTest, ARunningFetchIsSkippedAndASwitchedOffFetchDoesNothing)
{
    // Shared with the job, whose copy keeps the flag valid even if the test returns first.
    auto release = std::make_shared<std::atomic<bool>>(false);
    // Carries the same name as the fetcher's own job for this remote, so it stands in for a fetch
    // still in progress.
    firstTab_->jobQueue()->schedule(std::make_shared<Job>(QStringLiteral("Fetch origin"), Job::logged,
                                                          [release](const std::shared_ptr<JobMonitor>&) {
                                                              // The limit lets the job end even if the flag is
                                                              // never set.
                                                              waitFor([&] { return release->load(); }, std::chrono::seconds(60));
                                                          }));
    LogCapture log(LogLevel::Info);
    fetcher_.updateTimerTick();
    // The preparations must finish while the job is still blocked; releasing it earlier could let
    // a real fetch start.
    fetcher_.waitForPreparations();
    *release = true;
    ASSERT_TRUE(waitFor([&] { return fetchesDone(firstTab_) && fetchesDone(worktreeTab_); }, 60000));
    // section() with -1 takes the part after the last slash, so /tmp/abc gives abc, the folder
    // name used in the message.
    EXPECT_TRUE(log.messages().contains(
        "Skip fetch for origin in " + QString::fromStdString(first_.path()).section(u'/', -1) +
        " because old request is still running"));
    // The skipped fetch leaves origin/main at "first" while the remote is at "second".
    EXPECT_NE(first_.revParse("origin/main"), lsRemote(remotes_.file("one.git")));

    defaults().set(PreferenceKey::fetchRemotesAutomatically, false);
    // Drops the messages of the first tick, so that the empty log below speaks for the second one
    // alone.
    log.clear();
    fetcher_.updateTimerTick();
    fetcher_.waitForPreparations();
    EXPECT_TRUE(log.messages().isEmpty());
}

// A worktree deleted under its tab, before or after the tab noticed: the background leaves it be
// and fetches the others.
TEST_F(BackgroundFetchTest, ATabWhoseFolderIsGoneIsSkipped)
{
    // Removed once for both rounds: in the first the tab has not been refreshed since, in the
    // second it has seen the loss.
    std::filesystem::remove_all(worktree_.file("tree"));
    for (const bool noticed : {false, true}) {
        SCOPED_TRACE(noticed);
        if (noticed) {
            worktreeTab_->repositoryController()->refreshAll();
            ASSERT_TRUE(waitFor([&] { return worktreeTab_->repositoryController()->document()->isFolderGone(); }));
        }
        LogCapture log(LogLevel::Info);
        fetcher_.updateTimerTick();
        fetcher_.waitForPreparations();
        ASSERT_TRUE(waitFor([&] { return fetchesDone(firstTab_) && fetchesDone(worktreeTab_); }, 60000));
        EXPECT_EQ(first_.revParse("origin/main"), lsRemote(remotes_.file("one.git")));
        EXPECT_TRUE(jobNames(worktreeTab_).isEmpty());
        // Binding only in the second round; before the tab has noticed, the announcement may still
        // be logged, but no fetch job may follow.
        EXPECT_FALSE(log.messages().contains("Automatically fetching 'tree'") && noticed);
        for (const QString& line : log.messages())
            EXPECT_FALSE(line.startsWith("Error during automatic fetch")) << line.toStdString();
    }
}

TEST_F(BackgroundFetchTest, ARemoteThatNeedsCredentialsFailsWithoutAsking)
{
    HelperBus bus;
    TempDir served;
    // The copy holds the second commit and is served behind a login, so the fetch of origin has to
    // authenticate.
    runProgram({"git", "clone", "-q", "--bare", remotes_.file("one.git"), served.file("locked.git")}, {});
    HttpGitServer server(served.path(), "user", "not-stored");
    first_.git({"remote", "set-url", "origin", server.url("locked.git")});
    LogCapture log(LogLevel::Info);
    fetcher_.updateTimerTick();
    fetcher_.waitForPreparations();
    // Stays true once set, so a prompt seen in one poll counts even if it has closed by the next.
    bool asked = false;
    ASSERT_TRUE(waitFor([&] {
        for (QWidget* widget : QApplication::allWidgets())
            asked = asked || (qobject_cast<AskPassController*>(widget) && widget->isVisible());
        return fetchesDone(firstTab_) && fetchesDone(worktreeTab_);
    }, 60000));
    EXPECT_FALSE(asked);
    // The failure is logged when the job's completion runs, which may follow its end.
    EXPECT_TRUE(waitFor([&] {
        const QStringList messages = log.messages();
        return std::any_of(messages.begin(), messages.end(), [](const QString& line) {
            // Only the fixed first line is compared, as the text after the line break depends on
            // the failure.
            return line.startsWith("Error during automatic fetch of 'origin':\n");
        });
    }));
}

} // namespace
} // namespace krel::test
