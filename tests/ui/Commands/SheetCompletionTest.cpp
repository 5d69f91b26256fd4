/*
 * Runs sheet commands on a real repository with the sheet's outcome fixed in advance, and checks
 * what the command does when the sheet ends. recordSheets sets the outcome, onSheetMade gives the
 * test the new sheet, and the command is then executed, so both are set up first. For the usual
 * end, run reads the document's invalidation bits as the sheet ends and the list's selection after
 * the refresh. Merge and worktree removal end differently and are driven by hand.
 */
#include "CommandsTestSupport.h"

#include "Commands/CommandSupport.h"
#include "Commands/Branch/CreateBranch.h"
#include "Commands/Branch/CreateBranchWindowController.h"
#include "Commands/Branch/Merge/MergeBranch.h"
#include "Commands/Branch/Merge/MergeWindowController.h"
#include "Commands/Branch/Removal/RemoveLocalBranch.h"
#include "Commands/Stash/RenameStash.h"
#include "Commands/Tag/CreateTag.h"
#include "Commands/Tag/CreateTagController.h"
#include "Commands/Worktree/AddWorktree.h"
#include "Commands/Worktree/RemoveWorktree.h"

#include "RevisionList/RevisionTableView.h"
#include "Widgets/Views/GitPointView.h"

#include <QCheckBox>

namespace krel::test {
namespace {

// What a sheet command did once its sheet ended: the bits it set (read before the refresh has
// delivered), the error sheets it showed, whether it asked for a refresh, and what the list
// selected afterwards.
class SheetCompletionTest : public CommandsTest {
protected:
    // The first three fields are filled together as the sheet ends. The selection is added after
    // the refresh and is empty until then.
    struct Seen {
        int64_t bits = 0;
        int errors = 0;
        bool refreshed = false;
        QList<Sha> selected;
    };

    // The repository changes under each run, as a sheet's work would change it, so that the
    // refresh delivers new data and applies its selection.
    Seen run(TestRepo& repo, RepositoryController* controller, KrelSheetResult outcome,
             const std::function<void()>& command, QVariantMap properties = {}, bool checkOutNewBranch = false)
    {
        // Every run forces a new ref: run-1, then run-2, and so on.
        repo.git({"branch", "-f", "run-" + std::to_string(++runs_)});
        recordSheets(outcome, properties);
        // Bits left by an earlier run would otherwise be read as this command's.
        controller->document()->invalidatedSubdomains = Subdomain::none;
        // The count includes error sheets of earlier runs, so a run reports the growth: 2 before
        // and 3 after gives 1.
        const int errorsBefore = errorSheetCount(controller);
        // Each run's own: a sheet of an earlier run must not answer this one.
        auto seen = std::make_shared<std::optional<Seen>>();
        // Read as the sheet ends, right after the command's completion and before any refresh delivers.
        onSheetMade = [seen, controller, errorsBefore, checkOutNewBranch](KrelSheetController* sheet) {
            // Other sheets fail the cast and are left as they are. The box is set before the sheet
            // ends, so the command's completion sees the choice.
            if (auto* branchSheet = qobject_cast<CreateBranchWindowController*>(sheet))
                branchSheet->checkoutCheckbox->setChecked(checkOutNewBranch);
            // With the controller as context, Qt drops the connection if the controller goes
            // first. The slot shares ownership of seen, so it stays valid even if run has returned
            // after a wait that timed out.
            QObject::connect(sheet, &KrelSheetController::sheetEnded, controller, [seen, controller, errorsBefore] {
                *seen = Seen{controller->document()->invalidatedSubdomains.rawValue, errorSheetCount(controller) - errorsBefore,
                             controller->document()->refreshRepositoryCommand()->activeRefreshJob() != nullptr, {}};
            });
        };
        command();
        // ASSERT cannot be used in a function that returns a value. After a timeout the code goes
        // on, which is why seen is tested before it is used below.
        EXPECT_TRUE(waitFor([&] { return seen->has_value(); }));
        EXPECT_TRUE(waitForRefresh(controller));
        if (*seen)
            (*seen)->selected = controller->tableView()->selectedCommits();
        // A sheet that never ended yields the defaults, and refreshed being false then fails the
        // caller's check.
        return seen->value_or(Seen{});
    }

    // Counted up before use. GoogleTest builds a new fixture for each test, so the numbers start
    // again at 1 with each new repository.
    int runs_ = 0;

    static ResultError failure() { return ResultError(ResultError::Kind::generic, QStringLiteral("sheet failed")); }
};

// Runs each command with success, cancel and failure in the same tab. Bits, refresh and selection
// are expected to be the same for the three outcomes; the number of error sheets is what differs.
TEST_F(SheetCompletionTest, EachResultShowsItsErrorOnceAndRefreshes)
{
    TestRepo repo;
    const std::string first = repo.commitFile("a.txt", "one\n", "first");
    // Stays on the first commit while the current branch moves on, so a selection of firstSha
    // cannot be mistaken for one of HEAD.
    repo.branch("old");
    repo.commitFile("b.txt", "two\n", "second");
    // git stash stores nothing for a clean work tree, and the rename case needs an entry.
    repo.write("a.txt", "dirty\n");
    repo.stash("parked");
    RepositoryController* controller = openTab(repo);
    ASSERT_TRUE(controller);
    const Sha firstSha = *Sha::fromString(QString::fromStdString(first));
    const LocalBranchPtr old = referenceNamed<LocalBranch>(controller, "refs/heads/old");
    ASSERT_TRUE(old);
    const auto stash = controller->document()->repositoryData()->stashes->items().front();

    struct Case {
        const char* name;
        std::function<void()> command;
        // Compared whole, not through a mask, so a surplus bit fails as well. A value of -1 means
        // all 64 bits are set.
        int64_t bits;
        // Without a value the selection goes unchecked; it is not expected to be empty.
        std::optional<Sha> selects;
    };
    const std::vector<Case> cases{
        {"create branch", [&] { CreateBranch::execute(CommandSupport::hostOf(controller), old); }, 0x401, firstSha},
        {"create tag", [&] { CreateTag::execute(CommandSupport::hostOf(controller), old); }, 0x1000, firstSha},
        {"delete branch",
         [&] {
             // References and remotes are read at each call, because every run changes the
             // repository and refreshes the document.
             RemoveLocalBranch::execute(CommandSupport::hostOf(controller), {old}, controller->document()->repositoryData()->references,
                                                 controller->document()->repositoryData()->remotes);
         },
         0xc04, firstSha},
        {"rename stash", [&] { RenameStash::execute(CommandSupport::hostOf(controller), stash); }, 0x1c0d, std::nullopt},
        {"add worktree", [&] { AddWorktree::execute(CommandSupport::hostOf(controller)); }, -1, std::nullopt},
    };
    for (const Case& c : cases) {
        for (const KrelSheetResult& outcome : {KrelSheetResult::success(), KrelSheetResult::cancel(),
                                               KrelSheetResult::failure(failure())}) {
            SCOPED_TRACE(std::string(c.name) + " " + std::to_string(int(outcome.kind())));
            const Seen seen = run(repo, controller, outcome, c.command);
            EXPECT_EQ(seen.bits, c.bits);
            EXPECT_TRUE(seen.refreshed);
            const bool failed = outcome.kind() == KrelSheetResult::Kind::error;
            EXPECT_EQ(seen.errors, failed ? 1 : 0);
            if (c.selects) {
                EXPECT_EQ(seen.selected, QList<Sha>{*c.selects});
            }
        }
    }

    // The checkout choice of the branch sheet adds what a checkout changes.
    const Seen checkedOut = run(repo, controller, KrelSheetResult::success(), cases[0].command, {}, true);
    // The two masks share no bit, so together they make 0x65a9. Dropping either part would fail
    // the comparison.
    EXPECT_EQ(checkedOut.bits, 0x61a8 | 0x401);
}

// The steps share one tab. After each merge showRevisionList leaves the commit view, because its
// appearance is the signal the next step waits for.
TEST_F(SheetCompletionTest, MergeAndWorktreeRemovalDepartFromTheUsualEnd)
{
    TestRepo repo;
    repo.commitFile("a.txt", "one\n", "first");
    repo.branch("side");
    TempDir folder;
    const std::string worktreePath = folder.file("wt");
    repo.addWorktree(worktreePath, "elsewhere");
    RepositoryController* controller = openTab(repo);
    ASSERT_TRUE(controller);
    const ReferencePtr side = referenceNamed(controller, "refs/heads/side");
    // The active branch is looked up when the merge starts, so both merges below use the
    // document's data of that moment.
    const auto merge = [&] {
        MergeBranch::execute(CommandSupport::hostOf(controller), side,
                             controller->document()->repositoryData()->references->activeBranch());
    };

    // A failed merge shows the commit view, then the error; it asks for no refresh of its own.
    recordSheets(KrelSheetResult::failure(failure()));
    merge();
    ASSERT_TRUE(waitFor([&] { return errorSheetCount(controller) == 1; }));
    EXPECT_FALSE(controller->isCommitViewHidden());
    // Passes when every bit of the mask is set and allows others, since the field was not cleared
    // before this merge. 0x7d84, for instance, lacks the lowest bit and fails.
    EXPECT_EQ(controller->document()->invalidatedSubdomains.rawValue & 0x7d85, 0x7d85);
    controller->showRevisionList();

    // A squash merge leaves the message to write.
    recordSheets(KrelSheetResult::success(), {{QString::fromLatin1(MergeWindowController::mergeOptionProperty), 2}});
    merge();
    ASSERT_TRUE(waitFor([&] { return !controller->isCommitViewHidden(); }));
    controller->showRevisionList();

    // Removing a worktree closes the tab that shows it; a cancelled removal leaves everything.
    KrelWindowController* worktreeTab = open(worktreePath);
    ASSERT_TRUE(worktreeTab);
    const Worktree worktree{QString::fromStdString(worktreePath), QStringLiteral("refs/heads/elsewhere"), false, false};
    recordSheets(KrelSheetResult::cancel());
    // QPointer turns null when the sheet is destroyed. The first wait sees the sheet made, the
    // second sees it gone, so the checks after them come when the cancel is over.
    QPointer<KrelSheetController> made;
    onSheetMade = [&](KrelSheetController* sheet) { made = sheet; };
    controller->document()->invalidatedSubdomains = Subdomain::none;
    RemoveWorktree::execute(CommandSupport::hostOf(controller), worktree);
    ASSERT_TRUE(waitFor([&] { return !made.isNull(); }));
    ASSERT_TRUE(waitFor([&] { return made.isNull(); }));
    EXPECT_EQ(controller->document()->invalidatedSubdomains.rawValue, 0);
    // The manager still finds a window for the worktree's module, so its tab was not closed.
    EXPECT_TRUE(manager().windowController(*worktreeTab->gitModule()));

    // A successful removal destroys the tab, so worktreeTab must not be used past this point; the
    // QPointer reports its end.
    QPointer<KrelWindowController> closing(worktreeTab);
    recordSheets(KrelSheetResult::success());
    RemoveWorktree::execute(CommandSupport::hostOf(controller), worktree);
    ASSERT_TRUE(waitFor([&] { return closing.isNull(); }));
    ASSERT_TRUE(waitForRefresh(controller));
}

// Without a given point: the current branch, else the HEAD commit, else nothing.
TEST_F(SheetCompletionTest, BranchesAndTagsStartAtTheCurrentBranchElseTheHeadCommit)
{
    TestRepo repo;
    const std::string head = repo.commitFile("a.txt", "one\n", "first");
    RepositoryController* controller = openTab(repo);
    ASSERT_TRUE(controller);
    // The start point each real sheet shows.
    QStringList points;
    QStringList tagPoints;
    // Cancelled sheets create no branch or tag, so the second round starts from the same
    // references.
    recordSheets(KrelSheetResult::cancel());
    // One hook serves both commands; the casts sort each title into its own list.
    onSheetMade = [&](KrelSheetController* sheet) {
        if (auto* branchSheet = qobject_cast<CreateBranchWindowController*>(sheet))
            points << branchSheet->gitPointView->title().text;
        if (auto* tagSheet = qobject_cast<CreateTagController*>(sheet))
            tagPoints << tagSheet->gitPointView->title().text;
    };
    CreateBranch::execute(CommandSupport::hostOf(controller));
    CreateTag::execute(CommandSupport::hostOf(controller));
    ASSERT_TRUE(waitFor([&] { return points.size() == 1 && tagPoints.size() == 1; }));
    ASSERT_TRUE(waitForRefresh(controller));
    EXPECT_EQ(points, QStringList{"main"});
    EXPECT_EQ(tagPoints, QStringList{"main"});

    // HEAD stays on the same commit but no branch is current, which leaves the commit as the start
    // point.
    repo.git({"checkout", "-q", "--detach"});
    // The commands work from the document's data, so the detached HEAD has to be loaded before
    // they run again.
    controller->refreshAll();
    ASSERT_TRUE(waitForRefresh(controller));
    // The wait below expects exactly one title in each list, so the first round's must go.
    points.clear();
    tagPoints.clear();
    CreateBranch::execute(CommandSupport::hostOf(controller));
    CreateTag::execute(CommandSupport::hostOf(controller));
    ASSERT_TRUE(waitFor([&] { return points.size() == 1 && tagPoints.size() == 1; }));
    // Compares the first seven digits of the commit id; the title may go on after them.
    EXPECT_TRUE(points.front().startsWith(QString::fromStdString(head.substr(0, 7)))) << points.front().toStdString();
    EXPECT_TRUE(tagPoints.front().startsWith(QString::fromStdString(head.substr(0, 7)))) << tagPoints.front().toStdString();
    ASSERT_TRUE(waitForRefresh(controller));

    TestRepo empty;
    // Reading the status adds no commit, so this repository has neither an existing branch nor a
    // HEAD commit to offer.
    empty.git({"status", "--short"});
    RepositoryController* emptyController = openTab(empty);
    ASSERT_TRUE(emptyController);
    points.clear();
    tagPoints.clear();
    CreateBranch::execute(CommandSupport::hostOf(emptyController));
    CreateTag::execute(CommandSupport::hostOf(emptyController));
    // Nothing to start at is known at once: no read is queued.
    EXPECT_TRUE(points.isEmpty());
    EXPECT_TRUE(tagPoints.isEmpty());
}

} // namespace
} // namespace krel::test
