/*
 * Drives the sheets that delete local and remote branches against real git repositories, two bare
 * ones standing in as servers. A test builds TrackedBranchesOnTwoRemotes, takes a snapshot of the
 * references, makes a sheet from branches found in that snapshot and runs it with submit, or with
 * submitRefused when the sheet is to stay open. It then asks git on both sides what is left, and
 * checks the logged commands or the pinned and filtered references where they matter. The snapshot
 * is what the sheet is given to work from, so a later change on a server is not in it.
 */
#include "ui/Commands/BranchSheetTestSupport.h"

#include "Commands/Branch/Removal/RemoveLocalBranchController.h"
#include "Commands/Branch/Removal/RemoveRemoteBranchController.h"
#include "Sheets/ErrorWindowController.h"
#include "Window/KrelWindowController.h"

#include <QCheckBox>
#include <QPushButton>

namespace krel::test {
namespace {

class DeleteBranchSheetsTest : public BranchSheetTest {
protected:
    // Reads the settings anew at each call, so waitFor can poll it, and one contains() covers pins
    // and filters alike.
    static QStringList pinnedAndFiltered(const GitModulePtr& module)
    {
        const auto values = module->settings().values();
        return values.pinnedReferences + values.filterReferences;
    }
};

// "a" tracks first/a and "b" tracks second/b, both pinned and filtered with their upstreams;
// "keep" stays pinned.
struct TrackedBranchesOnTwoRemotes {
    TestRepo first{TestRepo::Kind::Bare};
    TestRepo second{TestRepo::Kind::Bare};
    TestRepo repo;
    GitModulePtr module;
    // Where each server's branch stood after the push. The leases in the logged push commands must
    // name these commits.
    std::string aOnServer;
    std::string bOnServer;

    TrackedBranchesOnTwoRemotes()
    {
        repo.commit("base", {{"a.txt", "a\n"}});
        repo.git({"remote", "add", "first", "file://" + first.path()});
        repo.git({"remote", "add", "second", "file://" + second.path()});
        for (const char* name : {"a", "b", "keep"})
            repo.branch(name);
        // The extra commit gives a another sha than b, which stays at base, so leases swapped
        // between the two would show in the log.
        repo.checkout("a");
        repo.commit("unmerged on a", {{"a.txt", "only a\n"}});
        // git refuses to delete the branch that is checked out, so HEAD has to leave a before a
        // test can delete it.
        repo.checkout("main");
        // -u records the upstream, and the push itself writes refs/remotes/first/a, so revParse
        // below needs no fetch first.
        repo.git({"push", "-q", "-u", "first", "a"});
        repo.git({"push", "-q", "-u", "second", "b"});
        aOnServer = repo.revParse("first/a");
        bOnServer = repo.revParse("second/b");
        module = BranchSheetTest::moduleOf(repo);
        module->settings().modify([](RepositorySettings::Values& values) {
            // first/a is only pinned and second/b is only filtered: a cleanup that skipped one
            // list, or the upstreams, would leave an entry besides keep.
            values.pinnedReferences = {"refs/heads/a", "refs/remotes/first/a", "refs/heads/b", "refs/heads/keep"};
            values.filterReferences = {"refs/heads/b", "refs/remotes/second/b", "refs/heads/keep"};
        });
        RepositorySettings::save(*module);
    }
};

TEST_F(DeleteBranchSheetsTest, LocalBranchesGoWithTheirUpstreamsOnTwoRemotesAndLeaveTheSettings)
{
    TrackedBranchesOnTwoRemotes f;
    const auto references = std::make_shared<const RepositoryReferences>(referencesOf(*f.module));
    auto* sheet = new RemoveLocalBranchController(f.module, {localBranchOf(*references, "a"), localBranchOf(*references, "b")},
                                                  references, remotesOf(f.repo));
    EXPECT_EQ(sheet->submitButton->text(), "Delete 2 Branches");
    EXPECT_EQ(sheet->deleteRemoteCheckbox->text(), "Also delete corresponding remote branches");
    ASSERT_TRUE(sheet->deleteRemoteCheckbox->isEnabled());
    const auto outcome = submit(sheet, [&] {
        sheet->deleteRemoteCheckbox->setChecked(true);
        // isHidden() asks about the icon's own state, so the answer does not depend on whether the
        // sheet around it is on screen yet.
        EXPECT_FALSE(sheet->deleteRemoteWarningIcon->isHidden());
    });
    ASSERT_TRUE(outcome);
    ASSERT_EQ(outcome->kind(), KrelSheetResult::Kind::success)
        << (outcome->error() ? outcome->error()->description().toStdString() : "");
    // for-each-ref sorts by name, so keep comes before main whatever order the branches were made
    // in.
    EXPECT_EQ(f.repo.lines({"for-each-ref", "--format=%(refname)", "refs/heads"}),
              (std::vector<std::string>{"refs/heads/keep", "refs/heads/main"}));
    // The bare repositories are asked themselves: the clone's own references would only tell what
    // it believes about them.
    EXPECT_TRUE(f.first.lines({"for-each-ref", "refs/heads/a"}).empty());
    EXPECT_TRUE(f.second.lines({"for-each-ref", "refs/heads/b"}).empty());
    const auto job = loggedJob("Delete 2 branches");
    ASSERT_TRUE(job);
    const QString output = job->monitor()->output();
    // One git branch call takes both local branches, but each remote needs a push of its own. The
    // lease makes git refuse the deletion unless the server's branch is still at the given commit.
    // The loop checks that the lines are there, not their order.
    for (const std::string& line :
         {std::string("$ git branch --delete --force --end-of-options a b\n"),
          "$ git push --force-with-lease=refs/heads/a:" + f.aOnServer + " --delete --end-of-options first refs/heads/a\n",
          "$ git push --force-with-lease=refs/heads/b:" + f.bOnServer + " --delete --end-of-options second refs/heads/b\n"})
        EXPECT_NE(output.indexOf(QString::fromStdString(line)), -1) << line << output.toStdString();
    // The settings may follow after the sheet's outcome, hence the wait for a. The values are then
    // read once, so b and both upstreams must have left by the time a has.
    ASSERT_TRUE(waitFor([&] { return !pinnedAndFiltered(f.module).contains("refs/heads/a"); }));
    const auto values = f.module->settings().values();
    EXPECT_EQ(values.pinnedReferences, QStringList{"refs/heads/keep"});
    EXPECT_EQ(values.filterReferences, QStringList{"refs/heads/keep"});
}

TEST_F(DeleteBranchSheetsTest, ALocalDeletionThatFailsTouchesNoRemoteAndNoSetting)
{
    TrackedBranchesOnTwoRemotes f;
    const auto references = std::make_shared<const RepositoryReferences>(referencesOf(*f.module));
    // The checked-out branch cannot be deleted.
    auto* sheet = new RemoveLocalBranchController(f.module, {localBranchOf(*references, "main")}, references, remotesOf(f.repo));
    EXPECT_EQ(sheet->submitButton->text(), "Delete");
    EXPECT_EQ(sheet->deleteRemoteCheckbox->text(), "Also delete corresponding remote branch");
    // main was never pushed with -u, so it has no upstream that could go with it.
    EXPECT_FALSE(sheet->deleteRemoteCheckbox->isEnabled());
    const QStringList before = pinnedAndFiltered(f.module);
    // Nothing changed: the sheet stays with git's reason.
    const auto reason = submitRefused(sheet);
    ASSERT_TRUE(reason);
    EXPECT_TRUE(reason->contains("main")) << reason->toStdString();
    EXPECT_EQ(f.repo.revParse("refs/heads/main"), f.repo.revParse("HEAD"));
    // A settings change queued by the refused deletion would land here. Without this the
    // comparison could pass just because it came too early.
    QCoreApplication::processEvents();
    EXPECT_EQ(pinnedAndFiltered(f.module), before);
}

TEST_F(DeleteBranchSheetsTest, RemoteBranchesArePushedAwayOrDroppedWhenAlreadyGone)
{
    TrackedBranchesOnTwoRemotes f;
    // b is deleted on its server behind our back; a is still there.
    f.second.git({"branch", "-D", "b"});
    // Nothing was fetched since b went, so the snapshot still lists second/b and the sheet can be
    // given it.
    const auto references = std::make_shared<const RepositoryReferences>(referencesOf(*f.module));
    auto* sheet = new RemoveRemoteBranchController(f.module,
                                                   {remoteBranchOf(*references, "first/a"), remoteBranchOf(*references, "second/b")},
                                                   remotesOf(f.repo),
                                                   {references->localBranches().begin(), references->localBranches().end()});
    EXPECT_EQ(sheet->submitButton->text(), "Delete 2 Branches");
    const auto outcome = submit(sheet);
    ASSERT_TRUE(outcome);
    ASSERT_EQ(outcome->kind(), KrelSheetResult::Kind::success)
        << (outcome->error() ? outcome->error()->description().toStdString() : "");
    EXPECT_TRUE(f.first.lines({"for-each-ref", "refs/heads/a"}).empty());
    // first/a goes because its server deleted the branch, second/b although its server had nothing
    // left to delete.
    EXPECT_TRUE(f.repo.lines({"for-each-ref", "refs/remotes"}).empty());
    // The local branches stay, without upstreams.
    EXPECT_EQ(f.repo.tryGit({"rev-parse", "--abbrev-ref", "a@{upstream}"}).exitCode, 128);
    EXPECT_EQ(f.repo.tryGit({"rev-parse", "--abbrev-ref", "b@{upstream}"}).exitCode, 128);
    ASSERT_TRUE(loggedJob("Delete 2 remote branches"));
    ASSERT_TRUE(waitFor([&] { return !pinnedAndFiltered(f.module).contains("refs/remotes/first/a"); }));
    EXPECT_FALSE(pinnedAndFiltered(f.module).contains("refs/remotes/second/b"));
}

// A commit pushed to the branch after it was read here, which no question named, stays on the
// server, whichever sheet deletes the branch there: the deletion is refused and git says why.
TEST_F(DeleteBranchSheetsTest, ARemoteBranchThatMovedOnTheServerSinceItWasReadIsNotDeleted)
{
    using Sheet = std::function<KrelSheetController*(TrackedBranchesOnTwoRemotes&, const std::shared_ptr<const RepositoryReferences>&)>;
    // open builds the sheet, fill makes the choices in it, and changesNothingHere decides whether
    // the loop expects a sheet that stays or one that ends with an error.
    const struct {
        const char* name;
        Sheet open;
        std::function<void(KrelSheetController*)> fill;
        bool changesNothingHere; // then the sheet stays, with git's reason
    } sheets[] = {
        {"remote branch",
         [](TrackedBranchesOnTwoRemotes& f, const std::shared_ptr<const RepositoryReferences>& references) {
             return new RemoveRemoteBranchController(f.module, {remoteBranchOf(*references, "first/a")}, remotesOf(f.repo),
                                                     {references->localBranches().begin(), references->localBranches().end()});
         },
         [](KrelSheetController*) {},
         true},
        {"local branch with its upstream",
         [](TrackedBranchesOnTwoRemotes& f, const std::shared_ptr<const RepositoryReferences>& references) {
             // Deleting the local branch is a change that stands even when the push is refused, so
             // this sheet ends with an error rather than staying open.
             return new RemoveLocalBranchController(f.module, {localBranchOf(*references, "a")}, references, remotesOf(f.repo));
         },
         [](KrelSheetController* sheet) {
             // The cast is unchecked: fill must only get the sheet that open of the same row made.
             static_cast<RemoveLocalBranchController*>(sheet)->deleteRemoteCheckbox->setChecked(true);
         },
         false},
    };
    for (const auto& c : sheets) {
        SCOPED_TRACE(c.name);
        // Each round pushes to first, so each needs repositories of its own.
        TrackedBranchesOnTwoRemotes f;
        const TempDir folder;
        // first holds no branch but a, so the clone is told to check that one out by name.
        f.repo.git({"clone", "-q", "--branch", "a", "file://" + f.first.path(), folder.file("other")});
        TestRepo other = TestRepo::at(folder.file("other"));
        const std::string unseen = other.commit("pushed by someone else", {{"other.txt", "theirs\n"}});
        other.git({"push", "-q", "origin", "a"});
        // f.repo has not fetched the new commit: its first/a still names the old one. A lease on
        // that commit no longer matches the server, which is at unseen.
        const auto references = std::make_shared<const RepositoryReferences>(referencesOf(*f.module));
        KrelSheetController* sheet = c.open(f, references);
        QString said;
        if (c.changesNothingHere) {
            const auto reason = submitRefused(sheet, [&] { c.fill(sheet); });
            ASSERT_TRUE(reason);
            said = *reason;
        } else {
            const auto outcome = submit(sheet, [&] { c.fill(sheet); });
            ASSERT_TRUE(outcome);
            EXPECT_NE(outcome->kind(), KrelSheetResult::Kind::success);
            ASSERT_TRUE(outcome->error());
            // What the window shows for the failure the sheet ended with.
            said = tab->showError(*outcome->error())->errorTextView()->toPlainText();
        }
        // git's words, and what they mean for a deletion: nothing was force pushed.
        EXPECT_TRUE(said.contains("stale info")) << said.toStdString();
        // The bare "stale info" would not tell the user whether the branch is gone or how to see
        // what is new, so the explanation has to be there too.
        EXPECT_TRUE(said.contains("it was not deleted")) << said.toStdString();
        EXPECT_TRUE(said.contains("fetch to see their commits")) << said.toStdString();
        EXPECT_FALSE(said.contains("force push")) << said.toStdString();
        EXPECT_EQ(f.first.revParse("a"), unseen);
        // The tracking reference must survive as well, or the branch would vanish from view here
        // while it lives on at the server.
        EXPECT_FALSE(f.repo.lines({"for-each-ref", "refs/remotes/first/a"}).empty());
    }
}

} // namespace
} // namespace krel::test
