/*
 * Drives the notification bar of a repository tab through real git repositories left in the middle
 * of an operation, and checks what the bar says and offers. Helpers build the stopped state first,
 * then a tab is opened on it, so the tab's own status read must find the state on disk. One
 * table-driven test compares text, buttons and progress state by state; the other tests press
 * buttons, links or keys and then ask git itself whether the step happened. Because the tab works
 * asynchronously, most checks wait on a condition, and a button is clicked only once the bar shows
 * it.
 */
#include "ui/AccessibleActions.h"
#include "ui/AccessibleNames.h"
#include "support/LogCapture.h"
#include "support/ShaText.h"
#include "ui/RepositoryTab/TabTestSupport.h"
#include "ui/GivenServices.h"

#include "NotificationBar/NotificationBarController.h"
#include "Sheets/ErrorWindowController.h"
#include "RevisionList/RevisionTableView.h"

#include <QAccessible>
#include <QApplication>
#include <QProgressBar>
#include <QPushButton>
#include <QTextBrowser>

#include <QMessageBox>

#include <filesystem>
#include <functional>

namespace krel::test {
namespace {

// Two branches that change the same lines of the files given, main checked out.
void divergeOn(TestRepo& repo, const std::vector<std::string>& files)
{
    // The same file names go into three commits with different one-line contents, so git cannot
    // merge any of them by itself and the number of conflicts equals the number of files.
    std::map<std::string, std::string> base, ours, theirs;
    for (const std::string& file : files) {
        base[file] = "base\n";
        ours[file] = "ours\n";
        theirs[file] = "theirs\n";
    }
    repo.commit("base", base);
    // The branch is made at "base" before main moves on, so main and feature each end one commit
    // past it: main~1 is "base", main is "ours", feature is "theirs".
    repo.branch("feature");
    repo.commit("ours", ours);
    repo.checkout("feature");
    repo.commit("theirs", theirs);
    repo.checkout("main");
}

// Tests here hold plain pointers to the bar and its controller, which belong to the tab's window,
// so they are of use only while that window is open.
class NotificationBarTest : public TabTest {
protected:
    // Finds the bar among the children of its container on each call. The result is null when
    // there is none, so callers check it or wait for it.
    static NotificationBarController* barOf(RepositoryController* controller)
    {
        return controller->notificationBarContainer()->findChild<NotificationBarController*>();
    }
    RepositoryController* openConflictedMerge(TestRepo& repo)
    {
        divergeOn(repo, {"a.txt"});
        // tryGit here, since a merge that stops on a conflict exits with a nonzero status, and
        // that stop is the state wanted.
        repo.tryGit({"merge", "feature"});
        return openTab(repo);
    }
    // The bar of a tab on `repo`, in a window of the size it first opens at.
    NotificationBarController* openBarAtFirstSize(TestRepo& repo)
    {
        RepositoryController* controller = openTab(repo);
        if (!controller)
            return nullptr;
        // The size is set before the window is shown, so the bar is laid out at 1024 wide from its
        // first appearance. Null stands for a tab that did not open or a window that was never
        // exposed; callers assert on it.
        NotificationBarController* bar = barOf(controller);
        bar->window()->resize(1024, 768);
        bar->window()->show();
        return QTest::qWaitForWindowExposed(bar->window()) ? bar : nullptr;
    }
    // Titles come in the order of the button indexes, so the position of a title in a full list
    // tells which button(i) to click: with Good, Bad and Skip shown, Bad is button(1). Abort is a
    // button apart and is not listed.
    static QStringList shownButtons(NotificationBarController* bar)
    {
        QStringList titles;
        for (int i = 0; i < 3; ++i) {
            // isHidden tells of the button's own state, whereas isVisible would be false for all
            // of them as long as the window is not shown.
            if (!bar->button(i)->isHidden())
                titles << bar->button(i)->text();
        }
        return titles;
    }
};

// The first seven digits of the hash, the form in which the expected texts name a commit. The
// revision is resolved at the time of the call, so it must be called while the ref still points
// where the test means.
std::string shortOf(TestRepo& repo, const std::string& rev)
{
    return repo.revParse(rev).substr(0, 7);
}

// Two patches of "feature" applied with am onto main, stopped on the first one's conflict in a.txt.
void stopPatchSeriesOnAConflict(TestRepo& repo)
{
    divergeOn(repo, {"a.txt"});
    repo.checkout("feature");
    // A second commit on feature that touches another file, so the series has two patches and only
    // the first one conflicts.
    repo.commitFile("c.txt", "c\n", "more");
    const std::string patches = repo.file(".patches");
    // main~1 is "base", so the range holds "theirs" and "more", and git numbers their files 0001
    // and 0002 after the subjects. Changing a subject changes the file names used below.
    repo.git({"format-patch", "-o", patches, "main~1..feature"});
    repo.checkout("main");
    // With -3 a patch that does not apply falls back to a three-way merge, which leaves a.txt
    // unmerged in the index. Without it am would stop too, but with no conflict to count.
    repo.tryGit({"am", "-3", patches + "/0001-theirs.patch", patches + "/0002-more.patch"});
}

// Three commits, and an interactive rebase of the last two stopped to edit the first of them.
void stopRebaseToEdit(TestRepo& repo)
{
    repo.commitFile("a.txt", "1\n", "one");
    repo.commitFile("a.txt", "2\n", "two");
    repo.commitFile("a.txt", "3\n", "three");
    // The list holds "two" and "three"; sed turns the first pick into edit, so git stops with
    // "two" at HEAD and "one" at HEAD~1. A stop to edit is a success for git, hence no tryGit.
    repo.git({"-c", "sequence.editor=sed -i 1s/^pick/edit/", "rebase", "-i", "HEAD~2"});
}

// A merge of "feature" stopped on conflicts in `files`; `resolved` of them are added again.
auto conflictedMerge(std::vector<std::string> files, size_t resolved, std::string text)
{
    // Captured by copy, because the function runs later from the table of cases, when the
    // arguments are long gone.
    return [files, resolved, text](TestRepo& repo) {
        divergeOn(repo, files);
        repo.tryGit({"merge", "feature"});
        // Adding a file marks it resolved even with the conflict markers still in it. `resolved`
        // must not exceed the number of files, as it indexes them.
        for (size_t i = 0; i < resolved; ++i)
            repo.git({"add", files[i]});
        // A merge has no detail line, so the second text is empty.
        return std::pair{text, std::string()};
    };
}

// The line's text lies inside its view and the view inside the bar's shown height: no word is cut.
bool readsWhole(NotificationBarController* bar, QTextBrowser* line)
{
    // The size of the document as laid out at the present width, so a wrapped line counts with all
    // its rows.
    const QSizeF text = line->document()->size();
    const int bottomInBar = line->mapTo(bar, QPoint(0, line->height())).y();
    // idealWidth is the width the wrapped text really takes, which exceeds the view when a single
    // word is too long to break. The equal heights hold off a yes until the bar has reached its
    // target height; callers therefore poll this.
    return line->viewport()->width() >= line->document()->idealWidth() && line->viewport()->height() >= text.height() &&
           bar->maximumHeight() == bar->targetHeight() && bottomInBar <= bar->height();
}

// One state of a repository with what the bar must show for it. The first text of the pair is the
// main line, the second the detail line beside the progress.
struct BarCase {
    const char* name;
    // Leaves the repository in the state; returns the texts the bar must show.
    std::function<std::pair<std::string, std::string>(TestRepo&)> make;
    // The exact titles in index order; a button too many fails the case as much as a missing one.
    QStringList buttons;
    // Empty means that the progress part of the bar stays hidden, and then the detail text is not
    // compared.
    std::optional<std::pair<int, int>> progress; // steps finished, total
};

// Each case gets a repository and a tab of its own. The state is made by git commands rather than
// by writing git's files, so the texts are checked against what git really leaves behind.
TEST_F(NotificationBarTest, EachStateGitLeavesReadsAsItsLineWithItsButtons)
{
    const QStringList resolve{QStringLiteral("Resolve")};
    const QStringList resolveOrSkip{QStringLiteral("Resolve"), QStringLiteral("Skip")};
    // Nothing is left to resolve: the bar goes on with the rebase.
    const QStringList continueOnly{QStringLiteral("Continue")};
    const std::vector<BarCase> cases = {
        {"merge, one conflict",
         conflictedMerge({"a.txt"}, 0, "Merging branch 'feature' into 'main'. Fix 1 conflict and then continue"), resolve,
         std::nullopt},
        {"merge, two conflicts",
         conflictedMerge({"a.txt", "b.txt"}, 0, "Merging branch 'feature' into 'main'. Fix 2 conflicts and then continue"),
         resolve, std::nullopt},
        {"merge, conflicts fixed", conflictedMerge({"a.txt"}, 1, "Merging branch 'feature' into 'main'. All conflicts fixed"),
         resolve, std::nullopt},
        {"merge without a commit, no conflicts",
         [](TestRepo& repo) {
             // The two branches add different files to a common base, so the merge goes through by
             // itself; --no-commit then leaves it waiting with nothing unmerged.
             repo.commit("base", {{"a.txt", "a\n"}});
             repo.branch("feature");
             repo.commit("main", {{"m.txt", "m\n"}});
             repo.checkout("feature");
             repo.commit("feature", {{"f.txt", "f\n"}});
             repo.checkout("main");
             repo.git({"merge", "--no-commit", "--no-ff", "feature"});
             return std::pair{std::string("Merging branch 'feature' into 'main'. Merged without conflicts, not committed yet"),
                              std::string()};
         },
         resolve, std::nullopt},
        {"interactive rebase stopped to edit",
         [](TestRepo& repo) {
             stopRebaseToEdit(repo);
             // HEAD at the stop is "two", the commit to be amended, and HEAD~1 is "one", on which
             // the rebase builds. The edited commit does not count as finished, hence 0 of 2.
             const std::string stopped = shortOf(repo, "HEAD");
             return std::pair{std::string("Rebasing 'main' → '") + shortOf(repo, "HEAD~1") +
                                  "' (rebased 0/2 commits)",
                              " Amending '" + stopped + "'."};
         },
         continueOnly, std::pair{0, 2}},
        {"interactive rebase stopped to edit, the commit amended",
         [](TestRepo& repo) {
             stopRebaseToEdit(repo);
             const std::string onto = shortOf(repo, "HEAD~1");
             // The amend puts a new commit at HEAD in place of the one git stopped at, so the
             // detail line no longer has a commit to name. The parent stays "one", and the count
             // stays 0 of 2.
             repo.git({"commit", "-q", "--amend", "-m", "two, amended"});
             return std::pair{"Rebasing 'main' → '" + onto + "' (rebased 0/2 commits)", std::string()};
         },
         continueOnly, std::pair{0, 2}},
        {"interactive rebase whose git died while its list was edited",
         [](TestRepo& repo) {
             // Three commits as in stopRebaseToEdit, but here the editor must end git instead of
             // changing the list.
             repo.commitFile("a.txt", "1\n", "one");
             repo.commitFile("a.txt", "2\n", "two");
             repo.commitFile("a.txt", "3\n", "three");
             // As when the application is killed while git waits for the list: nothing is done yet.
             repo.tryGit({"-c", "sequence.editor=kill -9 $PPID;:", "rebase", "-i", "HEAD~2"});
             // HEAD has not moved from "three" yet, so HEAD~2 is "one", the commit to rebase onto.
             // At a stop to edit the same commit would be HEAD~1.
             return std::pair{"Rebasing 'main' → '" + shortOf(repo, "HEAD~2") + "' (rebased 0/2 commits)",
                              std::string()};
         },
         continueOnly, std::pair{0, 2}},
        {"rebase from the root stopped on a conflict",
         [](TestRepo& repo) {
             // "one" creates a.txt and "two" changes it, so replaying "two" ahead of "one" cannot
             // apply.
             repo.commitFile("a.txt", "1\n", "one");
             repo.commitFile("a.txt", "2\n", "two");
             repo.commitFile("b.txt", "b\n", "three");
             // "two" first: it changes a file that is not there yet.
             repo.tryGit({"-c", "sequence.editor=sed -i '1{h;d};2G'", "rebase", "-i", "--root"});
             // The branch itself moves only when a rebase ends; until then main~1 is still the
             // original "two", the commit that conflicts.
             return std::pair{std::string("Rebasing 'main' from its root commit (rebased 0/3 commits)"),
                              "Fix 1 conflict with '" + shortOf(repo, "main~1") + "' and then continue."};
         },
         resolveOrSkip, std::pair{0, 3}},
        {"rebase stopped on conflicts",
         [](TestRepo& repo) {
             // Rebasing feature replays its single commit "theirs" onto main's "ours", so both
             // files conflict and the total is 1. The hash in the detail is that of the original
             // commit, still at the feature ref.
             divergeOn(repo, {"a.txt", "b.txt"});
             repo.checkout("feature");
             repo.tryGit({"rebase", "main"});
             return std::pair{std::string("Rebasing 'feature' → 'main' (rebased 0/1 commits)"),
                              "Fix 2 conflicts with '" + shortOf(repo, "feature") + "' and then continue."};
         },
         resolveOrSkip, std::pair{0, 1}},
        {"rebase of one of two branches at the same commit",
         [](TestRepo& repo) {
             divergeOn(repo, {"a.txt"});
             // Both names point at the same commit, so the hash alone cannot tell which branch is
             // being rebased. The bar must say 'twin', the one checked out, and not 'feature'.
             repo.branch("twin", "feature");
             repo.checkout("twin");
             repo.tryGit({"rebase", "main"});
             return std::pair{std::string("Rebasing 'twin' → 'main' (rebased 0/1 commits)"),
                              "Fix 1 conflict with '" + shortOf(repo, "twin") + "' and then continue."};
         },
         resolveOrSkip, std::pair{0, 1}},
        {"cherry-pick",
         [](TestRepo& repo) {
             divergeOn(repo, {"a.txt"});
             // A single pick leaves no series behind, so there is no progress even though Skip is
             // offered.
             repo.tryGit({"cherry-pick", "feature"});
             // The picked commit is named by the branch at it.
             return std::pair{std::string("Cherry-picking commit 'feature'. Fix 1 conflict and then continue."),
                              std::string()};
         },
         resolveOrSkip, std::nullopt},
        {"revert",
         [](TestRepo& repo) {
             repo.commitFile("a.txt", "1\n", "one");
             repo.commitFile("a.txt", "2\n", "two");
             repo.commitFile("a.txt", "3\n", "three");
             // Undoing "two" would turn 2 back into 1, but the file already reads 3, so the revert
             // conflicts. HEAD stays at "three", and HEAD~1 is the commit being reverted.
             repo.tryGit({"revert", "--no-edit", "HEAD~1"});
             return std::pair{"Reverting commit '" + shortOf(repo, "HEAD~1") + "'. Fix 1 conflict and then continue.",
                              std::string()};
         },
         resolve, std::nullopt},
        {"am",
         [](TestRepo& repo) {
             // Neither patch is applied while the first one is stopped, hence 0 of 2. Resolve
             // stands alone here, unlike at a rebase with a conflict.
             stopPatchSeriesOnAConflict(repo);
             return std::pair{std::string("Applying a series of patches (AM) in progress (applied 0/2 commits)"),
                              std::string("Fix 1 conflict  and then continue")};
         },
         resolve, std::pair{0, 2}},
        {"bisect without an expected revision",
         [](TestRepo& repo) {
             repo.commitFile("a.txt", "1\n", "one");
             // With neither a good nor a bad commit given, git has nothing to choose from and
             // expects no revision, so the bar asks about no particular commit.
             repo.git({"bisect", "start"});
             return std::pair{std::string("Bisecting, started from 'main'. Mark current commit as good or bad and "
                                          "checkout another one"),
                              std::string()};
         },
         {QStringLiteral("Good"), QStringLiteral("Bad"), QStringLiteral("Skip")}, std::nullopt},
        {"bisect with an expected revision",
         [](TestRepo& repo) {
             for (int i = 1; i <= 4; ++i)
                 repo.commitFile("a.txt", std::to_string(i) + "\n", "commit " + std::to_string(i));
             // Commit 4 is bad and commit 1 good, so git checks out one of those between and
             // records it in BISECT_EXPECTED_REV. The text is built from that ref, so the case
             // does not depend on which one git picks.
             repo.git({"bisect", "start", "HEAD", "HEAD~3"});
             return std::pair{"Bisecting, started from 'main'. Is '" + shortOf(repo, "BISECT_EXPECTED_REV") +
                                  "' good or bad?",
                              std::string()};
         },
         {QStringLiteral("Good"), QStringLiteral("Bad"), QStringLiteral("Skip")}, std::nullopt},
        {"bisect with only skipped commits left",
         [](TestRepo& repo) {
             for (int i = 1; i <= 3; ++i)
                 repo.commitFile("a.txt", std::to_string(i) + "\n", "commit " + std::to_string(i));
             // Commit 3 is bad and commit 1 good, which leaves commit 2 alone to test. Once it is
             // skipped, the first bad one may be 2 or 3: main is 3, and the detached HEAD is still
             // at 2.
             repo.git({"bisect", "start", "HEAD", "HEAD~2"});
             // git says so with status 2.
             repo.tryGit({"bisect", "skip"});
             return std::pair{"Bisecting, started from 'main'. Only skipped commits are left to test: the first bad "
                              "commit is one of '" + shortOf(repo, "main") + "', '" + shortOf(repo, "HEAD") + "'.",
                              std::string()};
         },
         {QStringLiteral("Good"), QStringLiteral("Bad")}, std::nullopt},
        {"unmerged files",
         [](TestRepo& repo) {
             divergeOn(repo, {"a.txt"});
             repo.checkout("feature");
             // The stash changes a.txt starting from "theirs", while main has "ours" there, so
             // popping it conflicts. A stash pop leaves no operation in progress, only the
             // unmerged file, which is what this case is about.
             repo.write("a.txt", "stashed\n");
             repo.git({"stash"});
             repo.checkout("main");
             repo.tryGit({"stash", "pop"});
             return std::pair{std::string("Working directory contains 1 unmerged file."), std::string()};
         },
         resolve, std::nullopt},
        {"sequencer",
         [](TestRepo& repo) {
             divergeOn(repo, {"a.txt"});
             repo.checkout("feature");
             repo.commitFile("c.txt", "c\n", "more");
             repo.checkout("main");
             // The range holds "theirs" and "more", and the first one conflicts on a.txt.
             repo.tryGit({"cherry-pick", "main..feature"});
             repo.write("a.txt", "resolved\n");
             repo.git({"add", "a.txt"});
             // Committing the first pick by hand ends that pick but not the series, so git's
             // sequencer keeps "more" as the one commit left. No conflict and no picked commit
             // remain to be named.
             repo.git({"-c", "core.editor=true", "commit", "--no-edit"});
             return std::pair{std::string("Cherry-pick in progress: 1 commit left to pick. Continue Cherry-Pick picks it."),
                              std::string()};
         },
         resolve, std::nullopt},
    };
    for (const BarCase& c : cases) {
        SCOPED_TRACE(c.name);
        TestRepo repo;
        // The state has to be complete before the tab opens, since nothing below asks the tab to
        // refresh.
        const auto [text, detail] = c.make(repo);
        RepositoryController* controller = openTab(repo);
        ASSERT_TRUE(controller);
        NotificationBarController* bar = barOf(controller);
        ASSERT_TRUE(bar);
        // The content and the view are compared separately: the first shows that the state was
        // read right, the second that the markup with its links renders to the same words.
        EXPECT_EQ(NotificationBarContent::plainText(bar->content().text).toStdString(), text);
        EXPECT_EQ(bar->notificationTextView()->toPlainText().toStdString(), text);
        EXPECT_EQ(shownButtons(bar), c.buttons);
        // A lower bound only, since a bar with a second line or a wrapped one may need more
        // height.
        EXPECT_GE(bar->targetHeight(), NotificationBarController::shownHeight);
        EXPECT_FALSE(bar->isHidden());
        // The progress part must be shown exactly for the cases that give a progress, so this
        // fails both when it is missing and when it is left over.
        EXPECT_EQ(!bar->rebaseContainer()->isHidden(), c.progress.has_value());
        if (c.progress) {
            EXPECT_EQ(bar->rebaseTextView()->toPlainText().toStdString(), detail);
            EXPECT_EQ(bar->rebaseProgressIndicator()->value(), c.progress->first);
            EXPECT_EQ(bar->rebaseProgressIndicator()->maximum(), c.progress->second);
            // A bar, not a box a line of text high that reads as a field when empty.
            EXPECT_LT(bar->rebaseProgressIndicator()->height(), bar->fontMetrics().height() / 2);
            EXPECT_EQ(bar->rebaseTextView()->toolTip().toStdString(), detail);
            // A window of a usual size shows both lines whole.
            bar->window()->resize(1280, 800);
            // The new width reaches the lines through layout events and the bar's height follows,
            // so the fit is waited for, not read at once.
            for (QTextBrowser* line : {bar->notificationTextView(), bar->rebaseTextView()})
                EXPECT_TRUE(waitFor([&] { return readsWhole(bar, line); })) << line->toPlainText().toStdString();
        }
        // Closes this round's window before the next repository is made; controller and bar must
        // not be used after it.
        manager().closeAllWindows();
    }
}

TEST_F(NotificationBarTest, FinishingTheOperationCollapsesTheBar)
{
    TestRepo repo;
    RepositoryController* controller = openConflictedMerge(repo);
    ASSERT_TRUE(controller);
    NotificationBarController* bar = barOf(controller);
    // Both halves are needed: a bar not yet opened has equal heights of 0 and would pass the
    // second alone. Waiting for the full height makes the collapse below a real change.
    ASSERT_TRUE(waitFor([&] { return bar->targetHeight() > 0 && bar->maximumHeight() == bar->targetHeight(); }));

    // The tab's own status reads may hold the index for a moment.
    ASSERT_TRUE(waitFor([&] { return repo.tryGit({"merge", "--abort"}).exitCode == 0; }));
    // The merge was aborted by the test, not through the tab, so the tab is told to read the
    // status again.
    controller->refreshAll();
    ASSERT_TRUE(waitFor([&] { return bar->isHidden(); }));
    // Hidden is not enough: the height must be back at zero too, so that nothing is left of the
    // opened bar.
    EXPECT_EQ(bar->maximumHeight(), 0);
    EXPECT_EQ(bar->targetHeight(), 0);
}

TEST_F(NotificationBarTest, APatchSeriesWithItsConflictsFixedReadsWholeInAWindowOfTheFirstSize)
{
    TestRepo repo;
    stopPatchSeriesOnAConflict(repo);
    // The only conflict is settled while the series itself goes on, so the progress stays and the
    // detail has nothing left to say.
    repo.git({"add", "a.txt"});
    NotificationBarController* bar = openBarAtFirstSize(repo);
    ASSERT_TRUE(bar);

    // With no conflict left the detail line is empty: its room goes to the main line.
    QTextBrowser* line = bar->notificationTextView();
    // The main line shares the bar with the progress part, so its fit means something only once
    // that part is shown.
    ASSERT_TRUE(waitFor([&] { return !bar->rebaseContainer()->isHidden(); }));
    EXPECT_TRUE(waitFor([&] { return readsWhole(bar, line); }));
}

TEST_F(NotificationBarTest, LongLinesWrapInAWindowOfTheFirstSizeAndKeepTheirButtons)
{
    const std::vector<std::pair<const char*, std::function<void(TestRepo&)>>> cases = {
        {"rebase stopped on a conflict",
         [](TestRepo& repo) {
             divergeOn(repo, {"a.txt"});
             // git renames the branches in place, main while checked out, so the commits stay as
             // divergeOn made them and only the names in the texts grow long.
             repo.git({"branch", "-m", "main", "release/2026-maintenance"});
             repo.git({"branch", "-m", "feature", "feature/rename-the-settings-keys"});
             repo.checkout("feature/rename-the-settings-keys");
             repo.tryGit({"rebase", "release/2026-maintenance"});
         }},
        {"bisect",
         [](TestRepo& repo) {
             repo.commitFile("a.txt", "1\n", "one");
             // A bisect with no revisions yet has a long sentence instead of a commit to ask
             // about, and no progress part.
             repo.git({"bisect", "start"});
         }},
    };
    for (const auto& [name, make] : cases) {
        SCOPED_TRACE(name);
        TestRepo repo;
        make(repo);
        NotificationBarController* bar = openBarAtFirstSize(repo);
        ASSERT_TRUE(bar);

        std::vector<QTextBrowser*> lines{bar->notificationTextView()};
        // The bisect has only the main line; the rebase adds its detail line, which has to fit as
        // well.
        if (!bar->rebaseContainer()->isHidden())
            lines.push_back(bar->rebaseTextView());
        for (QTextBrowser* line : lines) {
            EXPECT_TRUE(waitFor([&] { return readsWhole(bar, line); }))
                << line->toPlainText().toStdString() << ": " << line->viewport()->size().width() << "x"
                << line->viewport()->size().height() << " for " << line->document()->size().width() << "x"
                << line->document()->size().height() << ", bar " << bar->height();
            // The tooltip holds the same words as the view, for the main line and the detail line
            // alike.
            EXPECT_EQ(line->toolTip(), line->toPlainText());
        }
        // Abort is not among the three indexed buttons, so it is added by hand.
        std::vector<QPushButton*> buttons{bar->abortButton()};
        for (int i = 0; i < 3; ++i) {
            if (!bar->button(i)->isHidden())
                buttons.push_back(bar->button(i));
        }
        // A button squeezed below its minimum size hint cuts its title, which is how a long line
        // would take room away from it.
        for (QPushButton* button : buttons)
            EXPECT_GE(button->width(), button->minimumSizeHint().width()) << button->text().toStdString();
        manager().closeAllWindows();
    }
}

TEST_F(NotificationBarTest, AssistiveToolsPressAbortToEndTheBisect)
{
    TestRepo repo;
    for (int i = 0; i < 5; ++i)
        repo.commitFile("a.txt", std::to_string(i) + "\n", "commit " + std::to_string(i));
    // Commits 0 to 4 with 4 bad and 1 good: two are left between them, so the bisect is still
    // under way and HEAD is detached when the tab opens.
    repo.git({"bisect", "start", "HEAD", "HEAD~3"});
    RepositoryController* controller = openTab(repo);
    ASSERT_TRUE(controller);
    NotificationBarController* bar = barOf(controller);
    ASSERT_TRUE(waitFor([&] { return bar->targetHeight() > 0 && bar->maximumHeight() == bar->targetHeight(); }));

    // The press goes through the accessibility interface, with no mouse event involved.
    ASSERT_TRUE(doAccessibleAction(bar->abortButton()));
    // git bisect log fails when no bisect is in progress, so its nonzero status tells that the
    // bisect has ended.
    EXPECT_TRUE(waitFor([&] { return repo.tryGit({"bisect", "log"}).exitCode != 0; }));
    // symbolic-ref fails on a detached HEAD, so this also proves that the branch is checked out
    // again and not just its commit.
    EXPECT_EQ(repo.git({"symbolic-ref", "--short", "HEAD"}), "main\n");
}

TEST_F(NotificationBarTest, OnceGitNamesTheFirstBadCommitTheBarNamesItAndAsksNoMore)
{
    TestRepo repo;
    for (int i = 0; i < 4; ++i)
        repo.commitFile("a.txt", std::to_string(i) + "\n", "commit " + std::to_string(i));
    // Commit 3 is bad and commit 1 good, so commit 2 is the only one to test, and a single answer
    // of Bad settles the search.
    repo.git({"bisect", "start", "HEAD", "HEAD~2"});
    const std::string culprit = repo.revParse("BISECT_EXPECTED_REV");
    NotificationBarController* bar = openBarAtFirstSize(repo);
    ASSERT_TRUE(bar);
    ASSERT_TRUE(waitFor([&] { return shownButtons(bar).contains("Bad"); }));

    // The order is Good, Bad, Skip, so index 1 is Bad.
    QTest::mouseClick(bar->button(1), Qt::LeftButton);
    const QString named = "Bisecting, started from 'main'. The first bad commit is '" +
                          QString::fromStdString(culprit.substr(0, 7)) + "'.";
    ASSERT_TRUE(waitFor([&] { return NotificationBarContent::plainText(bar->content().text) == named; }))
        << NotificationBarContent::plainText(bar->content().text).toStdString();
    // git's own log is read too, so the bar cannot pass by naming a commit that git did not find.
    EXPECT_TRUE(repo.git({"bisect", "log"}).find("# first bad commit: [" + culprit) != std::string::npos);
    EXPECT_TRUE(shownButtons(bar).isEmpty());
    // The text shows seven digits only; the whole hash in the markup is what a link to the commit
    // needs.
    EXPECT_TRUE(bar->notificationTextView()->toHtml().contains(QString::fromStdString(culprit)));
    // The bisect is still in progress after its result, so Abort has to stay for ending it.
    EXPECT_FALSE(bar->abortButton()->isHidden());
}

// git ends the step with status 2, yet it is a result: the bar stops asking of the commit.
TEST_F(NotificationBarTest, OnceOnlySkippedCommitsAreLeftTheBarNamesThemAndTheResultIsNoError)
{
    TestRepo repo;
    for (int i = 0; i < 3; ++i)
        repo.commitFile("a.txt", std::to_string(i) + "\n", "commit " + std::to_string(i));
    // Commit 2 is bad and commit 0 good, so commit 1 is the only candidate, and skipping it leaves
    // git without one to test.
    repo.git({"bisect", "start", "HEAD", "HEAD~2"});
    const std::string skipped = repo.revParse("BISECT_EXPECTED_REV");
    NotificationBarController* bar = openBarAtFirstSize(repo);
    ASSERT_TRUE(bar);
    ASSERT_TRUE(waitFor([&] { return shownButtons(bar).contains("Skip"); }));

    // Started only now, so that it holds errors from the click onward and none from opening the
    // tab.
    LogCapture log(LogLevel::Error);
    // Index 2 is Skip, after Good and Bad.
    QTest::mouseClick(bar->button(2), Qt::LeftButton);
    const QString named = "Bisecting, started from 'main'. Only skipped commits are left to test: the first bad "
                          "commit is one of '" + QString::fromStdString(repo.revParse("main").substr(0, 7)) + "', '" +
                          QString::fromStdString(skipped.substr(0, 7)) + "'.";
    ASSERT_TRUE(waitFor([&] { return NotificationBarContent::plainText(bar->content().text) == named; }))
        << NotificationBarContent::plainText(bar->content().text).toStdString();
    // Skip is gone, as no commit is left to go on to, but the skipped ones can still be judged.
    EXPECT_EQ(shownButtons(bar), (QStringList{"Good", "Bad"}));
    ErrorWindowController* sheet = nullptr;
    // The search is repeated because the sheet comes only after git has ended; the assignment
    // inside the condition keeps the sheet found last for the checks below.
    ASSERT_TRUE(waitFor([&] { return (sheet = bar->window()->findChild<ErrorWindowController*>()) && sheet->isVisible(); }));
    EXPECT_EQ(sheet->windowTitle(), "Bisect Result \u2013 " + KrelWindowController::of(sheet)->title());
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(NotificationBarTest, ResolveOpensTheCommitViewOnAConflictAndALinkSelectsItsCommitInTheList)
{
    TestRepo repo;
    divergeOn(repo, {"a.txt", "b.txt"});
    repo.tryGit({"merge", "feature"});
    RepositoryController* controller = openTab(repo);
    ASSERT_TRUE(controller);
    NotificationBarController* bar = barOf(controller);
    // The view must start hidden, or its being shown after the click would prove nothing.
    ASSERT_TRUE(controller->isCommitViewHidden());
    bar->window()->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(bar->window()));
    ASSERT_TRUE(waitFor([&] { return shownButtons(bar) == QStringList{"Resolve"}; }));

    QTest::mouseClick(bar->button(0), Qt::LeftButton);
    EXPECT_FALSE(controller->isCommitViewHidden());
    // Resolve only opens the view: both files must still be unmerged afterwards.
    EXPECT_EQ(repo.lines({"diff", "--name-only", "--diff-filter=U"}), (std::vector<std::string>{"a.txt", "b.txt"}));

    const std::string feature = repo.revParse("feature");
    const QString html = bar->notificationTextView()->toHtml();
    ASSERT_TRUE(html.contains(QString::fromStdString(feature))) << html.toStdString();
    // The signal is emitted directly with the whole hash as its URL, so the test does not depend
    // on where in the wrapped text the link is drawn.
    emit bar->notificationTextView()->anchorClicked(QUrl(QString::fromStdString(feature)));
    EXPECT_TRUE(controller->isCommitViewHidden());
    // The selection is read only after the refresh, when the list has its commits.
    ASSERT_TRUE(waitForRefresh(controller));
    // Compared as a list, so that the link's commit must be the only one selected.
    EXPECT_EQ(controller->tableView()->selectedCommits(), QList<Sha>{sha(feature)});
}

// At a stop to edit there is nothing to resolve: the bar's Continue goes on with the rebase.
TEST_F(NotificationBarTest, ContinueAtAStopToEditGoesOnWithTheRebase)
{
    giveTabsCommitView();
    TestRepo repo;
    stopRebaseToEdit(repo);
    RepositoryController* controller = openTab(repo);
    ASSERT_TRUE(controller);
    NotificationBarController* bar = barOf(controller);
    bar->window()->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(bar->window()));
    // Continue alone shows that the bar has read this stop as one with nothing unmerged, and makes
    // it button(0).
    ASSERT_TRUE(waitFor([&] { return shownButtons(bar) == QStringList{"Continue"}; }));

    QTest::mouseClick(bar->button(0), Qt::LeftButton);
    // git keeps this directory for as long as the rebase runs and removes it at the end, so its
    // absence marks the finish.
    EXPECT_TRUE(waitFor([&] { return !std::filesystem::exists(repo.gitDir() + "/rebase-merge"); }));
    // All three subjects, newest first: going on has neither dropped the edited commit nor left
    // out the one after it.
    EXPECT_EQ(repo.lines({"log", "--format=%s"}), (std::vector<std::string>{"three", "two", "one"}));
    EXPECT_TRUE(waitFor([&] { return bar->targetHeight() == 0; }));
}

// By keys: F6 stops at the bar, on its first button, and Tab goes on to Abort before the line;
// a reader hears the line by its text.
TEST_F(NotificationBarTest, TheBarIsAPaneOfF6WithItsButtonsFirstAndItsLineNamed)
{
    TestRepo repo;
    RepositoryController* controller = openConflictedMerge(repo);
    ASSERT_TRUE(controller);
    NotificationBarController* bar = barOf(controller);
    bar->window()->show();
    bar->window()->activateWindow();
    // Active and not merely exposed, because focusWidget is only set while the application has an
    // active window.
    ASSERT_TRUE(QTest::qWaitForWindowActive(bar->window()));
    ASSERT_TRUE(waitFor([&] { return shownButtons(bar) == QStringList{"Resolve"} && bar->maximumHeight() > 0; }));
    EXPECT_EQ(QAccessible::queryAccessibleInterface(bar->notificationTextView())->text(QAccessible::Name).toStdString(),
              bar->notificationTextView()->toolTip().toStdString());
    // Without this the comparison above would also pass with both texts empty.
    EXPECT_FALSE(bar->notificationTextView()->toolTip().isEmpty());

    // A known starting pane. Shift+F6 then goes back from the list to the bar, and the F6 at the
    // end goes forward to the list again.
    controller->tableView()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F6, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), bar->button(0)) << describeWidget(QApplication::focusWidget()).toStdString();
    // Keys are sent to whatever has the focus at that moment, as a key press would be, so each
    // step builds on the one before it.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), bar->abortButton()) << describeWidget(QApplication::focusWidget()).toStdString();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F6);
    EXPECT_EQ(QApplication::focusWidget(), controller->tableView()) << describeWidget(QApplication::focusWidget()).toStdString();
}

// Skip of a rebase or cherry-pick stopped on a conflict names the commit left out and asks, Cancel
// being the default; git then goes on without it.
TEST_F(NotificationBarTest, SkipNamesTheCommitLeftOutAndAsksFirst)
{
    // stopOn brings the repository to the conflict; skipped judges by the repository alone whether
    // the commit was left out, and is used both ways: false after Cancel, true after the skip.
    struct Case {
        const char* stop;
        std::function<void(TestRepo&)> stopOn;
        std::function<bool(TestRepo&)> skipped;
    };
    const Case cases[] = {
        {"rebase",
         [](TestRepo& repo) {
             // "theirs" is the only commit to replay, so once it is skipped nothing is left and
             // feature ends at main's commit.
             repo.checkout("feature");
             repo.tryGit({"rebase", "main"});
         },
         [](TestRepo& repo) { return repo.revParse("feature") == repo.revParse("main"); }},
        {"cherry-pick", [](TestRepo& repo) { repo.tryGit({"cherry-pick", "feature"}); },
         [](TestRepo& repo) {
             // CHERRY_PICK_HEAD exists while the pick is stopped, so its absence together with an
             // unmoved HEAD means that nothing was picked.
             return repo.revParse("HEAD") == repo.revParse("main") && !std::filesystem::exists(repo.gitDir() + "/CHERRY_PICK_HEAD");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stop);
        TestRepo repo;
        divergeOn(repo, {"a.txt"});
        // Read before the stop and kept, since the skip moves feature in the rebase case and its
        // ref would then name another commit.
        const std::string left = shortOf(repo, "feature");
        c.stopOn(repo);
        RepositoryController* controller = openTab(repo);
        ASSERT_TRUE(controller);
        const auto askToSkip = [&] {
            // The bar as it is now, open to its full height: the refresh after an answer may make it anew.
            NotificationBarController* bar = nullptr;
            if (!waitFor([&] {
                    bar = barOf(controller);
                    return bar && shownButtons(bar).contains("Skip") && bar->targetHeight() > 0
                           && bar->maximumHeight() == bar->targetHeight();
                }))
                return QPointer<QMessageBox>();
            // At a conflict the buttons are Resolve and Skip, so index 1 is Skip.
            QTest::mouseClick(bar->button(1), Qt::LeftButton);
            QPointer<QMessageBox> alert;
            waitFor([&] { return (alert = tabOf(controller)->findChild<QMessageBox*>("skipCommitAlert")) && alert->isVisible(); });
            // A closed alert may live on for a while. Taking its name away keeps the second call
            // from finding this one instead of the new alert.
            if (alert)
                alert->setObjectName({});
            return alert;
        };
        QPointer<QMessageBox> alert = askToSkip();
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->text(), QString::fromStdString("Skip commit '" + left + "'?"));
        // Return goes to the focused button, so this answers with the default without naming it.
        QTest::keyClick(alert->focusWidget(), Qt::Key_Return);
        // The pointer turns null when the alert is deleted, so either way of going away counts as
        // closed.
        ASSERT_TRUE(waitFor([&] { return !alert || !alert->isVisible(); }));
        // Any git run started by mistake has to end first; otherwise the two checks below could
        // pass merely by being early.
        ASSERT_TRUE(waitForJobs(controller));
        EXPECT_FALSE(c.skipped(repo));
        EXPECT_FALSE(repo.lines({"diff", "--name-only", "--diff-filter=U"}).empty());

        alert = askToSkip();
        ASSERT_TRUE(alert);
        // Picked by its title, since the order of a message box's buttons differs between
        // platforms.
        for (QAbstractButton* button : alert->buttons())
            if (button->text() == "Skip Commit")
                QTest::mouseClick(button, Qt::LeftButton);
        // An empty status shows that the conflicted file was cleaned up as well, not only that the
        // branch points where it should.
        ASSERT_TRUE(waitFor([&] { return c.skipped(repo) && repo.lines({"status", "--porcelain"}).empty(); }));
        // git moves the branch before it clears its own state: what it leaves is read once its run ended.
        ASSERT_TRUE(waitForJobs(controller));
        // With --verify and --quiet a missing ref gives status 1 and no message, so exactly 1
        // means that no pick is left.
        EXPECT_EQ(repo.tryGit({"rev-parse", "--verify", "--quiet", "CHERRY_PICK_HEAD"}).exitCode, 1);
        EXPECT_FALSE(std::filesystem::exists(repo.gitDir() + "/rebase-merge"));
    }
}

TEST_F(NotificationBarTest, TheStatusOfAnotherRepositoryViewIsIgnored)
{
    TestRepo conflicted, clean;
    clean.commitFile("a.txt", "x\n", "first");
    RepositoryController* shown = openConflictedMerge(conflicted);
    RepositoryController* other = openTab(clean);
    // Both tabs stay open side by side, so the second controller is a real one with a status of
    // its own and not a null.
    ASSERT_TRUE(shown && other);
    NotificationBarController* bar = barOf(shown);
    const QString before = NotificationBarContent::plainText(bar->content().text);
    // The text must not be empty to begin with, or finding it unchanged would prove nothing.
    ASSERT_FALSE(before.isEmpty());
    const int height = bar->targetHeight();

    LogCapture log(LogLevel::Error);
    // Called directly with the other tab's controller. That repository has no conflict, so taking
    // its status over would show as a changed text or height.
    bar->repositoryStatusUpdated(other);
    EXPECT_EQ(NotificationBarContent::plainText(bar->content().text), before);
    EXPECT_EQ(bar->targetHeight(), height);
    // The foreign status is dropped but not silently: exactly one error is logged for it.
    EXPECT_EQ(log.messages(LogLevel::Error).size(), 1);
}

} // namespace
} // namespace krel::test
