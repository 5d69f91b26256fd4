/*
 * Drives the lean-branching sync on real repositories: a tab is opened on a clone, the sync is
 * started by its command or from the branch menu, its jobs are waited for, and git is asked for
 * the result. A sync that pauses keeps its place in files of the repository's sync folder, which
 * some tests read or write directly. Others call the steps, the parsing of those files and the
 * choice of main branch without a whole sync, and one finishes a branch from a linked worktree.
 * Changes made with git behind an open tab are unknown to it until it refreshes.
 */
#include "CommandsTestSupport.h"
#include "Commands/CommandSupport.h"
#include "LeanSyncFixture.h"

#include "Commands/LeanBranching/LeanBranchingFinishController.h"
#include "Commands/LeanBranching/LeanBranchingSync.h"
#include "Commands/LeanBranching/LeanSyncDirectory.h"
#include "Commands/LeanBranching/LeanSyncSteps.h"
#include "Git/Commands/References/ReadReferences.h"
#include "Git/Remotes/LeanBranching.h"
#include "Git/Repository/GitConfig.h"
#include "Toolbar/ToolbarManager.h"
#include "Toolbar/ToolbarMenus.h"
#include "Window/MainWindow.h"
#include "support/ThrowawayGpgKey.h"
#include "support/TestWaitsHere.h"

#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <fstream>
#include <iterator>

namespace krel::test {
namespace {

class LeanSyncTest : public CommandsTest {
protected:
    // Returns void because ASSERT macros need that. A failed one leaves only this helper, and the
    // calling test goes on.
    static void runSync(RepositoryController* controller)
    {
        LeanBranchingSync::execute(CommandSupport::hostOf(controller));
        ASSERT_TRUE(waitForJobs(controller));
    }

    // The toolbar branch menu's sync item, chosen.
    static void chooseSyncItem(RepositoryController* controller)
    {
        QMenu menu;
        ToolbarMenus::fillBranchMenu(&menu, *controller);
        QAction* sync = nullptr;
        // Matched by its start only, as the rest of the title names the current branch and what it
        // is rebased on.
        for (QAction* item : menu.actions())
            if (item->text().startsWith("Sync '"))
                sync = item;
        ASSERT_TRUE(sync);
        sync->trigger();
        ASSERT_TRUE(waitForJobs(controller));
    }

    // A commit on "main" that the open tab has not read: origin/main and main now both have one
    // the other lacks.
    static std::string divergeMainUnseen(TestRepo& clone)
    {
        // The new commit reuses main's tree and has main as its parent. commit-tree and update-ref
        // touch neither the index nor the files, so this works while another branch is checked out
        // with uncommitted changes.
        const std::string tree = trimmed(clone.git({"rev-parse", "main^{tree}"}));
        const std::string commit =
            trimmed(clone.git({"commit-tree", tree, "-p", "main", "-m", "local main"}));
        clone.git({"update-ref", "refs/heads/main", commit});
        return commit;
    }
};

// The refresh's counts said "main" was only behind; the sync counts again and refuses.
TEST_F(LeanSyncTest, AMainBranchThatDivergedSinceTheRefreshIsRefused)
{
    auto f = LeanSyncFixture::make({});
    TestRepo& clone = *f->clone;
    RepositoryController* controller = openTab(clone);
    ASSERT_TRUE(controller);
    // Noted before the sync, to show afterwards that the refusal came before the branch was
    // rebased.
    const std::string feature = clone.revParse("feature");
    divergeMainUnseen(clone);
    chooseSyncItem(controller);
    ASSERT_EQ(errorSheetCount(controller), 1);
    EXPECT_EQ(lastErrorText(controller).toStdString(),
              "'main' is not in sync with 'origin/main'. You must checkout and sync 'main' first.");
    EXPECT_EQ(clone.revParse("feature"), feature);
    // A refused sync must not leave a folder behind, as that is where a paused one keeps its
    // place.
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(f->syncFolder())));
}

// Its own sync rebases the main branch onto its upstream: no divergence check stops it.
TEST_F(LeanSyncTest, TheMainBranchItselfSyncsWhenItHasDiverged)
{
    auto f = LeanSyncFixture::make({});
    TestRepo& clone = *f->clone;
    // The fixture's uncommitted a.txt does not block this checkout, because main and feature hold
    // the same version of that file.
    clone.git({"checkout", "-q", "main"});
    // Made before the tab opens, so unlike in the test above the tab does read the diverged main.
    const std::string local = divergeMainUnseen(clone);
    RepositoryController* controller = openTab(clone);
    ASSERT_TRUE(controller);
    chooseSyncItem(controller);
    EXPECT_EQ(errorSheetCount(controller), 0) << lastErrorText(controller).toStdString();
    EXPECT_EQ(clone.revParse("main~1"), clone.revParse("origin/main"));
    EXPECT_EQ(trimmed(clone.git({"log", "-1", "--format=%s", "main"})), "local main");
    // The rebased commit has a new parent and therefore a new hash, though its message is the
    // same.
    EXPECT_NE(clone.revParse("main"), local);
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(f->syncFolder())));
}

TEST_F(LeanSyncTest, FullSyncRebasesPushesTheUpstreamPartAndRestoresChanges)
{
    auto f = LeanSyncFixture::make({.submodule = true});
    RepositoryController* controller = openTab(*f->clone);
    ASSERT_TRUE(controller);
    // The toolbar's branch menu offers the sync; choosing it runs the sync.
    QMenu menu;
    ToolbarMenus::fillBranchMenu(&menu, *controller);
    QStringList titles;
    QAction* sync = nullptr;
    for (QAction* item : menu.actions()) {
        // Separators are written as "-" so that one comparison covers the menu's items, their
        // order and its grouping.
        titles << (item->isSeparator() ? QStringLiteral("-") : item->text());
        if (item->text().startsWith("Sync '"))
            sync = item;
    }
    EXPECT_EQ(titles, (QStringList{"New Branch…", "-", "   Lean Branching", "Start Branch on 'origin/main'…",
                                   "Sync 'feature' (Rebase on 'origin/main')", "Finish 'feature' (Merge into 'main')…"}));
    ASSERT_TRUE(sync);
    sync->trigger();
    ASSERT_TRUE(waitForJobs(controller));
    EXPECT_EQ(errorSheetCount(controller), 0) << lastErrorText(controller).toStdString();
    f->expectSynced();
    TestRepo& clone = *f->clone;
    EXPECT_EQ(clone.git({"show", "feature:g.txt"}), "f2\n");
    std::ifstream dirty(clone.file("a.txt"));
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(dirty), {}), "dirty\n");
    EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(clone.file("u.txt"))));
    // The changes came back through the sync's own stash, and that entry must be gone once they
    // are applied.
    EXPECT_EQ(clone.git({"stash", "list"}), "");
    // Moving the branch does not by itself move a submodule's checkout, so the commit checked out
    // in sub is compared with the one HEAD records for it.
    EXPECT_EQ(trimmed(clone.git({"-C", "sub", "rev-parse", "HEAD"})), trimmed(clone.git({"rev-parse", "HEAD:sub"})));
}

TEST_F(LeanSyncTest, ConflictPausesTheSyncAndContinuingFinishesItPastANewerStash)
{
    auto f = LeanSyncFixture::make({.conflicting = true});
    TestRepo& clone = *f->clone;
    RepositoryController* controller = openTab(clone);
    ASSERT_TRUE(controller);
    runSync(controller);
    ASSERT_EQ(errorSheetCount(controller), 1);
    // While paused, the folder holds the step to resume with and the full 40-digit hash of the
    // stash. A hash keeps naming the same stash, whereas stash@{0} becomes another one as soon as
    // something else is stashed.
    EXPECT_EQ(f->syncFile("next-step"), "2");
    const std::string recordedStash = f->syncFile("stash");
    EXPECT_EQ(recordedStash.size(), 40u);

    clone.write("c.txt", "resolved\n");
    clone.git({"add", "c.txt"});
    // Continuing a rebase opens an editor for the commit message. The program "true" exits at once
    // with success, which keeps the message; the variable is removed again so that later git runs
    // do not inherit it.
    setenv("GIT_EDITOR", "true", 1);
    clone.git({"rebase", "--continue"});
    unsetenv("GIT_EDITOR");
    // A stash of the user's own, made while the sync waits, pushes the sync's one down the list.
    clone.write("f.txt", "between\n");
    clone.git({"stash", "push", "-q", "-m", "between"});
    // The rebase and the stash were made outside the tab, which must read them before the sync
    // goes on.
    controller->refreshAll();
    ASSERT_TRUE(waitForRefresh(controller));

    runSync(controller);
    // This is still the sheet from the pause; continuing adds no second one.
    EXPECT_EQ(errorSheetCount(controller), 1) << lastErrorText(controller).toStdString();
    f->expectSynced();
    EXPECT_EQ(clone.git({"show", "feature:c.txt"}), "resolved\n");
    std::ifstream dirty(clone.file("a.txt"));
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(dirty), {}), "dirty\n");
    // Only the user's stash is left, so the sync dropped its own entry by identity and not the
    // newest one.
    EXPECT_EQ(clone.lines({"stash", "list", "--format=%s"}), std::vector<std::string>{"On feature: between"});
}

TEST_F(LeanSyncTest, RebasedCommitsAreSignedWithTheRepositoryKey)
{
    ThrowawayGpgKey key;
    // Without a usable key there is nothing to sign with, so the test is skipped and gives the
    // reason.
    if (key.fingerprint().empty())
        GTEST_SKIP() << key.failure();
    auto f = LeanSyncFixture::make({});
    RepositoryController* controller = openTab(*f->clone);
    ASSERT_TRUE(controller);
    controller->document()->gitModule()->settings().modify(
        [&](RepositorySettings::Values& values) { values.signingKey = QString::fromStdString(key.fingerprint()); });
    runSync(controller);
    EXPECT_EQ(errorSheetCount(controller), 0) << lastErrorText(controller).toStdString();
    EXPECT_EQ(f->clone->tryGit({"verify-commit", "feature"}).exitCode, 0);
    // The rebase rewrites both commits, so each needs a signature of its own; verify-commit fails
    // for a commit without a valid one.
    EXPECT_EQ(f->clone->tryGit({"verify-commit", "feature~1"}).exitCode, 0);
}

TEST_F(LeanSyncTest, StepsFailInsteadOfLosingTheirPlace)
{
    TestRepo repo;
    const std::string first = repo.commitFile("a.txt", "one\n", "first");
    RepositoryController* controller = openTab(repo);
    ASSERT_TRUE(controller);
    const LeanSyncDirectory directory(*controller->document()->gitModule());
    // Each call makes a new object with a new monitor, so the place in the sync has to come from
    // the folder and not from a member.
    const auto steps = [&] {
        return LeanSyncSteps(controller->document()->gitModule(), controller->document()->commitGraphCache(), {}, std::make_shared<JobMonitor>());
    };
    ASSERT_TRUE(directory.create());

    // The next step cannot be recorded: the step fails instead of running again later.
    QDir().mkpath(directory.path() + "/next-step");
    // A folder now stands where the next-step file belongs, so opening that file for writing fails
    // even for a user with full rights.
    const auto unwritten = steps().stashChanges();
    ASSERT_FALSE(unwritten.ok());
    EXPECT_TRUE(unwritten.error().description().contains("Cannot write to"));
    // It has to go, or the write of the next step further down would fail as well.
    QDir(directory.path() + "/next-step").removeRecursively();

    // A second sync of the same repository is refused while one runs.
    {
        // Held until the end of this block; the continueSync after it needs the lock free.
        LeanSyncLock running(*controller->document()->gitModule());
        ASSERT_TRUE(running.acquired());
        const auto refused = testWaitsFor([&] { return steps().continueSync(); });
        ASSERT_FALSE(refused.ok());
        EXPECT_TRUE(refused.error().description().contains("already running"));
    }

    // The recorded stash is gone: the sync ends and says which stash it was.
    ASSERT_TRUE(directory.write(LeanSyncFile::stash, QString::fromStdString(first)));
    // "5" is the step that reapplies the stash. The hash recorded above is that of an ordinary
    // commit, which is in no stash list, so it looks like a stash that was dropped in the
    // meantime.
    ASSERT_TRUE(directory.write(LeanSyncFile::nextStep, QStringLiteral("5")));
    const auto gone = testWaitsFor([&] { return steps().continueSync(); });
    ASSERT_FALSE(gone.ok());
    EXPECT_TRUE(gone.error().description().contains(QString::fromStdString(first)));
    // The folder is removed although the step failed; if it stayed, a later sync would resume at
    // the same missing stash.
    EXPECT_FALSE(directory.exists());
}

TEST_F(LeanSyncTest, PositionWalkWithoutAParentGivesNoPosition)
{
    // In the storages below the second list holds the parents of all commits end to end and the
    // third says where each commit's parents begin. {0, 1, 2} gives tip the parent middle, middle
    // the parent upstream and upstream none; {0, 1, 1} with one parent in the list leaves middle
    // without any.
    const Sha tip = *Sha::fromString(QStringLiteral("1111111111111111111111111111111111111111"));
    const Sha middle = *Sha::fromString(QStringLiteral("2222222222222222222222222222222222222222"));
    const Sha upstream = *Sha::fromString(QStringLiteral("3333333333333333333333333333333333333333"));
    // tip -> middle -> upstream: three first-parent steps down make the position walk back.
    const RevisionStorage linear({tip, middle, upstream}, {middle, upstream}, {0, 1, 2}, true, false);
    // A position is one parent index for each step down from the tip: 0 leads to middle, the next
    // 0 to upstream.
    EXPECT_EQ(LeanSyncSteps::remotePosition(linear), (std::vector<int>{0, 0}));
    EXPECT_EQ(LeanSyncSteps::resolvePosition(linear, {0, 0}), upstream);
    // The middle commit is a root: the upstream head cannot be placed, so step 1 must fail.
    const RevisionStorage broken({tip, middle, upstream}, {middle}, {0, 1, 1}, true, false);
    EXPECT_EQ(LeanSyncSteps::remotePosition(broken), std::nullopt);
    // An empty position resolves to nothing, not to the tip itself.
    EXPECT_EQ(LeanSyncSteps::resolvePosition(linear, {}), std::nullopt);
}

TEST(LeanSyncTables, NextStepTexts)
{
    // Only the numbers 0 to 5 name a step. A plus sign is accepted, but blanks or a line break
    // around the digit are not, and an empty or absent text is invalid instead of being read as
    // step 0.
    const std::pair<std::optional<QString>, LeanSyncStep> steps[] = {
        {QStringLiteral("3"), LeanSyncStep::moveUpstream}, {QStringLiteral("+3"), LeanSyncStep::moveUpstream},
        {QStringLiteral("0"), LeanSyncStep::stash},        {QStringLiteral("5"), LeanSyncStep::reapplyStash},
        {QStringLiteral("3\n"), LeanSyncStep::invalid},    {QStringLiteral(" 3"), LeanSyncStep::invalid},
        {QStringLiteral("6"), LeanSyncStep::invalid},      {QStringLiteral("-1"), LeanSyncStep::invalid},
        {QString(), LeanSyncStep::invalid},                {std::nullopt, LeanSyncStep::invalid},
    };
    for (const auto& [text, step] : steps)
        EXPECT_EQ(LeanSyncDirectory::parseStep(text), step) << text.value_or("<absent>").toStdString();
    // Lines that are not numbers are skipped, empty ones included: "0", "x", "1" and the blank end
    // leave 0 and 1.
    EXPECT_EQ(LeanSyncDirectory::parsePosition(QStringLiteral("0\nx\n1\n\n")), (std::vector<int>{0, 1}));
}

TEST_F(LeanSyncTest, MainBranchIsTheChosenOneElseDevelopMainMaster)
{
    TestRepo repo;
    repo.commitFile("a.txt", "one\n", "first");
    for (const char* name : {"master", "develop", "trunk"})
        repo.branch(name);
    const GitModulePtr module = GitModule::locate(QString::fromStdString(repo.path()));
    ASSERT_TRUE(module);
    // Config and references are read from disk on each call, so the branches deleted or renamed
    // between the checks below are seen.
    const auto found = [&](std::optional<QString> chosen) {
        const auto config = testWaitsFor([&] { return GitConfig::read(QDir(module->mainGitDirectory()).filePath(QStringLiteral("config"))); });
        const auto storage = testWaitsFor([&] {
            return git::references::storage(*module, *config.value());
        });
        const RepositoryReferences references(storage.value(), {}, {}, {}, false);
        const auto branch = leanbranching::localMainBranch(references, chosen);
        return branch ? branch->name().toStdString() : std::string("<none>");
    };
    EXPECT_EQ(found(std::nullopt), "develop");
    EXPECT_EQ(found(QStringLiteral("trunk")), "trunk");
    // A chosen branch that does not exist is passed over, and the search goes on as if none were
    // chosen.
    EXPECT_EQ(found(QStringLiteral("gone")), "develop");
    repo.git({"branch", "-q", "-D", "develop"});
    EXPECT_EQ(found(std::nullopt), "main");
    // Names are compared with their case: "Main" does not count as "main", so master is next.
    repo.git({"branch", "-q", "-m", "main", "Main"});
    EXPECT_EQ(found(std::nullopt), "master");
    repo.git({"branch", "-q", "-D", "master"});
    // "trunk" and "Main" still exist, but neither is taken without being chosen.
    EXPECT_EQ(found(std::nullopt), "<none>");
}

// Finished in a linked worktree while "main", checked out in the main one, is behind its upstream:
// "main" is not moved under the main worktree's files, and the sheet says where to bring it up.
TEST_F(LeanSyncTest, FinishInALinkedWorktreeLeavesTheMainWorktreeAsItWas)
{
    TempDir parent;
    TestRepo origin{TestRepo::Kind::Bare};
    TestRepo repo = TestRepo::initIn(parent, "app");
    repo.commit("base", {{"a.txt", "a\n"}});
    repo.git({"remote", "add", "origin", origin.path()});
    repo.git({"push", "-q", "-u", "origin", "main"});
    repo.commit("someone else's", {{"b.txt", "b\n"}});
    repo.git({"push", "-q", "origin", "main"});
    // Puts local main one commit behind origin/main, which keeps the pushed commit.
    repo.git({"reset", "-q", "--hard", "HEAD~1"});
    const std::string mainBefore = trimmed(repo.git({"rev-parse", "main"}));
    // The new branch starts at origin/main but, with --no-track, does not get it as its upstream.
    repo.git({"worktree", "add", "-q", "--no-track", "-b", "topic", parent.file("app-topic"), "origin/main"});
    TestRepo linked = TestRepo::at(parent.file("app-topic"));
    linked.commit("work", {{"t.txt", "t\n"}});

    RepositoryController* controller = openTab(linked);
    ASSERT_TRUE(controller);
    ToolbarManager* toolbar = tabOf(controller)->mainWindow()->toolbarManager();
    QMenu* menu = toolbar->branchDropdownButton()->menu();
    // The menu is filled when it is about to open, so the test asks for that before looking for
    // the item.
    toolbar->menuNeedsUpdate(menu);
    QAction* finish = nullptr;
    for (QAction* item : menu->actions())
        if (item->text() == "Finish 'topic' (Merge into 'main')…")
            finish = item;
    ASSERT_TRUE(finish);
    finish->trigger();
    auto* sheet = shownSheet<LeanBranchingFinishController>(controller);
    ASSERT_TRUE(sheet);
    // A click on a disabled button does nothing, so the sheet must be ready first.
    ASSERT_TRUE(waitFor([&] { return sheet->submitButton->isEnabled(); }));
    QTest::mouseClick(sheet->submitButton, Qt::LeftButton);
    // Nothing moved: the sheet stays open with the reason.
    ASSERT_TRUE(waitFor([&] { return sheet->submitButton->isEnabled() && !sheet->statusLabel->isHidden(); }));
    EXPECT_NE(sheet->statusLabel->text().indexOf("Cannot fast-forward 'main': it is checked out in the worktree"), -1)
        << sheet->statusLabel->text().toStdString();
    EXPECT_EQ(trimmed(repo.git({"rev-parse", "main"})), mainBefore);
    // Had main moved without its files following, status would list the differences; empty output
    // shows that branch and files still agree.
    EXPECT_EQ(repo.git({"status", "--porcelain"}), "");
    EXPECT_EQ(trimmed(linked.git({"rev-parse", "--abbrev-ref", "HEAD"})), "topic");
}

} // namespace
} // namespace krel::test
