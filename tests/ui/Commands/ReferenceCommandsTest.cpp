/*
 * Runs the reference and remote commands on real repositories opened in a tab and compares the
 * result in two places: the tab's own data or sheets, and what git or the settings file holds. A
 * case first builds the repository, then opens the tab, calls a command's execute with the tab as
 * host and waits, since the commands end later than the call returns. Later steps of a case build
 * on the state that earlier ones left behind.
 */
#include "CommandsTestSupport.h"

#include "Commands/CommandSupport.h"
#include "Commands/Branch/UpdateTrackingReference.h"
#include "Commands/Reference/PinReference.h"
#include "Commands/Reference/RemoveReference.h"
#include "Commands/Reference/ToggleActiveBranchFilter.h"
#include "Commands/Reference/UpdateReferenceFilter.h"
#include "Commands/Remote/DisableAutomaticFetch.h"
#include "Commands/Remote/RemoveRemote.h"
#include "Git/Repository/RepositorySettings.h"

#include <QAbstractButton>
#include <QFile>
#include <QMessageBox>
#include <QJsonDocument>
#include <QJsonObject>

namespace krel::test {
namespace {

class ReferenceCommandsTest : public CommandsTest {
protected:
    // Reads the stored setting of the git module, not the reference list the view works on, so a
    // case sees what was saved.
    static QStringList filterList(RepositoryController* controller)
    {
        return controller->document()->gitModule()->settings().values().filterReferences;
    }
    static QStringList hiddenList(RepositoryController* controller)
    {
        return controller->document()->gitModule()->settings().values().hiddenReferences;
    }
};

TEST_F(ReferenceCommandsTest, FilterConcernsUpstreamsAndRemoteFolders)
{
    Remote remote;
    TempDir folder;
    TestRepo repo = cloneWithOrigin(remote, folder);
    TestRepo other(TestRepo::Kind::Bare);
    // The branch team/one ends up on both remotes, while main is tracked from origin. The pushes
    // go without -u, so team/one gets no upstream; that is why hiding it later concerns a single
    // entry.
    repo.git({"remote", "add", "other", other.path()});
    repo.git({"branch", "-q", "team/one"});
    repo.git({"push", "-q", "origin", "team/one"});
    repo.git({"push", "-q", "other", "team/one", "main"});
    RepositoryController* controller = openTab(repo);
    ASSERT_TRUE(controller);

    struct Case {
        const char* name;
        ReferenceFilterState state;
        QString reference;
        bool exclusive;
        QStringList filter;
        QStringList hidden;
    };
    // The rows run in this order on one tab, each starting from what the row before left. Row two
    // empties what row one filled. Row four starts with the three team/ folders in the filter and,
    // being exclusive, ends with an empty filter and refs/heads/team/one as the one hidden entry.
    const Case cases[] = {
        {"branch with upstream", ReferenceFilterState::Filter, "refs/heads/main", false,
         {"refs/heads/main", "refs/remotes/origin/main"}, {}},
        {"back to none", ReferenceFilterState::None, "refs/heads/main", false, {}, {}},
        {"folder on two remotes", ReferenceFilterState::Filter, "refs/heads/team/", false,
         {"refs/heads/team/", "refs/remotes/origin/team/", "refs/remotes/other/team/"}, {}},
        {"exclusive hide", ReferenceFilterState::Hide, "refs/heads/team/one", true, {}, {"refs/heads/team/one"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UpdateReferenceFilter::execute(CommandSupport::hostOf(controller), c.state, c.reference, c.exclusive);
        ASSERT_TRUE(waitForRefresh(controller));
        // Both lists are compared in each row, so an entry that moves to the wrong list or stays
        // behind in the other one shows up.
        EXPECT_EQ(filterList(controller), c.filter);
        EXPECT_EQ(hiddenList(controller), c.hidden);
    }

    // The toggle filters the current branch, then clears the whole filter.
    ToggleActiveBranchFilter::execute(CommandSupport::hostOf(controller));
    // The table left a hidden branch but an empty filter, so this first call takes the filtering
    // turn. It adds main together with its upstream, the same pair as in the first row.
    ASSERT_TRUE(waitForRefresh(controller));
    EXPECT_EQ(filterList(controller), (QStringList{"refs/heads/main", "refs/remotes/origin/main"}));
    EXPECT_TRUE(controller->document()->repositoryData()->references->isFilterEnabled());
    ToggleActiveBranchFilter::execute(CommandSupport::hostOf(controller));
    ASSERT_TRUE(waitForRefresh(controller));
    EXPECT_TRUE(filterList(controller).isEmpty());
    EXPECT_FALSE(controller->document()->repositoryData()->references->isFilterEnabled());
}

TEST_F(ReferenceCommandsTest, DeleteKeyRoutesByKind)
{
    Remote remote;
    TempDir folder;
    TestRepo repo = cloneWithOrigin(remote, folder);
    // Both copy and main track origin/main, so the same remote branch can be paired with a branch
    // that may be deleted and with the current one. The branch plain starts from a local branch
    // and tracks nothing.
    repo.git({"branch", "-q", "--track", "copy", "origin/main"});
    repo.git({"branch", "-q", "plain"});
    repo.tag("v1");
    RepositoryController* controller = openTab(repo);
    ASSERT_TRUE(controller);
    recordSheets();
    const auto main = referenceNamed(controller, "refs/heads/main");
    const auto copy = referenceNamed(controller, "refs/heads/copy");
    const auto plain = referenceNamed(controller, "refs/heads/plain");
    const auto upstream = referenceNamed(controller, "refs/remotes/origin/main");
    const auto tag = referenceNamed(controller, "refs/tags/v1");
    ASSERT_TRUE(main && copy && plain && upstream && tag);

    // An empty sheets list means that the command must open nothing for this selection.
    struct Case {
        const char* name;
        QList<ReferencePtr> references;
        QStringList sheets;
    };
    // A pair led by a deletable local branch leads to the local branch's sheet, whether the second
    // item is its upstream or a tag. The current branch opens nothing, alone or with its upstream,
    // because git does not delete a checked-out branch. Three references open nothing either,
    // though each of them alone would.
    const Case cases[] = {
        {"current branch", {main}, {}},
        {"other branch", {plain}, {"removeLocalBranch"}},
        {"branch and its upstream", {copy, upstream}, {"removeLocalBranch"}},
        {"branch and another's remote branch", {plain, tag}, {"removeLocalBranch"}},
        {"current branch and its upstream", {main, upstream}, {}},
        {"remote branch", {upstream}, {"removeRemoteBranch"}},
        {"tag", {tag}, {"removeTag"}},
        {"three", {plain, upstream, tag}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The names add up over the rounds; without this a row would also see the sheets of the
        // rows before it.
        openedSheets.clear();
        RemoveReference::execute(CommandSupport::hostOf(controller), c.references, controller->document()->repositoryData()->references,
                                          controller->document()->repositoryData()->remotes);
        EXPECT_EQ(openedSheets, c.sheets);
        ASSERT_TRUE(waitForRefresh(controller));
    }
}

TEST_F(ReferenceCommandsTest, PinsToggleAndPersist)
{
    TestRepo repo;
    repo.commitFile("a.txt", "one\n", "first");
    repo.branch("topic");
    RepositoryController* controller = openTab(repo);
    ASSERT_TRUE(controller);
    // The same call pins and unpins: here topic is not pinned yet, so it is added, and the
    // identical call further down takes it out again.
    PinReference::execute(CommandSupport::hostOf(controller), QStringLiteral("refs/heads/topic"));
    ASSERT_TRUE(waitForRefresh(controller));
    EXPECT_TRUE(controller->document()->repositoryData()->references->pinned().contains(QStringLiteral("refs/heads/topic")));

    // Looks into the file in the git directory as well, because a pin held in memory alone would
    // be lost with the tab.
    QFile file(QString::fromStdString(repo.gitDir() + "/krel-settings"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().contains("refs/heads/topic"));
    // QFile refuses to open a file that is already open, and the second look has to start at the
    // beginning of the new content.
    file.close();

    PinReference::execute(CommandSupport::hostOf(controller), QStringLiteral("refs/heads/topic"));
    ASSERT_TRUE(waitForRefresh(controller));
    EXPECT_TRUE(controller->document()->repositoryData()->references->pinned().isEmpty());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_FALSE(file.readAll().contains("refs/heads/topic"));
}

TEST_F(ReferenceCommandsTest, UpstreamIsSetAndRemoved)
{
    Remote remote;
    TempDir folder;
    TestRepo repo = cloneWithOrigin(remote, folder);
    // Made without tracking, so the upstream seen later can come from the command alone.
    repo.git({"branch", "-q", "--no-track", "topic"});
    RepositoryController* controller = openTab(repo);
    ASSERT_TRUE(controller);
    const auto topic = referenceNamed<LocalBranch>(controller, "refs/heads/topic");
    const auto upstream = referenceNamed<RemoteBranch>(controller, "refs/remotes/origin/main");
    ASSERT_TRUE(topic && upstream);

    UpdateTrackingReference::execute(CommandSupport::hostOf(controller), topic, upstream);
    // Asks git itself and keeps asking until the configuration is written. tryGit fits here
    // because the command exits with an error as long as topic has no upstream.
    ASSERT_TRUE(waitFor([&] { return repo.tryGit({"rev-parse", "--abbrev-ref", "topic@{u}"}).out == "origin/main\n"; }));
    ASSERT_TRUE(waitForRefresh(controller));

    // A null upstream means removal; afterwards git can no longer resolve topic@{u}, which the
    // nonzero exit code shows.
    UpdateTrackingReference::execute(CommandSupport::hostOf(controller), topic, nullptr);
    ASSERT_TRUE(waitFor([&] { return repo.tryGit({"rev-parse", "--abbrev-ref", "topic@{u}"}).exitCode != 0; }));
    ASSERT_TRUE(waitForRefresh(controller));
    // With no error counted up to here, the single one awaited below must come from the third
    // call.
    EXPECT_EQ(errorSheetCount(controller), 0);

    // Removing an upstream that is not there is git's error, shown once; the view still refreshes.
    UpdateTrackingReference::execute(CommandSupport::hostOf(controller), topic, nullptr);
    ASSERT_TRUE(waitFor([&] { return errorSheetCount(controller) == 1; }));
    EXPECT_TRUE(lastErrorText(controller).contains(QStringLiteral("upstream"))) << lastErrorText(controller).toStdString();
}

TEST_F(ReferenceCommandsTest, RemoteIsDeletedOnlyWhenConfirmedAndItsFetchSwitched)
{
    Remote remote;
    TempDir folder;
    TestRepo repo = cloneWithOrigin(remote, folder);
    RepositoryController* controller = openTab(repo);
    ASSERT_TRUE(controller);
    // Held for the whole test: both deletion rounds get this same remote, read before its fetch
    // setting was switched.
    const RemotePtr origin = controller->document()->repositoryData()->remotes.front();

    DisableAutomaticFetch::execute(CommandSupport::hostOf(controller), origin);
    ASSERT_TRUE(waitFor([&] { return controller->document()->repositoryData()->remotes.front()->disableImplicitFetch(); }));
    EXPECT_EQ(repo.git({"config", "remote.origin.disableimplicitfetch"}), "true\n");
    // Passes the remote as read after the first switch, when its flag is true, so this call turns
    // it back. The key stays in the configuration with the value false instead of being removed.
    DisableAutomaticFetch::execute(CommandSupport::hostOf(controller), controller->document()->repositoryData()->remotes.front());
    ASSERT_TRUE(waitFor([&] { return !controller->document()->repositoryData()->remotes.front()->disableImplicitFetch(); }));
    EXPECT_EQ(repo.git({"config", "remote.origin.disableimplicitfetch"}), "false\n");

    // Declining has to come first, since the confirmed round leaves no remote to ask about.
    for (const bool confirm : {false, true}) {
        SCOPED_TRACE(confirm);
        RemoveRemote::execute(CommandSupport::hostOf(controller), origin);
        // Asked once git has said what the remote's branches hold.
        QMessageBox* alert = nullptr;
        // The lambda stores what it finds in alert and yields null until the box exists, so the
        // wait ends with the pointer set.
        ASSERT_TRUE(waitFor([&] { return (alert = tabOf(controller)->findChild<QMessageBox*>(QStringLiteral("removeRemoteAlert"))); }));
        EXPECT_EQ(alert->text(), QStringLiteral("Are you sure you want to delete reference to remote 'origin'?"));
        // It says what goes, not the question again.
        EXPECT_EQ(alert->informativeText(),
                  QStringLiteral("Its remote-tracking branches go with it; the repository it names stays as it is."));
        // Without its name this box cannot be found again, so the second round waits for its own
        // alert even if the first one still exists as a child of the tab.
        alert->setObjectName(QString());
        // Return answers Cancel: the remote, its settings and its branches stay.
        if (!confirm) {
            QTest::keyClick(alert, Qt::Key_Return);
            ASSERT_TRUE(alert->clickedButton());
            EXPECT_EQ(alert->clickedButton()->text(), QStringLiteral("Cancel"));
        }
        // In the declined round this loop presses nothing; the Return key has already answered.
        for (QAbstractButton* button : alert->buttons()) {
            if (confirm && button->text() == QStringLiteral("Delete"))
                button->click();
        }
        // Deletion runs on after the click, so it is awaited in the tab's data. After Cancel git
        // is asked directly whether origin is still listed.
        if (confirm)
            ASSERT_TRUE(waitFor([&] { return controller->document()->repositoryData()->remotes.empty(); }));
        else
            EXPECT_EQ(repo.lines({"remote"}), std::vector<std::string>{"origin"});
        ASSERT_TRUE(waitForRefresh(controller));
    }
    // Reached after the confirmed round: git no longer lists the remote, and the view has dropped
    // its remote-tracking branches too.
    EXPECT_TRUE(repo.lines({"remote"}).empty());
    EXPECT_TRUE(controller->document()->repositoryData()->references->remoteBranches().isEmpty());
}

} // namespace
} // namespace krel::test
