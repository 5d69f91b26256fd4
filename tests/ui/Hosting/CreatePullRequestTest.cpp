/*
 * Runs the create-pull-request command and its sidebar menu items against real git repositories,
 * and checks what is pushed and which page address would reach the browser. The repository tests
 * clone a local bare remote, give the clone a web address that git's insteadOf setting maps back
 * to the bare path, and open it in a tab. The command or menu item then starts, waitForJobs lets
 * any push end, and the refs in the bare repository are compared with the addresses gathered in
 * pages. Changes made with git behind an open tab are followed by refreshAll and waitForRefresh,
 * so that the controller knows them before it is asked.
 */
#include "ui/Commands/CommandsTestSupport.h"

#include "Accounts/AccountsWindowController.h"
#include "Accounts/AddServiceWindowController.h"
#include "Accounts/Login/GitHubEnterpriseLoginController.h"
#include "Commands/CommandSupport.h"
#include "Commands/Remote/Push/CreatePullRequestCommand.h"
#include "Git/Remotes/UpstreamStatusCache.h"
#include "Git/Repository/RepositoryData.h"
#include "Jobs/JobQueue.h"
#include "Window/MainWindow.h"
#include "Window/WindowActions.h"
#include "ui/GivenServices.h"
#include "ui/Accounts/AccountsTestSupport.h"
#include "ui/Accounts/OpenedUrls.h"
#include "ui/ContextMenus/ContextMenusTestSupport.h"
#include "ui/Hosting/RecordingServer.h"
#include "ui/Sidebar/SidebarTestSupport.h"
#include "ui/WithContextMenus.h"

#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPushButton>

namespace krel::test {
namespace {

// The remote reads as a GitHub repository, while git reaches a local bare one in its place.
class CreatePullRequestTest : public WithContextMenus<CommandsTest> {
protected:
    // Git replaces the GitHub address with the bare path when it connects, while the configured
    // address of origin stays the one the application reads. Both settings are made before
    // openTab, so the first load of the repository sees the GitHub remote. The result can be null,
    // so callers assert it before use.
    RepositoryController* open(TestRepo& repo, Remote& remote)
    {
        repo.git({"config", "url." + remote.bare.path() + ".insteadOf", "https://github.com/alice/tool.git"});
        repo.git({"remote", "set-url", "origin", "https://github.com/alice/tool.git"});
        RepositoryController* controller = openTab(repo);
        recordSheets();
        return controller;
    }
    // Takes the short name and adds the prefix: 'topic' looks up refs/heads/topic.
    static LocalBranchPtr branch(RepositoryController* controller, const QString& name)
    {
        return referenceNamed<LocalBranch>(controller, "refs/heads/" + name);
    }
    // Takes the first remote without looking at its name, so it suits only repositories whose one
    // remote is origin. The repository data must be loaded and the list must not be empty.
    static RemotePtr origin(RepositoryController* controller) { return controller->document()->repositoryData()->remotes.front(); }

    // GoogleTest builds a new fixture for each test, so the list starts empty and its size counts
    // the pages of the current test alone, in the order they were opened.
    OpenedUrls pages;
};

TEST_F(CreatePullRequestTest, ABranchNotAheadOpensAtOnceAndANewOneIsPushedWithItsUpstreamFirst)
{
    Remote remote;
    TempDir folder;
    TestRepo repo = cloneWithOrigin(remote, folder);
    // The new branch has no upstream and no counterpart on the remote, while main stays at the
    // cloned commit. That gives one branch with nothing to push and one that needs a push.
    repo.git({"checkout", "-q", "-b", "topic"});
    const std::string head = repo.commitFile("b.txt", "two\n", "second");
    RepositoryController* controller = open(repo, remote);
    ASSERT_TRUE(controller);

    // Opened before any event runs: no push came first (other jobs of the tab may be running).
    CreatePullRequestCommand::execute(CommandSupport::hostOf(controller), branch(controller, "main"), origin(controller));
    ASSERT_EQ(pages.urls.size(), 1);
    EXPECT_EQ(pages.urls[0].host(), "github.com");
    EXPECT_TRUE(pages.urls[0].toString().contains("main"));

    CreatePullRequestCommand::execute(CommandSupport::hostOf(controller), branch(controller, "topic"), origin(controller));
    EXPECT_EQ(pages.urls.size(), 1); // not before the push
    ASSERT_TRUE(waitForJobs(controller));
    // The remote's ref must equal the local tip noted before the push. The next check needs the
    // push to have recorded an upstream too, since git cannot resolve topic@{upstream} without
    // one.
    EXPECT_EQ(trimmed(remote.bare.git({"rev-parse", "refs/heads/topic"})), head);
    EXPECT_EQ(trimmed(repo.git({"rev-parse", "--symbolic-full-name", "topic@{upstream}"})), "refs/remotes/origin/topic");
    ASSERT_EQ(pages.urls.size(), 2);
    EXPECT_TRUE(pages.urls[1].toString().contains("topic"));
    EXPECT_EQ(errorSheetCount(controller), 0);
}

// Both failures happen in one tab, so the count of error sheets runs on from 1 to 2 while the list
// of pages stays empty throughout.
TEST_F(CreatePullRequestTest, ARejectedOrCancelledPushOpensNoPage)
{
    Remote remote;
    TempDir folder;
    TestRepo repo = cloneWithOrigin(remote, folder);
    // Someone else moved main on the remote: the push of a diverging main is refused.
    runProgram({"git", "clone", "-q", remote.bare.path(), folder.file("other")}, folder.path());
    TestRepo other = TestRepo::at(folder.file("other"));
    other.commitFile("c.txt", "theirs\n", "theirs");
    other.git({"push", "-q", "origin", "main"});
    // The clone has not fetched the other commit, so its origin/main still stands at the common
    // start: main looks one ahead and none behind, and only the remote can find out that it
    // diverged.
    repo.commitFile("b.txt", "mine\n", "mine");
    RepositoryController* controller = open(repo, remote);
    ASSERT_TRUE(controller);
    CreatePullRequestCommand::execute(CommandSupport::hostOf(controller), branch(controller, "main"), origin(controller));
    ASSERT_TRUE(waitForJobs(controller));
    EXPECT_EQ(errorSheetCount(controller), 1);
    EXPECT_TRUE(pages.urls.isEmpty());

    // A hook holds the push until it is cancelled.
    writeFile(remote.bare.path() + "/hooks/pre-receive", "#!/bin/sh\nsleep 20\n");
    // Git skips a hook that is not executable, and the push would then finish before it could be
    // cancelled.
    runProgram({"chmod", "+x", remote.bare.path() + "/hooks/pre-receive"}, folder.path());
    // The branch is made with git while the tab is open, so the refresh below has to load it
    // before branch() can look it up.
    repo.git({"checkout", "-q", "-b", "held"});
    controller->refreshAll();
    ASSERT_TRUE(waitForRefresh(controller));
    CreatePullRequestCommand::execute(CommandSupport::hostOf(controller), branch(controller, "held"), origin(controller));
    // The job is found by its title, with the branch and the remote in it. A reworded title makes
    // the lookup fail at the next assertion.
    const auto job = controller->document()->jobQueue()->runningJob(QStringLiteral("Push 'held' to 'origin'"));
    ASSERT_TRUE(job);
    // Cancelling waits until the job has written output that mentions the push, so that it meets a
    // job under way and not one still about to start. The hook's 20 seconds leave room for this.
    ASSERT_TRUE(waitFor([&] { return job->monitor()->output().contains("push"); }));
    job->monitor()->cancel();
    ASSERT_TRUE(waitForJobs(controller));
    // Only that the remote may have taken it all the same.
    EXPECT_EQ(errorSheetCount(controller), 2);
    EXPECT_TRUE(lastErrorText(controller).contains("'origin' may have taken")) << lastErrorText(controller).toStdString();
    EXPECT_TRUE(pages.urls.isEmpty());
}

// The user's way: the branch's menu in the sidebar, then git and the browser asked.
TEST_F(CreatePullRequestTest, ABranchUnderAnotherNameGoesToItsUpstreamAndEachPageNamesTheBranchPushed)
{
    Remote remote;
    TempDir folder;
    TestRepo repo = cloneWithOrigin(remote, folder);
    // Creates topic on the remote from the local main. The fetch then provides origin/topic, which
    // --track needs, so that 'mine' follows a branch of another name and is one commit ahead after
    // the commit below.
    repo.git({"push", "-q", "origin", "main:topic"});
    repo.git({"fetch", "-q", "origin"});
    repo.git({"checkout", "-q", "-b", "mine", "--track", "origin/topic"});
    const std::string head = repo.commitFile("b.txt", "two\n", "second");
    RepositoryController* controller = open(repo, remote);
    ASSERT_TRUE(controller);
    // The path lists menu entries from the outside in: one entry is an item of the menu itself,
    // two are a submenu and its item. A failed ASSERT in here leaves only the lambda, so the test
    // records the failure and goes on after the call.
    const auto chooseInBranchMenu = [&](const QStringList& path) {
        SidebarController* sidebar = loadedSidebar(tabOf(controller));
        ASSERT_TRUE(sidebar);
        QMenu* menu = ContextMenusTest::openSidebarMenu(sidebar, {"Branches > mine"});
        ASSERT_TRUE(menu);
        ContextMenusTest::choose(menu, path);
        ASSERT_TRUE(waitForJobs(controller));
    };

    chooseInBranchMenu({"Push and Create Pull Request on 'origin'..."});
    EXPECT_EQ(trimmed(remote.bare.git({"rev-parse", "refs/heads/topic"})), head);
    // for-each-ref prints nothing for a ref that does not exist and still succeeds, which makes it
    // fit to show that no 'mine' was created on origin.
    EXPECT_EQ(remote.bare.git({"for-each-ref", "refs/heads/mine"}), "");
    ASSERT_EQ(pages.urls.size(), 1);
    EXPECT_EQ(pages.urls[0], QUrl("https://github.com/alice/tool/compare/topic?expand=1"));

    // Another remote gets the branch under its own name, and that is the page's branch.
    Remote fork;
    // Each bare repository has its own insteadOf entry, so the two web addresses lead git to
    // different places.
    repo.git({"config", "url." + fork.bare.path() + ".insteadOf", "https://github.com/bob/tool.git"});
    repo.git({"remote", "add", "fork", "https://github.com/bob/tool.git"});
    // The remote was added behind the open tab, so the menu can offer it only after a refresh.
    controller->refreshAll();
    ASSERT_TRUE(waitForRefresh(controller));
    // With a second remote the items are found in a submenu, one for each remote, where the single
    // remote above had its item in the menu itself.
    chooseInBranchMenu({"Create Pull Request", "Push and Create Pull Request on 'fork'..."});
    EXPECT_EQ(trimmed(fork.bare.git({"rev-parse", "refs/heads/mine"})), head);
    ASSERT_EQ(pages.urls.size(), 2);
    EXPECT_EQ(pages.urls[1], QUrl("https://github.com/bob/tool/compare/mine?expand=1"));
    EXPECT_EQ(errorSheetCount(controller), 0);
}

// Ahead and behind at once: the page waits for a push, and git's refusal is shown instead of a
// page that lacks the local commit.
TEST_F(CreatePullRequestTest, ADivergedBranchIsPushedBeforeItsPageAndARefusalOpensNone)
{
    Remote remote;
    TempDir folder;
    TestRepo repo = cloneWithOrigin(remote, folder);
    TestRepo other = otherClone(remote, folder);
    other.commitFile("c.txt", "theirs\n", "theirs");
    other.git({"push", "-q", "origin", "main"});
    repo.git({"fetch", "-q", "origin"});
    repo.commitFile("b.txt", "mine\n", "mine");
    // The left number counts commits found only on main, the right one those found only on
    // origin/main. "1\t1" confirms that the divergence is already visible locally, before anything
    // is pushed.
    ASSERT_EQ(trimmed(repo.git({"rev-list", "--left-right", "--count", "main...origin/main"})), "1\t1");
    // Noted before the attempt, so that the last check can show the remote's main unmoved, as it
    // would not be after a forced push.
    const std::string theirs = trimmed(remote.bare.git({"rev-parse", "main"}));
    RepositoryController* controller = open(repo, remote);
    ASSERT_TRUE(controller);
    // The menu is opened only once the upstream status of main is there. The data is read afresh
    // at each poll and may still lack its parts while loading, hence the two null checks before
    // the lookup.
    ASSERT_TRUE(waitFor([&] {
        const RepositoryDataPtr& data = controller->document()->repositoryData();
        return data && data->upstreamStatus && data->upstreamStatus->upstreamStatusCache().contains("refs/heads/main");
    }));
    SidebarController* sidebar = loadedSidebar(tabOf(controller));
    ASSERT_TRUE(sidebar);
    ContextMenusTest::choose(ContextMenusTest::openSidebarMenu(sidebar, {"Branches > main"}),
                             {"Push and Create Pull Request on 'origin'..."});
    ASSERT_TRUE(waitForJobs(controller));
    EXPECT_EQ(errorSheetCount(controller), 1);
    EXPECT_TRUE(pages.urls.isEmpty());
    EXPECT_EQ(trimmed(remote.bare.git({"rev-parse", "main"})), theirs);
}

// A self-hosted server is known only through its account: one added while the tab is open gives
// the tab's remote its page.
TEST_F(CreatePullRequestTest, AnAccountAddedInTheAccountsWindowGivesTheOpenTabsRemoteItsPage)
{
    installAccountsOnce();
    giveWindowCommands();
    SharedAccounts signedIn; // logged out again at the end
    // Only the user request gets a login, which is what the sign-in needs. Other paths get a 404
    // with a JSON message.
    RecordingServer server([](const RecordedRequest& request) {
        return request.path == QStringLiteral("/api/v3/user") ? CannedReply::json(R"({"login":"ann"})")
                                                              : CannedReply::json(R"({"message":"Not Found"})", 404);
    });
    Remote remote;
    TempDir folder;
    TestRepo repo = cloneWithOrigin(remote, folder);
    // The remote shares its host and port with the account added later, which is what ties the two
    // together. Git itself never talks to this server, as insteadOf sends it to the bare
    // repository.
    const std::string address = server.url("/alice/tool.git").toString().toStdString();
    repo.git({"config", "url." + remote.bare.path() + ".insteadOf", address});
    repo.git({"remote", "set-url", "origin", address});
    repo.git({"checkout", "-q", "-b", "topic"});
    const std::string head = repo.commitFile("b.txt", "two\n", "second");
    // The tab is opened directly, because open() would replace the address with the GitHub one.
    RepositoryController* controller = openTab(repo);
    ASSERT_TRUE(controller);
    const QString item = QStringLiteral("Push and Create Pull Request on 'origin'...");
    // Returns null instead of asserting, since ASSERT macros need a function that returns void.
    // Callers assert the result.
    const auto branchMenu = [&]() -> QMenu* {
        SidebarController* sidebar = loadedSidebar(tabOf(controller));
        return sidebar ? ContextMenusTest::openSidebarMenu(sidebar, {"Branches > topic"}) : nullptr;
    };
    QMenu* menu = branchMenu();
    ASSERT_TRUE(menu);
    // The branch already has a commit to push, so the account is all that is lacking at this
    // point. The same item is chosen after the sign-in.
    EXPECT_FALSE(ContextMenusTest::menuRows(menu).contains(item));
    // The menu is closed here and opened again after the sign-in, so the second look does not read
    // rows built before the account existed.
    menu->hide();

    auto* window = qobject_cast<MainWindow*>(tabOf(controller)->window());
    ASSERT_TRUE(window);
    window->actions()->action(QStringLiteral("showAccountsSheet"))->trigger();
    auto* accounts = shownSheet<AccountsWindowController>(static_cast<QWidget*>(tabOf(controller)));
    ASSERT_TRUE(accounts);
    // Without accounts the add-account sheet opens by itself.
    auto* add = shownSheet<AddServiceWindowController>(accounts);
    ASSERT_TRUE(add);
    QListView* tiles = add->collectionView;
    // The tile is picked by position, as the fifth row counted from 0. If tiles are added or
    // reordered before it, the clicks reach another service and the assertion on the login sheet
    // fails.
    const QPoint enterprise = tiles->visualRect(tiles->model()->index(4, 0)).center();
    QTest::mouseClick(tiles->viewport(), Qt::LeftButton, {}, enterprise);
    QTest::mouseDClick(tiles->viewport(), Qt::LeftButton, {}, enterprise);
    auto* login = shownSheet<GitHubEnterpriseLoginController>(add);
    ASSERT_TRUE(login);
    // Only the root address is typed. The /api/v3 part that the server's handler expects is added
    // by the application.
    QTest::keyClicks(login->serverUrlTextField.data(), server.url().toString());
    QTest::keyClicks(login->accessTokenTextField.data(), QStringLiteral("t0ken"));
    QTest::mouseClick(login->submitButton.data(), Qt::LeftButton);
    // The sign-in depends on an answer from the server, so the account shows up only after events
    // have run. The accounts window is confirmed once it lists the account.
    ASSERT_TRUE(waitFor([&] { return accounts->accounts().size() == 1; }));
    QTest::mouseClick(accounts->submitButton.data(), Qt::LeftButton);
    ASSERT_TRUE(waitForJobs(controller));

    menu = branchMenu();
    ASSERT_TRUE(menu);
    ContextMenusTest::choose(menu, {item});
    ASSERT_TRUE(waitForJobs(controller));
    EXPECT_EQ(trimmed(remote.bare.git({"rev-parse", "refs/heads/topic"})), head);
    ASSERT_EQ(pages.urls.size(), 1);
    EXPECT_EQ(pages.urls[0], QUrl(server.url("/alice/tool/compare/topic").toString() + "?expand=1"));
}

// Two remotes on a self-hosted server, known only through its account: each gets its item in
// the submenu, as the one remote of another repository does.
TEST_F(CreatePullRequestTest, TwoRemotesOnASelfHostedServerEachOfferThePageOfTheirAccount)
{
    installAccountsOnce();
    SharedAccounts signedIn;
    // The account is added directly, without a sign-in. The host need not exist, because git is
    // led to the bare repositories and the page address is only recorded.
    signedIn.add(RemoteType::GitLabServer, QUrl("https://gitlab.example.test"), "ann", std::nullopt);
    Remote remote, fork;
    TempDir folder;
    TestRepo repo = cloneWithOrigin(remote, folder);
    // This local string hides the fixture's origin() function for the rest of the test.
    const std::string origin = "https://gitlab.example.test/alice/tool.git";
    const std::string forked = "https://gitlab.example.test/bob/tool.git";
    repo.git({"config", "url." + remote.bare.path() + ".insteadOf", origin});
    repo.git({"config", "url." + fork.bare.path() + ".insteadOf", forked});
    repo.git({"remote", "set-url", "origin", origin});
    repo.git({"remote", "add", "fork", forked});
    repo.git({"checkout", "-q", "-b", "topic"});
    const std::string head = repo.commitFile("b.txt", "two\n", "second");
    RepositoryController* controller = openTab(repo);
    ASSERT_TRUE(controller);
    SidebarController* sidebar = loadedSidebar(tabOf(controller));
    ASSERT_TRUE(sidebar);
    QMenu* menu = ContextMenusTest::openSidebarMenu(sidebar, {"Branches > topic"});
    ASSERT_TRUE(menu);
    QMenu* submenu = ContextMenusTest::submenu(menu, "Create Pull Request");
    ASSERT_TRUE(submenu) << ContextMenusTest::menuRows(menu).join('\n').toStdString();
    // The whole list is compared, so an extra row, a missing one or a different order fails: fork
    // comes before origin, although it was added later.
    EXPECT_EQ(ContextMenusTest::menuRows(submenu), (QStringList{"Push and Create Pull Request on 'fork'...",
                                                                "Push and Create Pull Request on 'origin'..."}));
    ContextMenusTest::choose(menu, {"Create Pull Request", "Push and Create Pull Request on 'fork'..."});
    ASSERT_TRUE(waitForJobs(controller));
    EXPECT_EQ(trimmed(fork.bare.git({"rev-parse", "refs/heads/topic"})), head);
    ASSERT_EQ(pages.urls.size(), 1);
    // Only the start and the end of the address are checked, which leaves the query parameters in
    // between free to change.
    EXPECT_TRUE(pages.urls[0].toString().startsWith("https://gitlab.example.test/bob/tool/-/merge_requests/new"))
        << pages.urls[0].toString().toStdString();
    EXPECT_TRUE(pages.urls[0].toString().endsWith("=topic"));
    EXPECT_EQ(errorSheetCount(controller), 0);
}

// The scheme decides: the https and http addresses arrive in the order given, and the file,
// javascript and ssh ones leave no entry. A missing address, passed as nullopt, leaves none
// either.
TEST_F(CreatePullRequestTest, OnlyWebPagesAreHandedToTheBrowser)
{
    for (const char* url : {"https://github.com/a/b/pull/new/x", "http://127.0.0.1/p", "file:///etc/passwd",
                            "javascript:alert(1)", "ssh://host/x"})
        CreatePullRequestCommand::openInBrowser(QUrl(QString::fromLatin1(url)));
    CreatePullRequestCommand::openInBrowser(std::nullopt);
    EXPECT_EQ(pages.urls, (QList<QUrl>{QUrl("https://github.com/a/b/pull/new/x"), QUrl("http://127.0.0.1/p")}));
}

} // namespace
} // namespace krel::test
