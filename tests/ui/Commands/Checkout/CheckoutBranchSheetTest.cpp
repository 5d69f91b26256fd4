/*
 * Checks what a branch checkout does with uncommitted changes, by driving the sheet over temporary
 * repositories and then asking git for the head, the stashes, the diff and the file contents.
 * Tests hand the sheet a local branch and, for the fast-forward case, its remote branch, pick an
 * option in the fill step and submit. Runs that git refuses go through submitRefused, the others
 * through submit. The layout, key and missing-queue tests show the sheet themselves, because they
 * need it in states those helpers do not expose. The stash preference is shared through
 * UserDefaults, so its value depends on what was submitted or set before.
 */
#include "git/Support/OverlappingChange.h"
#include "ui/Commands/BranchSheetTestSupport.h"

#include "Commands/Checkout/CheckoutBranchController.h"
#include "Sheets/Errors/ErrorHeadline.h"
#include "Sheets/LocalChangesOptionsView.h"
#include "Jobs/JobQueue.h"
#include "platform/PreferenceKey.h"
#include "platform/UserDefaults.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>

namespace krel::test {
namespace {

class CheckoutBranchSheetTest : public BranchSheetTest {};

// The starting point the cases compare against: main checked out, a local edit to f.txt that a
// checkout of B would overwrite, and one older stash. Expected stash counts therefore start at 1,
// not 0.
struct OverlappingWorkTree {
    TestRepo repo;

    OverlappingWorkTree() { makeOverlappingChange(repo); }

    // git prints the branch name here, or the word HEAD when detached, so comparing with "B" also
    // rules out a detached checkout.
    std::string head() { return repo.lines({"rev-parse", "--abbrev-ref", "HEAD"}).front(); }
    // Newest first: front() is the stash the sheet just made, if it left one, and back() is the
    // fixture's older one. %gs prints the stash message without its position in the list.
    std::vector<std::string> stashes() { return repo.lines({"stash", "list", "--format=%gs"}); }
    std::string diff() { return repo.git({"diff", "--", "f.txt"}); }
};

TEST_F(CheckoutBranchSheetTest, EachLocalChangesChoice)
{
    enum class Option { stashAndReapply, shiftStash, leaveAsStash, doNotChange, discard };
    struct Case {
        const char* what;
        Option option;
        // Nothing when git refuses before changing anything: the sheet stays, with git's reason.
        std::optional<KrelSheetResult::Kind> outcome;
        const char* head;
        // Counted with the fixture's older stash: 2 means the sheet left one of its own behind, 1
        // means it made none or popped it again.
        size_t stashes;
        bool changeKept;
        // The checkoutStashAndReapply preference expected after the run. Holding Shift means
        // leaving the stash, so that case expects false although the stash-and-reapply button is
        // the one clicked.
        bool storedDefault;
    };
    const Case cases[] = {
        {"stash and reapply", Option::stashAndReapply, KrelSheetResult::Kind::success, "B", 1, true, true},
        {"Shift on stash and reapply", Option::shiftStash, KrelSheetResult::Kind::success, "B", 2, false, false},
        {"leave as stash", Option::leaveAsStash, KrelSheetResult::Kind::success, "B", 2, false, false},
        {"do not change", Option::doNotChange, std::nullopt, "main", 1, true, false},
        {"discard", Option::discard, KrelSheetResult::Kind::success, "B", 1, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh repository per case, because a run may switch the branch and stash or drop the
        // edit. The tab and the preferences carry over from case to case.
        OverlappingWorkTree f;
        const auto inputs = inputsOf(f.repo, true);
        auto* sheet = new CheckoutBranchController(inputs, localBranchOf(inputs.repositoryReferences, "B"), nullptr);
        EXPECT_EQ(sheet->submitButton->text(), "Checkout");
        EXPECT_TRUE(sheet->fastForwardView->isHidden());
        LocalChangesOptionsView& options = *sheet->localChangesOptionsView;
        // Runs inside submit or submitRefused once the sheet is shown; isVisible would be false
        // for a child of a sheet that is not yet on screen.
        const auto choose = [&] {
            EXPECT_TRUE(options.isVisible());
            // shiftStash has no button of its own and falls to the last arm together with
            // stashAndReapply; the two cases differ in the modifier held during the Submit click.
            QRadioButton* button = c.option == Option::leaveAsStash  ? options.leaveAsStashRadioButton
                                   : c.option == Option::doNotChange ? options.doNotChangeRadioButton
                                   : c.option == Option::discard     ? options.discardRadioButton
                                                                     : options.stashAndReapplyRadioButton;
            QTest::mouseClick(button, Qt::LeftButton);
            EXPECT_EQ(options.discardWarningIcon->isVisible(), c.option == Option::discard);
        };
        const Qt::KeyboardModifiers modifiers = c.option == Option::shiftStash ? Qt::ShiftModifier : Qt::NoModifier;
        if (!c.outcome) {
            const auto reason = submitRefused(sheet, choose, modifiers);
            ASSERT_TRUE(reason);
            EXPECT_TRUE(reason->contains("would be overwritten by checkout")) << reason->toStdString();
        } else {
            const auto outcome = submit(sheet, choose, modifiers);
            ASSERT_TRUE(outcome);
            EXPECT_EQ(outcome->kind(), *c.outcome);
        }
        EXPECT_EQ(f.head(), c.head);
        const auto stashes = f.stashes();
        EXPECT_EQ(stashes.size(), c.stashes);
        EXPECT_EQ(stashes.back(), "On main: older stash");
        if (c.stashes == 2) {
            // rfind with position 0 can match only at the start, so this is a prefix test.
            // Whatever follows 'B' in the message is left unchecked.
            EXPECT_EQ(stashes.front().rfind("On main: Autostash. Switch from 'main' to 'B' ", 0), 0u) << stashes.front();
        }
        // "+local" is how the diff shows the edited line. Stashing or discarding the edit removes
        // it from the diff, while a reapply brings it back on top of B.
        EXPECT_EQ(f.diff().find("+local") != std::string::npos, c.changeKept) << f.diff();
        EXPECT_EQ(UserDefaults::standard().value(PreferenceKey::checkoutStashAndReapply), c.storedDefault);
        // The log shows that a checkout without a stash was tried first and that the stash came in
        // after it failed, which the end state alone would not reveal.
        if (c.option == Option::stashAndReapply) {
            const auto job = loggedJob("Checkout 'B'");
            ASSERT_TRUE(job);
            EXPECT_EQ(job->flags(), 7);
            EXPECT_NE(job->monitor()->output().indexOf(
                          "krel: failed to checkout without overwriting local changes. Trying again with stash and "
                          "reapply…\n\n"),
                      -1);
        }
    }
}

// git's reason of several lines reads across the sheet above its buttons, each line as git broke
// it, not wrapped again in a column beside them.
TEST_F(CheckoutBranchSheetTest, GitsReasonReadsAcrossTheSheetAsGitBrokeIt)
{
    OverlappingWorkTree f;
    const auto inputs = inputsOf(f.repo, true);
    auto* sheet = new CheckoutBranchController(inputs, localBranchOf(inputs.repositoryReferences, "B"), nullptr);
    const QPointer<KrelSheetController> shown(sheet);
    sheet->showSheet(tab);
    QTest::mouseClick(sheet->localChangesOptionsView->doNotChangeRadioButton, Qt::LeftButton);
    QTest::mouseClick(sheet->submitButton, Qt::LeftButton);
    const QLabel* label = sheet->statusLabel;
    // The measurements below need the final text on screen, so the wait covers the end of the
    // operation, the enabled button and the visible label.
    ASSERT_TRUE(waitFor([&] { return !sheet->longOperationInProgress && sheet->submitButton->isEnabled() && label->isVisible(); }));
    const QStringList lines = label->text().split(u'\n');
    ASSERT_GT(lines.size(), 2) << label->text().toStdString();
    EXPECT_GE(label->width(), sheet->width() - 80) << label->width() << " of " << sheet->width();
    // Half a line of slack absorbs small differences in font metrics. With 5 lines from git the
    // limit is 5.5 line spacings, so a single line wrapped again would need 6 and fail.
    EXPECT_LE(label->heightForWidth(label->width()), (lines.size() + 0.5) * label->fontMetrics().lineSpacing())
        << label->text().toStdString();
    // geometry() is in the coordinates of the label's parent, so the button's top-left corner is
    // mapped into that same widget before the two are compared.
    EXPECT_LT(label->geometry().bottom(), sheet->submitButton->mapTo(label->parentWidget(), QPoint()).y());
    QTest::mouseClick(sheet->cancelButton, Qt::LeftButton);
    EXPECT_TRUE(waitFor([&] { return !shown || !shown->isVisible(); }));
}

// The retry's stash is popped back when the checkout still fails, here on an untracked file of B.
TEST_F(CheckoutBranchSheetTest, ACheckoutThatFailsAfterItsStashGivesTheChangesBack)
{
    TestRepo repo;
    repo.commit("base", {{"f.txt", "1\n2\n3\n4\n5\n6\n"}});
    repo.branch("B");
    repo.checkout("B");
    repo.commit("on B", {{"f.txt", "1\n2\n3\n4\n5\nB\n"}, {"n.txt", "theirs\n"}});
    repo.checkout("main");
    repo.write("f.txt", "local\n2\n3\n4\n5\n6\n");
    // Never added on main, so it is untracked. A plain stash leaves untracked files in place, and
    // B's own n.txt still collides with it after f.txt has been stashed.
    repo.write("n.txt", "mine\n");
    const auto inputs = inputsOf(repo, true);
    auto* sheet = new CheckoutBranchController(inputs, localBranchOf(inputs.repositoryReferences, "B"), nullptr);
    // All given back, nothing changed: the sheet stays with git's reason.
    const auto reason = submitRefused(sheet, [&] {
        QTest::mouseClick(sheet->localChangesOptionsView->stashAndReapplyRadioButton, Qt::LeftButton);
    });
    ASSERT_TRUE(reason);
    EXPECT_NE(reason->indexOf("n.txt"), -1) << reason->toStdString();
    // The files alone could look right with a copy left in the stash; an empty list shows that the
    // stash was popped as well.
    EXPECT_TRUE(repo.lines({"stash", "list"}).empty());
    EXPECT_EQ(fileBytes(repo.file("f.txt")), "local\n2\n3\n4\n5\n6\n");
    EXPECT_EQ(fileBytes(repo.file("n.txt")), "mine\n");
    EXPECT_EQ(repo.lines({"rev-parse", "--abbrev-ref", "HEAD"}).front(), "main");
}

// In a large tree git follows a failed reapply with the status of every file; the user needs to
// hear first that the changes are safe, and what happened.
TEST_F(CheckoutBranchSheetTest, AReapplyThatConflictsSaysTheChangesAreSafeInTheStash)
{
    TestRepo repo;
    std::map<std::string, std::string> many{{"f.txt", "1\n2\n3\n"}};
    // These 300 files are committed here and modified further down, so a full status would run to
    // more than 300 lines and break the limit of 60 line breaks checked on the error text.
    for (int i = 0; i < 300; ++i)
        many["d/" + std::to_string(i) + ".txt"] = "x\n";
    repo.commit("base", many);
    repo.branch("B");
    repo.checkout("B");
    repo.commit("on B", {{"f.txt", "B\n2\n3\n"}});
    repo.checkout("main");
    repo.write("f.txt", "local\n2\n3\n");
    for (int i = 0; i < 300; ++i)
        repo.write("d/" + std::to_string(i) + ".txt", "changed\n");
    const auto inputs = inputsOf(repo, true);
    auto* sheet = new CheckoutBranchController(inputs, localBranchOf(inputs.repositoryReferences, "B"), nullptr);
    const auto outcome = submit(sheet, [&] {
        QTest::mouseClick(sheet->localChangesOptionsView->stashAndReapplyRadioButton, Qt::LeftButton);
    });
    // The sheet ends with an error here instead of staying open with a reason, which is why this
    // run goes through submit and not submitRefused.
    ASSERT_TRUE(outcome && outcome->error());
    const QString told = outcome->error()->description();
    EXPECT_TRUE(told.startsWith("Your local changes are safe in stash ")) << told.toStdString();
    EXPECT_LT(told.count(u'\n'), 60) << told.toStdString();
    // The stash git kept holds the change.
    ASSERT_EQ(repo.lines({"stash", "list"}).size(), 1u);
    EXPECT_NE(repo.git({"stash", "show", "-p"}).find("+local"), std::string::npos);

    // Shown as a stop on conflicts, whose abort only puts the conflicted files back on B.
    EXPECT_EQ(ErrorHeadline::headline(*outcome->error()), "Git stopped because some files have conflicts.");
    const QString next = ErrorHeadline::nextStepsAfterConflicts(*outcome->error());
    EXPECT_TRUE(next.contains("leaves your changes in the stash")) << next.toStdString();
    EXPECT_FALSE(next.contains("where you started")) << next.toStdString();
}

TEST_F(CheckoutBranchSheetTest, FastForwardRetriesWithStashWhenOnlyItWouldOverwrite)
{
    TestRepo origin(TestRepo::Kind::Bare);
    TestRepo repo;
    repo.commit("base", {{"g.txt", "1\n2\n3\n4\n5\n6\n"}});
    repo.git({"remote", "add", "origin", "file://" + origin.path()});
    repo.branch("L");
    repo.checkout("L");
    repo.commit("remote side", {{"g.txt", "1\n2\n3\n4\n5\nR\n"}});
    repo.git({"push", "-q", "-u", "origin", "L"});
    repo.checkout("main");
    // Moves L one commit back while origin/L stays at "remote side", so L is strictly behind and
    // can be fast-forwarded. main has to be checked out first, because git refuses to force-move
    // the current branch.
    repo.git({"branch", "-f", "L", "L~1"});
    // The checkout of L keeps this change; only the fast-forward would overwrite it.
    repo.write("g.txt", "local\n2\n3\n4\n5\n6\n");

    // Set before the sheet is built, because the sheet starts from the stored choice; the submit
    // without a fill step relies on it.
    UserDefaults::standard().set(PreferenceKey::checkoutStashAndReapply, true);
    const auto inputs = inputsOf(repo, true);
    auto* sheet = new CheckoutBranchController(inputs, localBranchOf(inputs.repositoryReferences, "L"),
                                               remoteBranchOf(inputs.repositoryReferences, "origin/L"));
    EXPECT_EQ(sheet->submitButton->text(), "Checkout and Fast-Forward");
    EXPECT_EQ(sheet->messageLabel->text(), "Checkout and Fast-Forward");
    EXPECT_FALSE(sheet->fastForwardView->isHidden());
    EXPECT_TRUE(sheet->localChangesOptionsView->stashAndReapplyRadioButton->isChecked());
    const auto outcome = submit(sheet);
    ASSERT_TRUE(outcome);
    EXPECT_EQ(outcome->kind(), KrelSheetResult::Kind::success) << (outcome->error() ? outcome->error()->description().toStdString() : "");
    const auto job = loggedJob("Checkout 'L'");
    ASSERT_TRUE(job);
    // The message names the fast-forward and not the checkout: main and the moved L point at the
    // same commit, so switching to L leaves g.txt alone, and the first clash comes from moving L
    // forward.
    EXPECT_NE(job->monitor()->output().indexOf(
                  "krel: failed to fast-forward without overwriting local changes. Trying again with stash and reapply…\n\n"),
              -1)
        << job->monitor()->output().toStdString();
    EXPECT_EQ(repo.revParse("L"), repo.revParse("origin/L"));
    EXPECT_EQ(repo.lines({"rev-parse", "--abbrev-ref", "HEAD"}).front(), "L");
    EXPECT_EQ(fileBytes(repo.file("g.txt")), "local\n2\n3\n4\n5\nR\n");
    EXPECT_TRUE(repo.lines({"stash", "list"}).empty());
}

TEST_F(CheckoutBranchSheetTest, ShiftAloneRetitlesTheStashOption)
{
    OverlappingWorkTree f;
    const auto inputs = inputsOf(f.repo, true);
    // Can live on the stack and be shown without the tab, since the test just sends keys and never
    // submits.
    CheckoutBranchController sheet(inputs, localBranchOf(inputs.repositoryReferences, "B"), nullptr);
    sheet.show();
    QRadioButton* stash = sheet.localChangesOptionsView->stashAndReapplyRadioButton;
    struct Step {
        bool press;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char* title;
    };
    // The steps build on each other in one sheet. Pressing Shift gives "Leave as stash" and
    // releasing it restores "Stash and reapply"; Alt changes nothing, and Shift pressed with Alt
    // held does not retitle the option either.
    for (const Step& step : {Step{true, Qt::Key_Shift, Qt::ShiftModifier, "Leave as stash"},
                             Step{false, Qt::Key_Shift, Qt::NoModifier, "Stash and reapply"},
                             Step{true, Qt::Key_Alt, Qt::AltModifier, "Stash and reapply"},
                             Step{true, Qt::Key_Shift, Qt::AltModifier | Qt::ShiftModifier, "Stash and reapply"}}) {
        if (step.press)
            QTest::keyPress(&sheet, step.key, step.modifiers);
        else
            QTest::keyRelease(&sheet, step.key, step.modifiers);
        EXPECT_EQ(stash->text(), step.title) << step.press << " " << step.key;
    }
}

// A sheet shown where no window offers a job queue ends with an error instead of staying disabled.
TEST_F(CheckoutBranchSheetTest, WithoutJobQueueEndsWithAnError)
{
    OverlappingWorkTree f;
    const auto inputs = inputsOf(f.repo, true);
    auto* sheet = new CheckoutBranchController(inputs, localBranchOf(inputs.repositoryReferences, "B"), nullptr);
    // A plain QWidget has no job queue to offer, unlike the tab the other submitting tests show
    // the sheet on.
    QWidget plain;
    plain.show();
    // Held by a shared pointer that the connection captures by value, so a sheet ending after a
    // failed assertion has left the test still writes to valid memory.
    const auto outcome = std::make_shared<std::optional<KrelSheetResult>>();
    QObject::connect(sheet, &KrelSheetController::sheetEnded,
                     [outcome](KrelSheetController* ended) { *outcome = ended->result; });
    sheet->showSheet(&plain);
    QTest::mouseClick(sheet->submitButton, Qt::LeftButton);
    // Waits instead of reading at once, so the test does not depend on the sheet ending within the
    // click itself.
    ASSERT_TRUE(waitFor([&] { return outcome->has_value(); }));
    EXPECT_EQ((*outcome)->kind(), KrelSheetResult::Kind::error);
    // The error has to come without a checkout having taken place.
    EXPECT_EQ(f.head(), "main");
}

} // namespace
} // namespace krel::test
