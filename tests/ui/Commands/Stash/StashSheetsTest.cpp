/*
 * Drives the stash sheets against real git repositories and then asks git what became of the stash
 * list and the work tree. Many tests build a sheet controller on the repository's module and pass
 * it to submit, with a lambda that fills in the sheet, or changes the repository, before it is
 * submitted. Tests of a sheet that stays open, or that has no job queue, show it and press its
 * keys or buttons themselves. Stash values are read before the sheet is made, so they can go stale
 * while it is open, which some tests use on purpose.
 */
#include "ui/Commands/BranchSheetTestSupport.h"

#include "GitValues/StashRevision.h"
#include "Commands/Stash/ApplyStashController.h"
#include "Commands/Stash/CreatePartialStashController.h"
#include "Commands/Stash/PartialStashModel.h"
#include "Commands/Stash/RemoveStashController.h"
#include "Commands/Stash/RenameStashController.h"
#include "Commands/Stash/StashChangesSheet.h"
#include "Git/Commands/Stashes/Stashes.h"
#include "Sheets/ErrorWindowController.h"
#include "support/TestWaitsHere.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <algorithm>

namespace krel::test {
namespace {

class StashSheetsTest : public BranchSheetTest {
protected:
    void SetUp() override
    {
        BranchSheetTest::SetUp();
    }

    // Lists the stashes as they are at the time of the call, newest first. A failed listing is
    // recorded as a test failure and gives an empty vector, so callers that take front() rely on
    // having made a stash before.
    static std::vector<StashPtr> stashesOf(const GitModule& module)
    {
        const auto stashes = testWaitsFor([&] { return git::stashes::list(module); });
        EXPECT_TRUE(stashes.ok());
        return stashes.ok() ? stashes.value() : std::vector<StashPtr>();
    }

    // One commit and one stash of a change to it.
    static void stashOneChange(TestRepo& repo, const std::string& message)
    {
        // git stash needs a commit to start from. Stashing then puts a.txt back to "a", so the
        // work tree is clean when this returns.
        repo.commit("base", {{"a.txt", "a\n"}});
        repo.write("a.txt", "changed\n");
        repo.stash(message);
    }

    // The ASSERT leaves this helper only, so the calling test goes on after a missing outcome. For
    // an error outcome its description is printed with the failure.
    static void expectSuccess(const std::optional<KrelSheetResult>& outcome)
    {
        ASSERT_TRUE(outcome);
        EXPECT_EQ(outcome->kind(), KrelSheetResult::Kind::success)
            << (outcome->error() ? outcome->error()->description().toStdString() : "");
    }
};

// Describes a change that is in the work tree but not staged. An untracked file carries its status
// in both places: new.txt gives untracked and untracked, while a modified c.txt gives none and
// modified.
ChangedFile workTreeChange(const QString& path, ChangedFile::Status status)
{
    return ChangedFile(std::nullopt, path, status == ChangedFile::Status::untracked ? status : ChangedFile::Status::none,
                       status, false);
}

TEST_F(StashSheetsTest, PartialStashStashesTheTickedFilesOnly)
{
    TestRepo repo;
    repo.commit("base", {{"a.txt", "a\n"}, {"b.txt", "b\n"}, {"c.txt", "c\n"}});
    repo.write("a.txt", "a2\n");
    repo.write("b.txt", "b2\n");
    repo.write("c.txt", "c2\n");
    repo.write("new.txt", "new\n");
    const auto module = moduleOf(repo);
    using S = ChangedFile::Status;
    // Out of order and with a.txt twice, so that the model has to sort the entries and merge the
    // double one.
    const std::vector<ChangedFile> changed{workTreeChange("c.txt", S::modified), workTreeChange("a.txt", S::modified),
                                           workTreeChange("new.txt", S::untracked),
                                           workTreeChange("b.txt", S::modified), workTreeChange("a.txt", S::deleted)};
    // Nothing ticked: git would stash every change, so Submit waits for a tick.
    auto* sheet = new CreatePartialStashController(module, {}, changed);
    PartialStashModel& model = *sheet->model();
    // Five entries make four rows, because the two for a.txt share one.
    ASSERT_EQ(model.rowCount(), 4);
    QStringList rows;
    for (int row = 0; row < model.rowCount(); ++row)
        rows << model.file(row).path();
    EXPECT_EQ(rows, (QStringList{"a.txt", "b.txt", "c.txt", "new.txt"}));
    // Of the two entries for a.txt the earlier one, modified, is kept; the later one, deleted, is
    // dropped.
    EXPECT_EQ(model.file(0).workingDirectoryStatus(), S::modified);
    EXPECT_FALSE(sheet->submitButton->isEnabled());
    // Row 3 is new.txt and row 1, ticked below, is b.txt: one untracked and one tracked file,
    // which git stores in different parts of a stash.
    EXPECT_TRUE(model.setData(model.index(3), Qt::Checked, Qt::CheckStateRole));
    EXPECT_TRUE(sheet->submitButton->isEnabled());
    const auto outcome = submit(sheet, [&] {
        // Ticks live in the model, whatever the view shows.
        model.setData(model.index(1), Qt::Checked, Qt::CheckStateRole);
        sheet->stashMessageTextField->setText("two files");
    });
    expectSuccess(outcome);
    // git keeps untracked files in a separate parent of the stash commit. Without
    // --include-untracked the list would show b.txt alone.
    EXPECT_EQ(repo.lines({"stash", "show", "--include-untracked", "--name-only", "stash@{0}"}),
              (std::vector<std::string>{"b.txt", "new.txt"}));
    EXPECT_EQ(repo.lines({"stash", "list", "--format=%gs"}).front(), "On main: two files");
    // The files without a tick keep their changes, while b.txt is back to its committed text and
    // new.txt is gone from the work tree.
    EXPECT_EQ(repo.lines({"status", "--porcelain"}), (std::vector<std::string>{" M a.txt", " M c.txt"}));
}

TEST_F(StashSheetsTest, PartialStashRowsAreInNaturalOrderWithTheFirstTickedInView)
{
    TestRepo repo;
    repo.commit("base", {{"x.txt", "x\n"}});
    std::vector<ChangedFile> changed;
    // Counting down puts File40 at index 0 and File30 at index 10, so the order of the rows cannot
    // come from the order of the input.
    for (int i = 40; i >= 1; --i)
        changed.push_back(workTreeChange(QStringLiteral("File%1.txt").arg(i), ChangedFile::Status::modified));
    changed.push_back(workTreeChange(QStringLiteral("file10.txt"), ChangedFile::Status::modified));
    // The second argument holds the files ticked from the start, here File30 alone.
    auto* sheet = new CreatePartialStashController(moduleOf(repo), {changed[10]}, changed);
    const PartialStashModel& model = *sheet->model();
    // Plain text order would put File10 right after File1; numbers compared by value put File2
    // there.
    EXPECT_EQ(model.file(1).path(), "File2.txt");
    EXPECT_EQ(model.file(9).path(), "File10.txt");
    // Differs from File10 in case alone, yet keeps its own row right after it. That moves File11
    // and later down by one, so from there on the row equals the number, as with File30 in row 30.
    EXPECT_EQ(model.file(10).path(), "file10.txt");
    EXPECT_EQ(model.firstTickedRow(), 30); // File30, after File10 and file10
    sheet->showSheet(tab);
    // Row 32, two below the ticked one, must lie wholly inside the viewport. The wait gives the
    // view time to lay out and scroll once the sheet is shown.
    EXPECT_TRUE(waitFor([&] {
        return sheet->tableView->viewport()->rect().contains(sheet->tableView->visualRect(model.index(32)));
    }));
    sheet->cancel();
}

TEST_F(StashSheetsTest, StashAndSnapshot)
{
    TestRepo repo;
    repo.commit("base", {{"a.txt", "a\n"}});
    repo.write("a.txt", "changed\n");
    repo.write("new.txt", "new\n");
    const auto module = moduleOf(repo);

    // A snapshot without staging leaves the work tree and index exactly as they were.
    const auto before = repo.lines({"status", "--porcelain"});
    auto* snapshot = new SaveSnapshotController(module, QStringLiteral("main"));
    EXPECT_EQ(snapshot->submitButton->text(), "Save Snapshot");
    expectSuccess(submit(snapshot, [&] { snapshot->stageNewFilesCheckbox->setChecked(false); }));
    EXPECT_EQ(repo.lines({"status", "--porcelain"}), before);
    const auto subjects = repo.lines({"stash", "list", "--format=%gs"});
    ASSERT_EQ(subjects.size(), 1u);
    // rfind with position 0 can match at the start only, which makes this a test for the prefix.
    // What follows the branch name is not compared.
    EXPECT_EQ(subjects.front().rfind("Snapshot on 'main' ", 0), 0u) << subjects.front();

    // The stash sheet remembers the snapshot's choice, and with it off leaves new files alone.
    auto* stash = new CreateStashController(module);
    // Depends on the snapshot above having been submitted with the box off, so the two halves of
    // this test cannot change places.
    EXPECT_FALSE(stash->stageNewFilesCheckbox->isChecked());
    expectSuccess(submit(stash, [&] { stash->stashMessageTextField->setText("work"); }));
    // The change to a.txt went into the stash; new.txt was not staged and so stays behind as
    // untracked.
    EXPECT_EQ(repo.lines({"status", "--porcelain"}), (std::vector<std::string>{"?? new.txt"}));
    EXPECT_EQ(repo.lines({"stash", "list", "--format=%gs"}).front(), "On main: work");
    ASSERT_TRUE(loggedJob("Stash local changes"));
    ASSERT_TRUE(loggedJob("Stash snapshot"));
}

// git stores nothing then, so the sheet stays as typed with git's words, for Cancel.
TEST_F(StashSheetsTest, SnapshotOfNoChangesSaysThereIsNothingToSave)
{
    TestRepo repo;
    repo.commit("base", {{"a.txt", "a\n"}});
    auto* snapshot = new SaveSnapshotController(moduleOf(repo), QStringLiteral("main"));
    // Turns null if the sheet is destroyed, which lets the waits below tell a closed sheet from an
    // open one.
    const QPointer<SaveSnapshotController> shown(snapshot);
    snapshot->showSheet(tab);
    QTest::keyClicks(snapshot->stashMessageTextField, "nothing");
    QTest::keyClick(snapshot->stashMessageTextField, Qt::Key_Return);
    // Ends when the sheet is gone or when it is ready again with a message. The pointer must be
    // tested first, since snapshot would dangle once the sheet is destroyed.
    ASSERT_TRUE(waitFor([&] { return !shown || (snapshot->submitButton->isEnabled() && !snapshot->statusLabel->isHidden()); }));
    ASSERT_TRUE(shown && shown->isVisible());
    EXPECT_EQ(snapshot->statusLabel->text(), "No local changes to save");
    EXPECT_EQ(snapshot->stashMessageTextField->text(), "nothing");
    EXPECT_TRUE(repo.lines({"stash", "list"}).empty());
    QTest::mouseClick(snapshot->cancelButton, Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return !shown || !shown->isVisible(); }));
}

TEST_F(StashSheetsTest, RenameKeepsTreeAndParentsAndAFailureIsReported)
{
    TestRepo repo;
    stashOneChange(repo, "fix build");
    const auto module = moduleOf(repo);
    const std::string tree = repo.revParse("stash@{0}^{tree}");
    // The line holds the commit's own id and then its parents. The id's 40 digits and a space make
    // 41 characters; cutting them leaves the parents, which must survive the rename although the
    // id changes.
    const auto parents = repo.lines({"rev-list", "--parents", "-n", "1", "stash@{0}"}).front().substr(41);

    auto* sheet = new RenameStashController(module, stashesOf(*module).front());
    // git lists this entry as "On main: fix build"; the field offers the message without that
    // prefix.
    EXPECT_EQ(sheet->newStashNameTextField->text(), "fix build");
    // The name is still the old one, so there is nothing to submit yet.
    EXPECT_FALSE(sheet->submitButton->isEnabled());
    expectSuccess(submit(sheet, [&] { sheet->newStashNameTextField->setText("fix the build"); }));
    // The new subject is exactly the typed text; git's "On main: " prefix is not put back.
    EXPECT_EQ(repo.lines({"stash", "list", "--format=%gs"}), (std::vector<std::string>{"fix the build"}));
    EXPECT_EQ(repo.revParse("stash@{0}^{tree}"), tree);
    EXPECT_EQ(repo.lines({"rev-list", "--parents", "-n", "1", "stash@{0}"}).front().substr(41), parents);

    // An entry that is gone by the time the job runs: nothing changed, and the sheet stays open
    // as typed with git's error.
    const auto stale = std::make_shared<const StashRevision>(stashesOf(*module).front()->sha(),
                                                             stashesOf(*module).front()->header(), Sha(), "stash@{3}");
    auto* failing = new RenameStashController(module, stale);
    const QPointer<RenameStashController> shown(failing);
    failing->showSheet(tab);
    failing->newStashNameTextField->setText("other");
    QTest::mouseClick(failing->submitButton, Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return !shown || (failing->submitButton->isEnabled() && !failing->statusLabel->isHidden()); }));
    ASSERT_TRUE(shown && shown->isVisible());
    EXPECT_EQ(failing->newStashNameTextField->text(), "other");
    QTest::mouseClick(failing->cancelButton, Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return !shown || !shown->isVisible(); }));
    // The failed rename must neither lose the entry nor change its message.
    EXPECT_EQ(repo.lines({"stash", "list", "--format=%gs"}), (std::vector<std::string>{"fix the build"}));
}

// Blanks alone would store an empty message; blanks around a message are git's to drop.
TEST_F(StashSheetsTest, RenameRefusesAMessageOfBlanksTypedInTheSheet)
{
    TestRepo repo;
    stashOneChange(repo, "fix build");
    const auto module = moduleOf(repo);
    auto* sheet = new RenameStashController(module, stashesOf(*module).front());
    bool ended = false;
    QObject::connect(sheet, &KrelSheetController::sheetEnded, [&ended] { ended = true; });
    sheet->showSheet(tab);
    QLineEdit* field = sheet->newStashNameTextField;
    field->setFocus();
    // Selects the name the sheet filled in, so that the blanks replace it instead of being added
    // to it.
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(field, "   ");
    EXPECT_FALSE(sheet->submitButton->isEnabled());
    QTest::keyClick(field, Qt::Key_Return);
    // Lets an end that Return may have queued arrive first; without this the check below could
    // pass too early.
    QCoreApplication::processEvents();
    EXPECT_FALSE(ended);
    EXPECT_EQ(repo.lines({"stash", "list", "--format=%gs"}), (std::vector<std::string>{"On main: fix build"}));

    // The three blanks are still in the field, so it now reads "   fixed " and becomes valid. The
    // stored message is "fixed", without the blanks at either end.
    QTest::keyClicks(field, "fixed ");
    ASSERT_TRUE(sheet->submitButton->isEnabled());
    QTest::keyClick(field, Qt::Key_Return);
    ASSERT_TRUE(waitFor([&] { return ended; }));
    EXPECT_EQ(repo.lines({"stash", "list", "--format=%gs"}), (std::vector<std::string>{"fixed"}));
}

// Each drop moves the older entries up one place. Dropping stash@{0} first makes s8 the new
// stash@{2}, so working through the old places in rising order would delete s8 instead of s9.
// Twelve entries also bring in a two-digit place, where text order (0, 10, 2) differs from number
// order.
TEST_F(StashSheetsTest, DeleteDropsExactlyTheChosenStashes)
{
    TestRepo repo;
    repo.commit("base", {{"a.txt", "a\n"}});
    for (int i = 0; i < 12; ++i) {
        repo.write("a.txt", "change " + std::to_string(i) + "\n");
        repo.stash("s" + std::to_string(i));
    }
    const auto module = moduleOf(repo);
    const auto stashes = stashesOf(*module);
    ASSERT_EQ(stashes.size(), 12u);
    auto* sheet = new RemoveStashController(module, {stashes[0], stashes[2], stashes[10]});
    EXPECT_EQ(sheet->submitButton->text(), "Delete 3 Stashes");
    expectSuccess(submit(sheet));
    // Newest first: s11 was stash@{0}, s9 stash@{2}, s1 stash@{10}.
    EXPECT_EQ(repo.lines({"stash", "list", "--format=%gs"}),
              (std::vector<std::string>{"On main: s10", "On main: s8", "On main: s7", "On main: s6", "On main: s5",
                                        "On main: s4", "On main: s3", "On main: s2", "On main: s0"}));
    ASSERT_TRUE(loggedJob("Delete 3 stashes"));
}

// Someone stashes in a terminal while the sheet is open: the stash chosen is the one popped or
// deleted, not the one that took its place on the list.
TEST_F(StashSheetsTest, AStashMadeWhileTheSheetIsOpenIsLeftAlone)
{
    TestRepo repo;
    // Two files, so that the stash made meanwhile touches b.txt and cannot conflict with the
    // chosen change to a.txt.
    repo.commit("base", {{"a.txt", "a\n"}, {"b.txt", "b\n"}});
    repo.write("a.txt", "chosen\n");
    repo.stash("chosen");
    const auto module = moduleOf(repo);
    const StashPtr chosen = stashesOf(*module).front();
    // Pushes the chosen stash from stash@{0} to stash@{1}. The older place then names the newer
    // stash, which a sheet going by place would take.
    const auto stashMadeMeanwhile = [&] {
        repo.write("b.txt", "newer\n");
        repo.stash("newer");
    };

    auto* pop = new ApplyStashController(module, chosen);
    // The lambda runs before the submission, so the new stash is on the list by the time the pop
    // starts.
    expectSuccess(submit(pop, [&] {
        pop->deleteAfterApplyCheckbox->setChecked(true);
        stashMadeMeanwhile();
    }));
    EXPECT_EQ(repo.lines({"stash", "list", "--format=%gs"}), (std::vector<std::string>{"On main: newer"}));
    EXPECT_EQ(fileBytes(repo.file("a.txt")), "chosen\n");

    // Needs no new edit: the pop left a.txt changed, and that change is what gets stashed here.
    repo.stash("chosen again");
    const StashPtr again = stashesOf(*module).front();
    auto* remove = new RemoveStashController(module, {again});
    // The list is then newer, chosen again, newer. Deleting the middle entry leaves the two newer
    // ones.
    expectSuccess(submit(remove, stashMadeMeanwhile));
    EXPECT_EQ(repo.lines({"stash", "list", "--format=%gs"}),
              (std::vector<std::string>{"On main: newer", "On main: newer"}));
}

// Its place on the list, "stash@{0}", holds another stash by then: the error names the chosen one.
TEST_F(StashSheetsTest, AStashDroppedMeanwhileIsNamedAsItWasChosen)
{
    TestRepo repo;
    stashOneChange(repo, "chosen");
    const auto module = moduleOf(repo);
    const StashPtr chosen = stashesOf(*module).front();
    auto* apply = new ApplyStashController(module, chosen);
    // Swaps the list's one entry for another, so stash@{0} exists again but is not the stash the
    // sheet was opened for.
    const auto outcome = submit(apply, [&] {
        repo.git({"stash", "drop", "-q"});
        repo.write("a.txt", "other\n");
        repo.stash("other");
    });
    ASSERT_TRUE(outcome);
    ASSERT_EQ(outcome->kind(), KrelSheetResult::Kind::error);
    EXPECT_EQ(ErrorWindowController::text(*outcome->error()),
              "The stash 'On main: chosen' is no longer on the stash list.");
    // The stash that took the place is neither applied nor dropped.
    EXPECT_EQ(repo.lines({"stash", "list", "--format=%gs"}), (std::vector<std::string>{"On main: other"}));
}

TEST_F(StashSheetsTest, CleanPopRemovesTheStash)
{
    TestRepo repo;
    // git stores this as "On main: WIP on main: keep". The job title checked below drops the first
    // prefix only, so a message that looks like git's own default stays whole.
    stashOneChange(repo, "WIP on main: keep");
    const auto module = moduleOf(repo);
    auto* sheet = new ApplyStashController(module, stashesOf(*module).front());
    expectSuccess(submit(sheet, [&] { sheet->deleteAfterApplyCheckbox->setChecked(true); }));
    EXPECT_TRUE(repo.lines({"stash", "list"}).empty());
    // The blank first column means the change came back unstaged.
    EXPECT_EQ(repo.lines({"status", "--porcelain"}), (std::vector<std::string>{" M a.txt"}));
    ASSERT_TRUE(loggedJob("Apply stash 'WIP on main: keep'"));
}

// A stash that cannot be applied says so first, then why, in git's words; the stash stays.
TEST_F(StashSheetsTest, FailedApplyLeadsWithWhatFailedAndWhy)
{
    TestRepo repo;
    repo.commit("base", {{"a.txt", "a\n"}});
    repo.write("a.txt", "stashed\n");
    repo.stash("WIP on main: parked");
    // An uncommitted change to the same file makes git refuse to apply the stash over it.
    repo.write("a.txt", "in the way\n");
    const auto module = moduleOf(repo);
    auto* sheet = new ApplyStashController(module, stashesOf(*module).front());
    // Nothing changed: the sheet stays, with that reason.
    const auto reason = submitRefused(sheet);
    ASSERT_TRUE(reason);
    const QStringList shown = reason->split(u'\n', Qt::SkipEmptyParts);
    // The two lines are indexed below, so a shorter reason has to stop the test here.
    ASSERT_GE(shown.size(), 2);
    EXPECT_EQ(shown[0], "Could not apply the stash.");
    EXPECT_TRUE(shown[1].startsWith("error: Your local changes")) << shown.join(u'\n').toStdString();
    EXPECT_EQ(repo.lines({"stash", "list"}).size(), 1u);
    // The refused apply must leave the local edit as it was, and the stash stays for another try.
    EXPECT_EQ(fileBytes(repo.file("a.txt")), "in the way\n");
}

TEST_F(StashSheetsTest, WithoutAJobQueueTheSheetEndsWithAnError)
{
    TestRepo repo;
    stashOneChange(repo, "only");
    const auto module = moduleOf(repo);
    // A bare widget in place of the tab used by the other tests; it gives the sheet no job queue
    // to run its work on.
    QWidget window;
    window.show();
    auto* sheet = new RemoveStashController(module, stashesOf(*module));
    const auto ended = std::make_shared<std::optional<KrelSheetResult>>();
    // The slot copies the result out, so the checks need not touch the sheet after it has ended.
    QObject::connect(sheet, &KrelSheetController::sheetEnded, [ended](KrelSheetController* s) { *ended = s->result; });
    sheet->showSheet(&window);
    QTest::mouseClick(sheet->submitButton, Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return ended->has_value(); }));
    EXPECT_EQ((*ended)->kind(), KrelSheetResult::Kind::error);
    // The error came before the stash was dropped, so the entry is still listed.
    EXPECT_EQ(repo.lines({"stash", "list"}).size(), 1u);
}

} // namespace
} // namespace krel::test
