#include "CommandsTestSupport.h"

#include "Commands/CommandSupport.h"
#include "Commands/Checkout/CheckoutBranch.h"
#include "Commands/Checkout/CheckoutBranchController.h"
#include "Git/Remotes/BehindAhead.h"
#include "Jobs/JobQueue.h"
#include "Sheets/LocalChangesOptionsView.h"
#include "Widgets/Views/GitPointView.h"
#include "support/TestWaitsHere.h"

#include <QPushButton>

namespace krel::test {
namespace {

class CheckoutRoutingTest : public CommandsTest {};

// Local "main" tracks origin/main; the remote moves on as each case needs.
TEST_F(CheckoutRoutingTest, RemoteBranchGoesWhereItsCountsSay)
{
    struct Case {
        const char* name;
        bool remoteAhead;
        bool localAhead;
        const char* sheet;
    };
    for (const Case& c : {Case{"ahead", true, false, "checkoutBranch"}, Case{"diverged", true, true, "checkoutAndSync"}}) {
        SCOPED_TRACE(c.name);
        Remote remote;
        TempDir folder;
        TestRepo repo = cloneWithOrigin(remote, folder);
        repo.git({"checkout", "-q", "-b", "other"});
        if (c.remoteAhead) {
            repo.git({"checkout", "-q", "main"});
            repo.commitFile("r.txt", "remote\n", "remote work");
            repo.git({"push", "-q", "origin", "main"});
            repo.git({"reset", "-q", "--hard", "HEAD~1"});
            repo.git({"checkout", "-q", "other"});
        }
        if (c.localAhead) {
            repo.git({"checkout", "-q", "main"});
            repo.commitFile("l.txt", "local\n", "local work");
            repo.git({"checkout", "-q", "other"});
        }
        RepositoryController* controller = openTab(repo);
        ASSERT_TRUE(controller);
        recordSheets();
        openedSheets.clear();
        QPointer<CheckoutBranchController> checkout;
        onSheetMade = [&checkout](KrelSheetController* sheet) { checkout = qobject_cast<CheckoutBranchController*>(sheet); };
        const auto remoteBranch = referenceNamed<RemoteBranch>(controller, "refs/remotes/origin/main");
        const auto local = referenceNamed<LocalBranch>(controller, "refs/heads/main");
        ASSERT_TRUE(remoteBranch && local);

        // The counts the routing reads are git's.
        const auto counts = testWaitsFor([&] {
            return behindAhead(*controller->document()->gitModule(), local->sha(), remoteBranch->sha());
        });
        ASSERT_TRUE(counts.ok());
        EXPECT_EQ(trimmed(repo.git({"rev-list", "--left-right", "--count", "main...origin/main"})),
                  std::to_string(counts.value().first) + "\t" + std::to_string(counts.value().second));

        CheckoutBranch::execute(CommandSupport::hostOf(controller), remoteBranch);
        ASSERT_TRUE(waitFor([&] { return !openedSheets.isEmpty(); }));
        EXPECT_EQ(openedSheets, QStringList{c.sheet});
        if (QString::fromLatin1(c.sheet) == u"checkoutBranch") {
            // The fast-forward form, although the work tree is clean.
            ASSERT_TRUE(checkout);
            EXPECT_EQ(checkout->submitButton->text(), "Checkout and Fast-Forward");
            EXPECT_FALSE(checkout->fastForwardView->isHidden());
            EXPECT_EQ(checkout->fastForwardToGitPointView->title().text, "origin/main");
            EXPECT_TRUE(checkout->localChangesOptionsView->isHidden());
        }
        ASSERT_TRUE(waitForRefresh(controller));
        manager().closeAllWindows();
    }
}

TEST_F(CheckoutRoutingTest, UntrackedRemoteBranchOpensTheTrackSheet)
{
    Remote remote;
    TempDir folder;
    TestRepo repo = cloneWithOrigin(remote, folder);
    repo.git({"push", "-q", "origin", "main:feature"});
    repo.git({"fetch", "-q", "origin"});
    RepositoryController* controller = openTab(repo);
    ASSERT_TRUE(controller);
    recordSheets();
    CheckoutBranch::execute(CommandSupport::hostOf(controller), referenceNamed<RemoteBranch>(controller, "refs/remotes/origin/feature"));
    EXPECT_EQ(openedSheets, QStringList{"trackRemoteBranch"});
}

TEST_F(CheckoutRoutingTest, CleanTreeChecksOutAtOnceAsAJob)
{
    TestRepo repo;
    repo.commitFile("a.txt", "one\n", "first");
    repo.branch("topic");
    RepositoryController* controller = openTab(repo);
    ASSERT_TRUE(controller);
    recordSheets();
    CheckoutBranch::execute(CommandSupport::hostOf(controller), referenceNamed<LocalBranch>(controller, "refs/heads/topic"));
    EXPECT_TRUE(controller->document()->jobQueue()->runningJob(QStringLiteral("Checkout 'topic'")));
    ASSERT_TRUE(waitForJobs(controller));
    EXPECT_TRUE(openedSheets.isEmpty());
    EXPECT_EQ(trimmed(repo.git({"symbolic-ref", "HEAD"})), "refs/heads/topic");
    EXPECT_EQ(controller->document()->repositoryData()->references->activeBranch()->name(), QStringLiteral("topic"));

    // Local changes take the sheet instead.
    repo.write("a.txt", "changed\n");
    controller->refreshAll();
    ASSERT_TRUE(waitForRefresh(controller));
    CheckoutBranch::execute(CommandSupport::hostOf(controller), referenceNamed<LocalBranch>(controller, "refs/heads/main"));
    EXPECT_EQ(openedSheets, QStringList{"checkoutBranch"});
}

TEST_F(CheckoutRoutingTest, BranchOfAnotherWorktreeOpensThatWorktreesTab)
{
    TestRepo repo;
    repo.commitFile("a.txt", "one\n", "first");
    TempDir folder;
    const std::string worktree = folder.file("wt");
    repo.addWorktree(worktree, "elsewhere");
    RepositoryController* controller = openTab(repo);
    ASSERT_TRUE(controller);
    recordSheets();
    CheckoutBranch::execute(CommandSupport::hostOf(controller), referenceNamed<LocalBranch>(controller, "refs/heads/elsewhere"));
    ASSERT_TRUE(waitFor([&] {
        for (const auto& window : manager().managedWindows()) {
            if (window.windowController->gitModule()
                && window.windowController->gitModule()->path() == QString::fromStdString(worktree))
                return true;
        }
        return false;
    }));
    EXPECT_TRUE(openedSheets.isEmpty());
    EXPECT_EQ(trimmed(repo.git({"symbolic-ref", "HEAD"})), "refs/heads/main");
}

} // namespace
} // namespace krel::test
