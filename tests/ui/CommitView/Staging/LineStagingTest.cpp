#include "ui/CommitView/Staging/StagingTestSupport.h"
#include "ui/TabWalk.h"
#include "ui/ChosenGit.h"
#include "ui/AccessibleNames.h"

#include "CommitView/FileLists/StageFileViewController.h"
#include "Diff/DiffDisplayEvents.h"
#include "Diff/File/CommitFileDiffView.h"
#include "Diff/Text/CommitDiffTextView.h"
#include "Diff/Text/DiffSelectionStageBar.h"
#include "Diff/Text/Layouts/FileViewHeaderController.h"
#include "platform/UserDefaults.h"
#include "Sheets/ErrorWindowController.h"
#include "Widgets/Views/BusyIndicator.h"
#include "Widgets/Views/FallbackView.h"

#include <QApplication>
#include <QEnterEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QFile>
#include <QTest>
#include <QToolButton>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace krel::test {
namespace {

std::string lineStagingFileText(const std::string& path)
{
    QFile file(QString::fromStdString(path));
    return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string();
}

std::string numberedRows(int count, const std::map<int, std::string>& replaced = {})
{
    std::string text;
    for (int row = 1; row <= count; ++row) {
        const auto found = replaced.find(row);
        text += found != replaced.end() ? found->second : "row-" + std::to_string(row);
        text += '\n';
    }
    return text;
}

class LineStagingTest : public StagingTest {
protected:
    void TearDown() override
    {
        UserDefaults::standard().set(PreferenceKey::commitDiffLayoutMode, 0);
        StagingTest::TearDown();
    }

    // Shows the file's unstaged (or staged) diff in `layout` (0 unified, 1 side by side) and returns its text views.
    // `showing`: text the file's diff holds, to tell it from the file shown before, whose views go
    // once the new diff (or its spinner) takes the pane.
    std::vector<CommitDiffTextView*> showDiff(CommitController* view, const QString& path, int layout, bool staged = false,
                                              const QString& showing = {})
    {
        UserDefaults::standard().set(PreferenceKey::commitDiffLayoutMode, layout);
        emit DiffDisplayEvents::shared().diffLayoutModeChanged(layout == 1);
        StageFileViewController* lists = view->stageFileViewController();
        (staged ? lists->stagedFileListView() : lists->unstagedFileListView())->fileListController().select(path);
        std::vector<CommitDiffTextView*> views;
        const bool shown = waitFor([&] {
            CommitTextDiffViewSubview* diff = view->commitDiffView()->commitTextDiff();
            views = diff ? diff->commitTextViews() : std::vector<CommitDiffTextView*>{};
            return !views.empty() && views.back()->visualPatch() && !views.back()->text().isEmpty()
                   && views.back()->text().contains(showing);
        });
        EXPECT_TRUE(shown);
        return views;
    }

    // Points at the row holding `text` as a resting pointer would, and lets the hover refresh run.
    static void hover(CommitDiffTextView* textView, const QString& text)
    {
        const qsizetype at = textView->text().indexOf(text);
        ASSERT_GE(at, 0) << text.toStdString();
        const int row = textView->rowOfCharacter(at);
        textView->scrollToPoint(QPointF(0, textView->rowTop(row)));
        const QPoint point(30, int(textView->viewportY(textView->rowTop(row)) + 3));
        textView->pointerDidMove(textView->viewport()->mapToGlobal(point));
        textView->refreshActiveBlock();
    }

    // The diff of f.txt, `rows` rows with row `changed` replaced by "changed", shown in a window in
    // `layout` with the pointer resting on the change; null unless its stage bar shows.
    CommitDiffTextView* hoveredChange(TestRepo& repo, int rows, int changed, int layout)
    {
        repo.commitFile("f.txt", numberedRows(rows), "base");
        repo.write("f.txt", numberedRows(rows, {{changed, "changed"}}));
        CommitController* view = commitViewOf(openTab(repo));
        if (!view)
            return nullptr;
        view->window()->show();
        if (!QTest::qWaitForWindowExposed(view->window()))
            return nullptr;
        const auto views = showDiff(view, "f.txt", layout);
        if (views.empty())
            return nullptr;
        hover(views.back(), "changed");
        return views.back()->stageBar()->isVisibleTo(views.back()) ? views.back() : nullptr;
    }

    // Shows the diff of the untracked new.txt ("first", "second"), and Return on its one group
    // stages it; true once git's index holds the file.
    bool stagesUntrackedNewTxt(CommitController* view, TestRepo& repo)
    {
        const auto views = showDiff(view, "new.txt", 0);
        if (views.size() != 1)
            return false;
        hover(views.back(), "second");
        if (!views.back()->stageBar()->isVisibleTo(views.back()))
            return false;
        views.back()->setFocus();
        QTest::keyClick(views.back(), Qt::Key_Return);
        const bool staged = waitFor([&] { return repo.tryGit({"show", ":new.txt"}).out == "first\nsecond\n"; });
        EXPECT_TRUE(staged) << repo.git({"status", "--porcelain"});
        return staged;
    }

    // f.txt of `rows` rows with `changed` ones replaced, shown in the active window; Tab reaches
    // its diff, Down goes to the removed row 15 and Shift+Down over the line that replaced it.
    // Null unless those two lines are chosen.
    CommitDiffTextView* chooseRow15ByKeys(TestRepo& repo, int rows, const std::map<int, std::string>& changed,
                                          CommitController*& view)
    {
        repo.commitFile("f.txt", numberedRows(rows), "base");
        repo.write("f.txt", numberedRows(rows, changed));
        view = commitViewOf(openTab(repo));
        if (!view)
            return nullptr;
        view->window()->show();
        view->window()->activateWindow();
        if (!QTest::qWaitForWindowActive(view->window()) || showDiff(view, "f.txt", 0).empty())
            return nullptr;
        auto* textView = tabTo<CommitDiffTextView>();
        if (!textView)
            return nullptr;
        for (int press = 0; press < 40 && textView->selectedText() != "row-15\n"; ++press)
            QTest::keyClick(textView, Qt::Key_Down);
        QTest::keyClick(textView, Qt::Key_Down, Qt::ShiftModifier);
        const QString chosen = QString::fromStdString("row-15\n" + changed.at(15) + "\n");
        EXPECT_EQ(textView->selectedText(), chosen);
        return textView->selectedText() == chosen ? textView : nullptr;
    }

    // The index after git stages only the second group of changes.
    std::string expectedIndexDiff(const std::string& staged, const std::string& path = "f.txt")
    {
        TestRepo twin;
        twin.commitFile(path, numberedRows(20), "base");
        twin.write(path, staged);
        twin.git({"add", path});
        return twin.git({"diff", "--cached"});
    }
};

TEST_F(LineStagingTest, ReturnOnAHoveredGroupStagesExactlyThatGroupInBothLayouts)
{
    const std::string changed = numberedRows(20, {{3, "first-change"}, {15, "second-change"}});
    const std::string expected = expectedIndexDiff(numberedRows(20, {{15, "second-change"}}));
    // Unified, and the old (left) side of the side-by-side layout, where the pointer rests on the removed line.
    const std::tuple<int, int, QString> cases[] = {{0, 0, "second-change"}, {1, 0, "row-15"}, {1, 1, "second-change"}};
    for (const auto& [layout, side, pointAt] : cases) {
        TestRepo repo;
        repo.commitFile("f.txt", numberedRows(20), "base");
        repo.write("f.txt", changed);
        CommitController* view = commitViewOf(openTab(repo));
        ASSERT_TRUE(view);
        const auto views = showDiff(view, "f.txt", layout);
        ASSERT_EQ(views.size(), layout == 1 ? 2u : 1u);
        CommitDiffTextView* textView = views[size_t(side)];
        hover(textView, pointAt);
        ASSERT_TRUE(textView->activeBlock() && textView->activeBlock()->isHover());
        // The bar is shown once, on the right (or only) side.
        EXPECT_TRUE(views.back()->stageBar()->isVisibleTo(views.back()));
        if (views.size() == 2) {
            EXPECT_FALSE(views.front()->stageBar()->isVisibleTo(views.front()));
        }
        textView->setFocus();
        QTest::keyClick(textView, Qt::Key_Return);
        EXPECT_TRUE(waitFor([&] { return repo.git({"diff", "--cached"}) == expected; }))
            << layout << side << repo.git({"diff", "--cached"});
        EXPECT_EQ(repo.git({"show", ":f.txt"}), numberedRows(20, {{15, "second-change"}}));
        EXPECT_EQ(repo.git({"diff", "--", "f.txt"}).find("second-change"), std::string::npos);
    }
}

// A diff driver's textconv is for reading; the lines shown for staging are the file's own.
TEST_F(LineStagingTest, AFileUnderATextconvDriverShowsAndStagesItsOwnLines)
{
    TestRepo repo;
    repo.git({"config", "diff.upper.textconv", "tr a-z A-Z <"});
    repo.commit("base", {{".gitattributes", "f.txt diff=upper\n"}, {"f.txt", numberedRows(20)}});
    const std::string changed = numberedRows(20, {{3, "changed"}});
    repo.write("f.txt", changed);
    CommitController* view = commitViewOf(openTab(repo));
    ASSERT_TRUE(view);
    const auto views = showDiff(view, "f.txt", 0);
    ASSERT_EQ(views.size(), 1u);
    EXPECT_EQ(views.back()->text().indexOf(QLatin1String("ROW-")), -1);
    hover(views.back(), "changed");
    ASSERT_TRUE(views.back()->stageBar()->isVisibleTo(views.back()));
    views.back()->setFocus();
    QTest::keyClick(views.back(), Qt::Key_Return);
    EXPECT_TRUE(waitFor([&] { return repo.git({"diff", "--", "f.txt"}).empty(); })) << repo.git({"diff"});
    EXPECT_EQ(repo.git({"show", ":f.txt"}), changed);
}

// git warns on standard error that it would convert the line ends; the diff is still the diff.
TEST_F(LineStagingTest, AnUntrackedFileUnderAutocrlfShowsAndStagesItsLines)
{
    TestRepo repo;
    repo.git({"config", "core.autocrlf", "true"});
    repo.commitFile("base.txt", "base\n", "base");
    repo.write("new.txt", "first\nsecond\n");
    CommitController* view = commitViewOf(openTab(repo));
    ASSERT_TRUE(view);
    EXPECT_TRUE(stagesUntrackedNewTxt(view, repo));
}

// A repository whose work tree lies elsewhere ("core.worktree"), opened as the folder holding
// ".git": its untracked files are read, staged and deleted where git keeps them.
TEST_F(LineStagingTest, AnUntrackedFileOfAWorkTreeElsewhereShowsStagesAndDiscards)
{
    TempDir workTree;
    TestRepo repo;
    repo.git({"config", "core.worktree", workTree.path()});
    writeFile(workTree.file("a.txt"), "a\n");
    repo.git({"add", "a.txt"});
    repo.git({"commit", "-q", "-m", "base"});
    writeFile(workTree.file("new.txt"), "first\nsecond\n");
    writeFile(workTree.file("scratch.txt"), "throwaway\n");
    UserDefaults::standard().set(PreferenceKey::fileListLayout, std::optional<QString>("list"));
    CommitController* view = commitViewOf(openTab(repo));
    ASSERT_TRUE(view);
    ASSERT_TRUE(waitFor([&] { return listFiles(view, false).size() == 2; }));

    ASSERT_TRUE(stagesUntrackedNewTxt(view, repo));
    ASSERT_TRUE(waitForStaging(view));

    FileListViewController& list = view->stageFileViewController()->unstagedFileListView()->fileListController();
    ASSERT_TRUE(waitFor([&] { return listFiles(view, false).size() == 1; }));
    QAbstractItemView* outline = list.outlineView();
    QTest::mouseClick(outline->viewport(), Qt::LeftButton, {}, outline->visualRect(list.dataSource().index(0, 0)).center());
    QTest::keyClick(outline, Qt::Key_Delete);
    ASSERT_TRUE(chooseInAlert(view->repositoryController(), "discardFilesAlert", "Discard"));
    EXPECT_TRUE(waitFor([&] { return !QFile::exists(QString::fromStdString(workTree.file("scratch.txt"))); }));
    EXPECT_EQ(repo.git({"status", "--porcelain"}), "A  new.txt\n");
}

// A work tree named where git looks for it, or where git does not (a file the configuration
// includes): the commit view shows and stages the files of the work tree git names. A bare
// "worktreeConfig" is on for git, so its per-worktree file counts.
TEST_F(LineStagingTest, TheWorkTreeIsTheOneGitNames)
{
    enum class Setting { included, perWorktree, perWorktreeBareName };
    for (const Setting setting : {Setting::included, Setting::perWorktree, Setting::perWorktreeBareName}) {
        SCOPED_TRACE(int(setting));
        TempDir elsewhere;
        TestRepo repo;
        repo.commitFile("a.txt", "a\n", "base");
        writeFile(elsewhere.file("a.txt"), "a\n");
        const bool included = setting == Setting::included;
        if (included) {
            writeFile(repo.gitDir() + "/worktree.inc", "[core]\n\tworktree = " + elsewhere.path() + "\n");
            repo.git({"config", "include.path", "worktree.inc"});
        } else {
            repo.git({"config", "extensions.worktreeConfig", "true"});
            repo.git({"config", "--worktree", "core.worktree", elsewhere.path()});
        }
        if (setting == Setting::perWorktreeBareName) {
            repo.git({"config", "--unset", "extensions.worktreeConfig"});
            writeFile(repo.gitDir() + "/config", fileBytes(repo.gitDir() + "/config") + "[extensions]\n\tworktreeConfig\n");
        }
        const std::string top = trimmed(repo.git({"rev-parse", "--show-toplevel"}));
        ASSERT_EQ(top, included ? repo.path() : elsewhere.path());
        writeFile(top + "/new.txt", "first\nsecond\n");
        CommitController* view = commitViewOf(openTab(repo));
        ASSERT_TRUE(view);
        ASSERT_TRUE(waitFor([&] { return listFiles(view, false).size() == 1; }));
        EXPECT_TRUE(stagesUntrackedNewTxt(view, repo));
        EXPECT_EQ(repo.git({"status", "--porcelain"}), "A  new.txt\n");
    }
}

// git keeps a link or a file at a path, never part of each: a link become a file shows the target
// going and the file's lines coming, and a group chosen among them stages or discards it whole.
TEST_F(LineStagingTest, ALinkBecomeAFileShowsBothSidesAndAGroupOfItStagesOrDiscardsItWhole)
{
    for (const bool discard : {false, true}) {
        SCOPED_TRACE(discard ? "discard" : "stage");
        TestRepo repo;
        repo.commitFile("base.txt", "base\n", "base");
        repo.commitLink("x", "base.txt", "link");
        std::filesystem::remove(repo.file("x"));
        repo.write("x", "one\ntwo\n");
        CommitController* view = commitViewOf(openTab(repo));
        ASSERT_TRUE(view);
        const auto views = showDiff(view, "x", 0);
        ASSERT_EQ(views.size(), 1u);
        CommitDiffTextView* textView = views.front();
        EXPECT_NE(textView->text().indexOf("base.txt"), -1);
        hover(textView, "two");
        ASSERT_TRUE(textView->stageBar()->isVisibleTo(textView));
        if (!discard) {
            QTest::mouseClick(textView->stageBar()->stageButton(), Qt::LeftButton);
            EXPECT_TRUE(waitFor([&] { return repo.git({"diff", "--", "x"}).empty(); })) << repo.git({"diff"});
            EXPECT_EQ(repo.git({"ls-files", "-s", "x"}).substr(0, 6), "100644");
            EXPECT_EQ(repo.git({"show", ":x"}), "one\ntwo\n");
        } else {
            QTest::mouseClick(textView->stageBar()->discardButton(), Qt::LeftButton);
            ASSERT_TRUE(chooseInAlert(view->repositoryController(), "discardLinesAlert", "Discard 3 Lines"));
            EXPECT_TRUE(waitFor([&] { return std::filesystem::is_symlink(repo.file("x")); }));
            EXPECT_EQ(repo.git({"status", "--porcelain"}), "");
        }
    }
}

// Staged, the same change unstages whole: from a group of its lines, or as the file.
TEST_F(LineStagingTest, AStagedLinkBecomeAFileUnstagesWhole)
{
    for (const bool wholeFile : {false, true}) {
        SCOPED_TRACE(wholeFile ? "file" : "lines");
        TestRepo repo;
        repo.commitFile("base.txt", "base\n", "base");
        repo.commitLink("x", "base.txt", "link");
        std::filesystem::remove(repo.file("x"));
        repo.write("x", "one\ntwo\n");
        repo.git({"add", "x"});
        CommitController* view = commitViewOf(openTab(repo));
        ASSERT_TRUE(view);
        const auto views = showDiff(view, "x", 0, true);
        ASSERT_EQ(views.size(), 1u);
        CommitDiffTextView* textView = views.front();
        EXPECT_NE(textView->text().indexOf("base.txt"), -1);
        if (!wholeFile) {
            hover(textView, "two");
            ASSERT_TRUE(textView->stageBar()->isVisibleTo(textView));
            QTest::mouseClick(textView->stageBar()->unstageButton(), Qt::LeftButton);
        } else {
            QTest::keyClick(view->stageFileViewController()->stagedFileListView()->fileListController().outlineView(),
                            Qt::Key_Return);
        }
        EXPECT_TRUE(waitFor([&] { return repo.git({"diff", "--cached"}).empty(); })) << repo.git({"diff", "--cached"});
        EXPECT_EQ(repo.git({"ls-files", "-s", "x"}).substr(0, 6), "120000");
        EXPECT_EQ(repo.git({"diff", "--name-status"}), "T\tx\n");
        EXPECT_EQ(lineStagingFileText(repo.file("x")), "one\ntwo\n");
    }
}

// With no pointer at all: Tab to the diff, Down to the removed line, Shift+Down over the added
// one, Return stages that change alone.
TEST_F(LineStagingTest, ArrowKeysChooseTheLinesReturnStages)
{
    TestRepo repo;
    CommitController* view = nullptr;
    CommitDiffTextView* textView = chooseRow15ByKeys(repo, 20, {{3, "first-change"}, {15, "second-change"}}, view);
    ASSERT_TRUE(textView);

    QTest::keyClick(textView, Qt::Key_Return);
    const std::string expected = expectedIndexDiff(numberedRows(20, {{15, "second-change"}}));
    EXPECT_TRUE(waitFor([&] { return repo.git({"diff", "--cached"}) == expected; })) << repo.git({"diff", "--cached"});
    EXPECT_NE(repo.git({"diff", "--", "f.txt"}).find("first-change"), std::string::npos);
}

// The caret stays where the keys left it when the diff is read again: on its lines after a
// cancelled discard, on the nearest line after a staged hunk.
TEST_F(LineStagingTest, TheCaretStaysOnItsLinesAfterACancelledDiscardAndAStagedHunk)
{
    TestRepo repo;
    CommitController* view = nullptr;
    CommitDiffTextView* textView = chooseRow15ByKeys(repo, 40, {{3, "changed-3"}, {15, "changed-15"}, {30, "changed-30"}}, view);
    ASSERT_TRUE(textView);

    QTest::keyClick(textView, Qt::Key_Delete);
    QMessageBox* alert = nullptr;
    ASSERT_TRUE(waitFor([&] { return (alert = view->window()->findChild<QMessageBox*>("discardLinesAlert")) && alert->isVisible(); }));
    ASSERT_TRUE(waitFor([&] { return QApplication::focusWidget() && alert->isAncestorOf(QApplication::focusWidget()); }));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    ASSERT_TRUE(waitFor([&] { return !alert || !alert->isVisible(); }));
    ASSERT_TRUE(waitForJobs(view->repositoryController()));
    ASSERT_TRUE(waitFor([&] { return QApplication::focusWidget() == textView; }))
        << describeWidget(QApplication::focusWidget()).toStdString();
    EXPECT_EQ(textView->selectedText(), "row-15\nchanged-15\n");
    EXPECT_EQ(lineStagingFileText(repo.file("f.txt")), numberedRows(40, {{3, "changed-3"}, {15, "changed-15"}, {30, "changed-30"}}));

    QTest::keyClick(textView, Qt::Key_Return);
    ASSERT_TRUE(waitFor([&] { return repo.git({"show", ":f.txt"}) == numberedRows(40, {{15, "changed-15"}}); }));
    ASSERT_TRUE(waitFor([&] { return !textView->text().contains("changed-15") && textView->text().contains("changed-30"); }));
    EXPECT_EQ(QApplication::focusWidget(), textView) << describeWidget(QApplication::focusWidget()).toStdString();
    const int caretRow = textView->currentRow();
    EXPECT_GT(caretRow, textView->rowOfCharacter(textView->text().indexOf("changed-3")));
    EXPECT_LE(caretRow, textView->rowOfCharacter(textView->text().indexOf("row-27")));
}

// The last hunk staged by keys: the caret goes to the nearest line before it, not back to the top.
TEST_F(LineStagingTest, TheCaretStaysNearAStagedLastHunk)
{
    TestRepo repo;
    CommitController* view = nullptr;
    CommitDiffTextView* textView = chooseRow15ByKeys(repo, 20, {{3, "changed-3"}, {15, "changed-15"}}, view);
    ASSERT_TRUE(textView);
    QTest::keyClick(textView, Qt::Key_Return);
    ASSERT_TRUE(waitFor([&] { return repo.git({"show", ":f.txt"}) == numberedRows(20, {{15, "changed-15"}}); }));
    ASSERT_TRUE(waitFor([&] { return !textView->text().contains("changed-15") && textView->text().contains("changed-3"); }));
    EXPECT_EQ(QApplication::focusWidget(), textView) << describeWidget(QApplication::focusWidget()).toStdString();
    EXPECT_GE(textView->currentRow(), textView->rowOfCharacter(textView->text().indexOf("changed-3")));
}

// The hunk headers of a diff, each up to its closing "@@".
std::vector<std::string> hunkHeadersOf(const std::string& diff)
{
    std::vector<std::string> headers;
    std::istringstream lines(diff);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("@@ ", 0) == 0)
            headers.push_back(line.substr(0, line.find(" @@", 2) + 3));
    return headers;
}

// Fewer context lines goes down to none, yet the diff keeps the one line of context that git
// needs to stage a change alone: it shows git's -U1 diff and a hovered change stages exactly.
TEST_F(LineStagingTest, FewerContextLinesDownToNoneShowsOneAndStagesTheHoveredChange)
{
    TestRepo repo;
    repo.commitFile("f.txt", numberedRows(20), "base");
    repo.write("f.txt", numberedRows(20, {{3, "first-change"}, {10, "second-change"}}));
    CommitController* view = commitViewOf(openTab(repo));
    ASSERT_TRUE(view);
    view->window()->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view->window()));
    ASSERT_FALSE(showDiff(view, "f.txt", 0).empty());
    QToolButton* fewer = view->commitDiffView()->headerController()->decreaseVisibleLinesButton();
    for (int press = 0; press < 3; ++press)
        QTest::mouseClick(fewer, Qt::LeftButton);
    ASSERT_EQ(UserDefaults::standard().value(PreferenceKey::contextSize), 0);

    const auto expectedHeaders = hunkHeadersOf(repo.git({"diff", "-U1", "--", "f.txt"}));
    ASSERT_EQ(expectedHeaders.size(), 2u);
    CommitDiffTextView* textView = nullptr;
    EXPECT_TRUE(waitFor([&] {
        CommitTextDiffViewSubview* diff = view->commitDiffView()->commitTextDiff();
        const auto views = diff ? diff->commitTextViews() : std::vector<CommitDiffTextView*>{};
        textView = views.empty() ? nullptr : views.back();
        return textView && hunkHeadersOf(textView->text().toStdString()) == expectedHeaders;
    })) << (textView ? textView->text().toStdString() : "no diff");
    ASSERT_TRUE(textView);
    hover(textView, "second-change");
    ASSERT_TRUE(textView->stageBar()->isVisibleTo(textView));
    textView->setFocus();
    QTest::keyClick(textView, Qt::Key_Return);
    const std::string expected = expectedIndexDiff(numberedRows(20, {{10, "second-change"}}));
    EXPECT_TRUE(waitFor([&] { return repo.git({"diff", "--cached"}) == expected; })) << repo.git({"diff", "--cached"});
    EXPECT_NE(repo.git({"diff", "--", "f.txt"}).find("first-change"), std::string::npos);
}

// Staged lines turn into context: their selection and bar go with them, a selection does not
// follow the user to another file, and a file that comes under a resting pointer shows no bar
// until the pointer moves.
TEST_F(LineStagingTest, NoSelectionOrBarOutlivesTheLinesItWasFor)
{
    TestRepo repo;
    repo.commit("base", {{"f.txt", numberedRows(20)}, {"g.txt", numberedRows(20)}});
    repo.write("f.txt", numberedRows(20, {{3, "first-change"}, {15, "second-change"}}));
    repo.write("g.txt", numberedRows(20, {{10, "other-change"}}));
    CommitController* view = commitViewOf(openTab(repo));
    ASSERT_TRUE(view);
    view->window()->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view->window()));
    auto views = showDiff(view, "f.txt", 0);
    ASSERT_EQ(views.size(), 1u);
    CommitDiffTextView* textView = views.front();
    textView->setSelection(textView->text().indexOf("row-3"), textView->text().indexOf("first-change") + 5);
    ASSERT_TRUE(textView->stageBar()->isVisibleTo(textView));
    QTest::mouseClick(textView->stageBar()->stageButton(), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return repo.git({"show", ":f.txt"}) == numberedRows(20, {{3, "first-change"}}); }));
    ASSERT_TRUE(waitFor([&] { return !textView->text().contains("first-change"); })) << textView->text().toStdString();
    EXPECT_FALSE(textView->activeBlock());
    EXPECT_EQ(textView->selectedRange().first, textView->selectedRange().second);
    EXPECT_FALSE(textView->stageBar()->isVisibleTo(textView));

    const qsizetype second = textView->text().indexOf("second-change");
    textView->setSelection(second, second + 5);
    ASSERT_TRUE(textView->activeBlock() && textView->activeBlock()->isManual());
    views = showDiff(view, "g.txt", 0, false, "other-change");
    ASSERT_EQ(views.size(), 1u);
    EXPECT_FALSE(views.front()->activeBlock());
    EXPECT_FALSE(views.front()->stageBar()->isVisibleTo(views.front()));

    // The pointer rests on g.txt's only group and Return stages it: f.txt comes under the pointer.
    textView = views.front();
    hover(textView, "other-change");
    QEnterEvent enter(QPointF(30, 3), QPointF(30, 3), textView->viewport()->mapToGlobal(QPointF(30, 3)));
    QApplication::sendEvent(textView->viewport(), &enter);
    ASSERT_TRUE(textView->activeBlock() && textView->activeBlock()->isHover());
    textView->setFocus();
    QTest::keyClick(textView, Qt::Key_Return);
    ASSERT_TRUE(waitFor([&] { return repo.git({"diff", "--name-only", "--", "g.txt"}).empty(); }));
    CommitDiffTextView* next = nullptr;
    ASSERT_TRUE(waitFor([&] {
        CommitTextDiffViewSubview* diff = view->commitDiffView()->commitTextDiff();
        next = diff ? diff->commitTextViews().back() : nullptr;
        return next && next->text().contains("second-change");
    }));
    next->refreshActiveBlock();
    EXPECT_FALSE(next->activeBlock());
    EXPECT_FALSE(next->stageBar()->isVisibleTo(next));
}

// In a whole file a staged added line stays in the text, now as context: the triple-click's
// selection, its frame and its bar go with the change.
TEST_F(LineStagingTest, AStagedLineOfAWholeFileKeepsNoSelectionOrBar)
{
    TestRepo repo;
    repo.commitFile("f.txt", numberedRows(20), "base");
    const std::string changed = numberedRows(20, {{3, "row-3\nfirst-added"}, {15, "row-15\nsecond-added"}});
    repo.write("f.txt", changed);
    UserDefaults::standard().set(PreferenceKey::diffShowEntireFile, true);
    CommitController* view = commitViewOf(openTab(repo));
    ASSERT_TRUE(view);
    view->window()->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view->window()));
    const auto views = showDiff(view, "f.txt", 0);
    ASSERT_EQ(views.size(), 1u);
    CommitDiffTextView* textView = views.front();
    ASSERT_TRUE(textView->text().contains("row-20"));
    const qsizetype at = textView->text().indexOf("first-added");
    const int row = textView->rowOfCharacter(at);
    textView->scrollToPoint(QPointF(0, textView->rowTop(row)));
    const QPoint point(40, int(textView->viewportY(textView->rowTop(row)) + textView->lineHeight() / 2));
    QTest::mouseDClick(textView->viewport(), Qt::LeftButton, {}, point);
    QTest::mouseClick(textView->viewport(), Qt::LeftButton, {}, point);
    ASSERT_EQ(textView->selectedText(), "first-added\n");
    ASSERT_TRUE(textView->stageBar()->isVisibleTo(textView));

    QTest::mouseClick(textView->stageBar()->stageButton(), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return repo.git({"show", ":f.txt"}) == numberedRows(20, {{3, "row-3\nfirst-added"}}); }));
    EXPECT_TRUE(waitFor([&] { return !textView->activeBlock(); }));
    EXPECT_TRUE(textView->text().contains("first-added"));
    EXPECT_EQ(textView->selectedRange().first, textView->selectedRange().second);
    EXPECT_FALSE(textView->stageBar()->isVisibleTo(textView));
    EXPECT_EQ(lineStagingFileText(repo.file("f.txt")), changed);
}

// Four-digit line numbers widen the gutter and narrow the text beside it: the bar still shows
// whole, in a pane just wide enough for it.
TEST_F(LineStagingTest, TheBarFitsBesideFourDigitLineNumbersAndStagesItsGroup)
{
    for (const int layout : {0, 1}) {
        SCOPED_TRACE(layout);
        TestRepo repo;
        CommitDiffTextView* textView = hoveredChange(repo, 1600, 1500, layout);
        ASSERT_TRUE(textView);
        QWidget* window = textView->window();
        DiffSelectionStageBar* bar = textView->stageBar();
        // Side by side, the window grows until the pane just holds the bar.
        for (int width = window->width(); textView->viewport()->width() < bar->width() + 4 && width < 4000; width += 4) {
            window->resize(width, window->height());
            QApplication::processEvents();
        }
        hover(textView, "changed");
        ASSERT_TRUE(bar->isVisibleTo(textView));
        EXPECT_TRUE(textView->viewport()->rect().contains(bar->geometry()))
            << bar->geometry().x() << "+" << bar->width() << " in " << textView->viewport()->width();
        for (QToolButton* button : {bar->stageButton(), bar->discardButton()})
            EXPECT_TRUE(bar->rect().contains(button->geometry())) << button->text().toStdString();
        QTest::mouseClick(bar->stageButton(), Qt::LeftButton);
        EXPECT_TRUE(waitFor([&] { return repo.git({"show", ":f.txt"}) == numberedRows(1600, {{1500, "changed"}}); }));
    }
}

TEST_F(LineStagingTest, InAPaneNarrowerThanTheBarEveryButtonIsWhollyShownAndStages)
{
    TestRepo repo;
    CommitDiffTextView* textView = hoveredChange(repo, 20, 10, 1);
    ASSERT_TRUE(textView);
    QWidget* window = textView->window();
    DiffSelectionStageBar* bar = textView->stageBar();
    const int rowWidth = bar->width();
    // Side by side, the window narrows until the pane is less than the bar's row.
    for (int width = window->width(); textView->viewport()->width() >= std::min(rowWidth, 121) && width > 200; width -= 8) {
        window->resize(width, window->height());
        QApplication::processEvents();
    }
    ASSERT_LT(textView->viewport()->width(), rowWidth);
    hover(textView, "changed");
    ASSERT_TRUE(bar->isVisibleTo(textView));
    EXPECT_TRUE(textView->viewport()->rect().contains(bar->geometry()))
        << bar->geometry().x() << "+" << bar->width() << " in " << textView->viewport()->width();
    for (QToolButton* button : {bar->stageButton(), bar->discardButton()}) {
        EXPECT_TRUE(bar->rect().contains(button->geometry())) << button->text().toStdString();
        EXPECT_GE(button->width(), button->sizeHint().width()) << button->text().toStdString();
    }
    QTest::mouseClick(bar->stageButton(), Qt::LeftButton);
    EXPECT_TRUE(waitFor([&] { return repo.git({"show", ":f.txt"}) == numberedRows(20, {{10, "changed"}}); }));
}

// The pointer rests on a group of changes with the whole group in view: the bar leaves every row of
// the group readable, and the pointer reaches it from the group without the bar moving away.
TEST_F(LineStagingTest, TheBarCoversNoRowOfItsGroupAndThePointerReachesIt)
{
    // Unified; side by side on the new and on the old side, whose bar is on the new side; the first
    // group, with no room above it.
    const struct {
        int layout, side, row;
        QString pointAt;
    } cases[] = {{0, 0, 15, "second-change"}, {1, 1, 15, "second-change"}, {1, 0, 15, "row-15"},
                 {0, 0, 3, "first-change"}};
    for (const auto& [layout, side, changedRow, pointAt] : cases) {
        SCOPED_TRACE(std::to_string(layout) + "/" + std::to_string(side));
        TestRepo repo;
        repo.commitFile("f.txt", numberedRows(20), "base");
        repo.write("f.txt", numberedRows(20, {{3, "first-change"}, {15, "second-change"}}));
        CommitController* view = commitViewOf(openTab(repo));
        ASSERT_TRUE(view);
        view->window()->resize(1000, 900);
        view->window()->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view->window()));
        const auto views = showDiff(view, "f.txt", layout);
        ASSERT_EQ(views.size(), layout == 1 ? 2u : 1u);
        CommitDiffTextView* hovered = views[size_t(side)];
        CommitDiffTextView* owner = views.back();
        DiffSelectionStageBar* bar = owner->stageBar();
        const int row = hovered->rowOfCharacter(hovered->text().indexOf(pointAt));
        const QPoint onRow(30, int(hovered->viewportY(hovered->rowTop(row)) + 3));
        QTest::mouseMove(hovered->viewport(), onRow);
        ASSERT_TRUE(waitFor([&] { return bar->isVisibleTo(owner); }));
        ASSERT_TRUE(hovered->activeBlock() && hovered->activeBlock()->isHover());
        const QRectF block = hovered->activeBlock()->rect;
        const QRect blockRows(0, int(owner->viewportY(block.top())), owner->viewport()->width(), int(block.height()));
        ASSERT_TRUE(owner->viewport()->rect().contains(blockRows));
        EXPECT_FALSE(bar->geometry().intersects(blockRows))
            << "bar " << bar->geometry().y() << "+" << bar->height() << ", rows " << blockRows.y() << "+"
            << blockRows.height();

        // Along the row into the bar's column (on the new side), then straight to the bar.
        const QRect shown = bar->geometry();
        const QPoint start = owner->viewport()->mapFromGlobal(hovered->viewport()->mapToGlobal(onRow));
        const QPoint target = shown.center();
        const auto moveTo = [&](QPoint point) {
            QTest::mouseMove(owner->viewport(), point);
            for (CommitDiffTextView* textView : views)
                textView->refreshActiveBlock();
            EXPECT_TRUE(bar->isVisibleTo(owner)) << point.x() << "," << point.y();
            EXPECT_EQ(bar->geometry(), shown) << point.x() << "," << point.y();
        };
        for (int x = std::max(start.x(), 0); x < target.x(); x += 8)
            moveTo(QPoint(x, start.y()));
        for (int y = start.y(); y != target.y(); y += y < target.y() ? 1 : -1)
            moveTo(QPoint(target.x(), y));
        QTest::mouseClick(bar->stageButton(), Qt::LeftButton);
        const std::string staged = numberedRows(20, {{changedRow, changedRow == 3 ? "first-change" : "second-change"}});
        EXPECT_TRUE(waitFor([&] { return repo.git({"show", ":f.txt"}) == staged; })) << repo.git({"diff", "--cached"});
        manager().closeAllWindows();
    }
}

TEST_F(LineStagingTest, StagedGroupIsUnstagedFromTheBar)
{
    TestRepo repo;
    repo.commitFile("f.txt", numberedRows(20), "base");
    repo.write("f.txt", numberedRows(20, {{3, "first-change"}, {15, "second-change"}}));
    repo.git({"add", "f.txt"});
    CommitController* view = commitViewOf(openTab(repo));
    ASSERT_TRUE(view);
    view->stageFileViewController()->stagedFileListView()->fileListController().select("f.txt");
    CommitDiffTextView* textView = nullptr;
    ASSERT_TRUE(waitFor([&] {
        CommitTextDiffViewSubview* diff = view->commitDiffView()->commitTextDiff();
        textView = diff ? diff->commitTextViews().back() : nullptr;
        return textView && textView->isStaged() && !textView->text().isEmpty();
    }));
    EXPECT_TRUE(textView->stageBar()->unstageButton()->isVisibleTo(textView->stageBar()));
    EXPECT_FALSE(textView->stageBar()->stageButton()->isVisibleTo(textView->stageBar()));
    hover(textView, "first-change");
    textView->stageBar()->unstageButton()->click();
    EXPECT_TRUE(waitFor([&] { return repo.git({"show", ":f.txt"}) == numberedRows(20, {{15, "second-change"}}); }));
    // Delete never discards in the diff of staged changes.
    QTest::keyClick(textView, Qt::Key_Delete);
    EXPECT_EQ(repo.git({"show", ":0:f.txt"}), numberedRows(20, {{15, "second-change"}}));
}

// Another program holds the index lock: after git's attempts the bar's lines are not applied, and
// the window says so, whichever way they were to go.
TEST_F(LineStagingTest, ALockedIndexIsReportedWhenLinesAreStagedOrUnstaged)
{
    const struct {
        const char* name;
        bool staged;
    } cases[] = {{"stage", false}, {"unstage", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestRepo repo;
        repo.commitFile("f.txt", numberedRows(20), "base");
        repo.write("f.txt", numberedRows(20, {{3, "first-change"}, {15, "second-change"}}));
        if (c.staged)
            repo.git({"add", "f.txt"});
        CommitController* view = commitViewOf(openTab(repo));
        ASSERT_TRUE(view);
        view->window()->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view->window()));
        const auto views = showDiff(view, "f.txt", 0, c.staged);
        ASSERT_EQ(views.size(), 1u);
        hover(views.back(), "first-change");
        DiffSelectionStageBar* bar = views.back()->stageBar();
        ASSERT_TRUE(bar->isVisibleTo(views.back()));
        const std::string index = repo.git({"diff", "--cached"});
        writeFile(repo.gitDir() + "/index.lock", "");
        QTest::mouseClick(c.staged ? bar->unstageButton() : bar->stageButton(), Qt::LeftButton);
        EXPECT_TRUE(waitFor([&] { return errorSheetCount(view->repositoryController()) == 1; }));
        EXPECT_EQ(repo.git({"diff", "--cached"}), index);
        QFile::remove(QString::fromStdString(repo.gitDir() + "/index.lock"));
        manager().closeAllWindows();
    }
}

TEST_F(LineStagingTest, DiscardingTwoSelectedLinesRemovesExactlyThem)
{
    TestRepo repo;
    repo.commitFile("f.txt", numberedRows(8), "base");
    const std::string added = numberedRows(4) + "add-a\nadd-b\nadd-c\n" + numberedRows(8).substr(numberedRows(4).size());
    repo.write("f.txt", added);
    CommitController* view = commitViewOf(openTab(repo));
    ASSERT_TRUE(view);
    const auto views = showDiff(view, "f.txt", 0);
    ASSERT_EQ(views.size(), 1u);
    CommitDiffTextView* textView = views.front();
    const qsizetype start = textView->text().indexOf("add-a");
    const qsizetype end = textView->text().indexOf("add-b") + 2;
    textView->setSelection(start, end);
    ASSERT_TRUE(textView->activeBlock() && textView->activeBlock()->isManual());
    QTest::keyClick(textView, Qt::Key_Delete);
    ASSERT_TRUE(chooseInAlert(view->repositoryController(), "discardLinesAlert", "Discard 2 Lines"));
    const std::string expected = numberedRows(4) + "add-c\n" + numberedRows(8).substr(numberedRows(4).size());
    EXPECT_TRUE(waitFor([&] { return lineStagingFileText(repo.file("f.txt")) == expected; }));
    EXPECT_EQ(repo.git({"diff", "--cached"}), "");
}

// git prints a Latin-1 file's bytes as they are; the lines staged or discarded must be those bytes.
TEST_F(LineStagingTest, LinesOfALatin1FileStageAndDiscardAsTheFilesOwnBytes)
{
    TestRepo repo;
    const std::string base = numberedRows(9, {{5, "caf\xe9"}});
    repo.commitFile("f.txt", base, "base");
    repo.write("f.txt", numberedRows(9, {{2, "new-two-\xe0"}, {5, "caf\xe9"}, {8, "new-eight-na\xefve"}}));
    CommitController* view = commitViewOf(openTab(repo));
    ASSERT_TRUE(view);
    const auto views = showDiff(view, "f.txt", 0);
    ASSERT_EQ(views.size(), 1u);
    CommitDiffTextView* textView = views.front();
    hover(textView, "new-eight");
    ASSERT_TRUE(textView->stageBar()->isVisibleTo(textView));
    textView->setFocus();
    QTest::keyClick(textView, Qt::Key_Return);
    const std::string staged = numberedRows(9, {{5, "caf\xe9"}, {8, "new-eight-na\xefve"}});
    EXPECT_TRUE(waitFor([&] { return repo.tryGit({"show", ":f.txt"}).out == staged; }))
        << repo.tryGit({"show", ":f.txt"}).out << repo.tryGit({"diff"}).err;

    ASSERT_TRUE(waitFor([&] {
        CommitTextDiffViewSubview* diff = view->commitDiffView()->commitTextDiff();
        textView = diff && !diff->commitTextViews().empty() ? diff->commitTextViews().back() : nullptr;
        return textView && !textView->text().contains("new-eight") && textView->text().contains("new-two");
    }));
    hover(textView, "new-two");
    QTest::keyClick(textView, Qt::Key_Delete);
    ASSERT_TRUE(chooseInAlert(view->repositoryController(), "discardLinesAlert", "Discard 2 Lines"));
    EXPECT_TRUE(waitFor([&] { return lineStagingFileText(repo.file("f.txt")) == staged; }))
        << lineStagingFileText(repo.file("f.txt"));
    EXPECT_EQ(repo.git({"diff"}), "");
}

// The group under the pointer is staged byte for byte, whatever the file's line ends.
TEST_F(LineStagingTest, AGroupOfAnAwkwardFileStagesExactlyItsBytes)
{
    struct Case {
        std::string base, changed, pointAt, staged;
    };
    const Case cases[] = {
        {"r1\r\nr2\r\nr3\r\nr4\r\nr5\r\nr6\r\nr7\r\nr8\r\n", "r1\r\nx2\r\nr3\r\nr4\r\nr5\r\nr6\r\nx7\r\nr8\r\n", "x7",
         "r1\r\nr2\r\nr3\r\nr4\r\nr5\r\nr6\r\nx7\r\nr8\r\n"},
        {numberedRows(8) + "last", numberedRows(8, {{1, "first"}}) + "new-last", "new-last", numberedRows(8) + "new-last"},
        {numberedRows(8) + "last", numberedRows(8, {{1, "first"}}) + "last\nafter\n", "after",
         numberedRows(8) + "last\nafter\n"},
        {"", "added-1\nadded-2\n", "added-2", "added-1\nadded-2\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pointAt);
        TestRepo repo;
        repo.commitFile("f.txt", c.base, "base");
        repo.write("f.txt", c.changed);
        CommitController* view = commitViewOf(openTab(repo));
        ASSERT_TRUE(view);
        const auto views = showDiff(view, "f.txt", 0);
        ASSERT_EQ(views.size(), 1u);
        hover(views.front(), QString::fromStdString(c.pointAt));
        ASSERT_TRUE(views.front()->stageBar()->isVisibleTo(views.front())) << c.pointAt;
        views.front()->setFocus();
        QTest::keyClick(views.front(), Qt::Key_Return);
        EXPECT_TRUE(waitFor([&] { return repo.tryGit({"show", ":f.txt"}).out == c.staged; }))
            << c.pointAt << "\n" << repo.tryGit({"show", ":f.txt"}).out << repo.tryGit({"diff"}).out;
        EXPECT_EQ(lineStagingFileText(repo.file("f.txt")), c.changed);
    }
}

// The index knows the renamed file by its new name only: unstaging a line keeps the rename.
TEST_F(LineStagingTest, UnstagingALineOfARenamedFileKeepsTheRenameAndTheOtherLines)
{
    TestRepo repo;
    repo.commitFile("old.txt", numberedRows(12), "base");
    repo.git({"mv", "old.txt", "new.txt"});
    repo.write("new.txt", numberedRows(12, {{2, "first-change"}, {11, "second-change"}}));
    repo.git({"add", "new.txt"});
    CommitController* view = commitViewOf(openTab(repo));
    ASSERT_TRUE(view);
    const auto views = showDiff(view, "new.txt", 0, true);
    ASSERT_EQ(views.size(), 1u);
    ASSERT_TRUE(views.front()->isStaged());
    hover(views.front(), "first-change");
    views.front()->stageBar()->unstageButton()->click();
    EXPECT_TRUE(waitFor([&] { return repo.tryGit({"show", ":new.txt"}).out == numberedRows(12, {{11, "second-change"}}); }))
        << repo.git({"status", "--porcelain"});
    const std::string renamed = repo.git({"diff", "--cached", "--find-renames", "--name-status"});
    EXPECT_TRUE(renamed.starts_with("R") && renamed.ends_with("\told.txt\tnew.txt\n")) << renamed;
    EXPECT_EQ(repo.git({"status", "--porcelain", "--untracked-files=all"}), "RM old.txt -> new.txt\n");
    EXPECT_EQ(lineStagingFileText(repo.file("new.txt")), numberedRows(12, {{2, "first-change"}, {11, "second-change"}}));
}

void makeExecutable(const std::string& path)
{
    std::filesystem::permissions(path, std::filesystem::perms::owner_exec | std::filesystem::perms::group_exec |
                                           std::filesystem::perms::others_exec,
                                 std::filesystem::perm_options::add);
}

// The index entry's mode of `path`, as git lists it.
std::string indexMode(TestRepo& repo, const std::string& path)
{
    return repo.git({"ls-files", "-s", "--", path}).substr(0, 6);
}

// A script made executable and edited: a line staged or discarded is that line alone, and the
// mode change stays in the work tree as its own change.
TEST_F(LineStagingTest, LinesOfAFileWhoseModeChangedStageAndDiscardWithoutTheMode)
{
    TestRepo repo;
    repo.commitFile("run.sh", numberedRows(20), "base");
    repo.write("run.sh", numberedRows(20, {{3, "first-change"}, {15, "second-change"}}));
    makeExecutable(repo.file("run.sh"));
    CommitController* view = commitViewOf(openTab(repo));
    ASSERT_TRUE(view);
    auto views = showDiff(view, "run.sh", 0);
    ASSERT_EQ(views.size(), 1u);
    ASSERT_TRUE(views.front()->text().contains("100755")) << views.front()->text().toStdString();
    hover(views.front(), "second-change");
    views.front()->setFocus();
    QTest::keyClick(views.front(), Qt::Key_Return);
    const std::string staged = numberedRows(20, {{15, "second-change"}});
    ASSERT_TRUE(waitFor([&] { return repo.git({"show", ":run.sh"}) == staged; })) << repo.git({"diff", "--cached"});
    EXPECT_EQ(repo.git({"diff", "--cached"}), expectedIndexDiff(staged, "run.sh")) << "only the line is staged";
    EXPECT_EQ(indexMode(repo, "run.sh"), "100644");
    const std::string unstaged = repo.git({"diff", "--", "run.sh"});
    EXPECT_NE(unstaged.find("old mode 100644\nnew mode 100755\n"), std::string::npos) << unstaged;
    EXPECT_NE(unstaged.find("first-change"), std::string::npos) << unstaged;

    CommitDiffTextView* textView = nullptr;
    ASSERT_TRUE(waitFor([&] {
        CommitTextDiffViewSubview* diff = view->commitDiffView()->commitTextDiff();
        textView = diff && !diff->commitTextViews().empty() ? diff->commitTextViews().back() : nullptr;
        return textView && !textView->text().contains("second-change") && textView->text().contains("first-change");
    }));
    hover(textView, "first-change");
    QTest::keyClick(textView, Qt::Key_Delete);
    ASSERT_TRUE(chooseInAlert(view->repositoryController(), "discardLinesAlert", "Discard 2 Lines"));
    EXPECT_TRUE(waitFor([&] { return lineStagingFileText(repo.file("run.sh")) == staged; }))
        << lineStagingFileText(repo.file("run.sh"));
    EXPECT_EQ(repo.git({"diff", "--", "run.sh"}),
              "diff --git a/run.sh b/run.sh\nold mode 100644\nnew mode 100755\n");
    EXPECT_EQ(indexMode(repo, "run.sh"), "100644");
}

// Staged with its mode change, a line unstaged leaves the index's mode and the other line.
TEST_F(LineStagingTest, UnstagingALineOfAFileWhoseModeChangedKeepsTheIndexMode)
{
    TestRepo repo;
    repo.commitFile("run.sh", numberedRows(20), "base");
    repo.write("run.sh", numberedRows(20, {{3, "first-change"}, {15, "second-change"}}));
    makeExecutable(repo.file("run.sh"));
    repo.git({"add", "run.sh"});
    CommitController* view = commitViewOf(openTab(repo));
    ASSERT_TRUE(view);
    const auto views = showDiff(view, "run.sh", 0, true);
    ASSERT_EQ(views.size(), 1u);
    ASSERT_TRUE(views.front()->isStaged());
    hover(views.front(), "first-change");
    views.front()->stageBar()->unstageButton()->click();
    const std::string kept = numberedRows(20, {{15, "second-change"}});
    ASSERT_TRUE(waitFor([&] { return repo.git({"show", ":run.sh"}) == kept; })) << repo.git({"diff", "--cached"});
    EXPECT_EQ(indexMode(repo, "run.sh"), "100755");
    const std::string stagedDiff = repo.git({"diff", "--cached"});
    EXPECT_NE(stagedDiff.find("old mode 100644\nnew mode 100755\n"), std::string::npos) << stagedDiff;
    const std::string unstaged = repo.git({"diff", "--", "run.sh"});
    EXPECT_EQ(unstaged.find("mode"), std::string::npos) << unstaged;
    EXPECT_NE(unstaged.find("first-change"), std::string::npos) << unstaged;
}

TEST_F(LineStagingTest, DiscardButtonTitleCountsRemovedAndAddedLines)
{
    TestRepo repo;
    repo.commitFile("f.txt", numberedRows(8), "base");
    repo.write("f.txt", numberedRows(8, {{4, "changed"}}));
    CommitController* view = commitViewOf(openTab(repo));
    ASSERT_TRUE(view);
    const auto views = showDiff(view, "f.txt", 0);
    ASSERT_EQ(views.size(), 1u);
    hover(views.front(), "changed");
    views.front()->setFocus();
    QTest::keyClick(views.front(), Qt::Key_Delete);
    EXPECT_EQ(alertButtonTitle(view->repositoryController(), "discardLinesAlert"), QStringLiteral("Discard 2 Lines"));
    ASSERT_TRUE(chooseInAlert(view->repositoryController(), "discardLinesAlert", "Cancel"));
    EXPECT_EQ(lineStagingFileText(repo.file("f.txt")), numberedRows(8, {{4, "changed"}}));
}

// The shown diff goes stale with the first press: a second press before it is read again must not
// land the same lines again, which git would place beside their twins in a file of alike lines.
TEST_F(LineStagingTest, ReturnPressedTwiceBeforeTheDiffIsReadAgainStagesTheGroupOnce)
{
    TestRepo repo;
    repo.commitFile("f.txt", "x\nx\nx\nx\nx\nx\n", "base");
    repo.write("f.txt", "x\nx\nx\ny\nx\nx\nx\n");
    CommitController* view = commitViewOf(openTab(repo));
    ASSERT_TRUE(view);
    const auto views = showDiff(view, "f.txt", 0);
    ASSERT_EQ(views.size(), 1u);
    hover(views.front(), "y");
    ASSERT_TRUE(views.front()->stageBar()->isVisibleTo(views.front()));
    views.front()->setFocus();
    QTest::keyClick(views.front(), Qt::Key_Return);
    QTest::keyClick(views.front(), Qt::Key_Return);
    const std::string once = "x\nx\nx\ny\nx\nx\nx\n";
    EXPECT_TRUE(waitFor([&] { return repo.git({"show", ":f.txt"}) != "x\nx\nx\nx\nx\nx\n"; }));
    EXPECT_TRUE(waitFor([&] { return errorSheetCount(view->repositoryController()) == 1; }));
    EXPECT_EQ(repo.git({"show", ":f.txt"}), once);
    EXPECT_EQ(repo.git({"diff"}), "");
}

// Someone changes the file (its lines, or the index) between the user's choice and the press: the
// lines chosen in the old diff are applied to nothing, the user is told, and the diff shows the
// file as it is now.
TEST_F(LineStagingTest, ALineActionOnADiffThatNoLongerHoldsAppliesNothingAndShowsTheFileAnew)
{
    enum class Action { stage, unstage, discard };
    const std::string base = numberedRows(20);
    const std::string changed = numberedRows(20, {{3, "first-change"}, {15, "second-change"}});
    const std::string edited = numberedRows(20, {{3, "first-change"}, {15, "edited-meanwhile"}});
    for (const Action action : {Action::stage, Action::unstage, Action::discard}) {
        SCOPED_TRACE(int(action));
        TestRepo repo;
        repo.commitFile("f.txt", base, "base");
        repo.write("f.txt", changed);
        const bool staged = action == Action::unstage;
        if (staged)
            repo.git({"add", "f.txt"});
        CommitController* view = commitViewOf(openTab(repo));
        ASSERT_TRUE(view);
        const auto views = showDiff(view, "f.txt", 0, staged);
        ASSERT_EQ(views.size(), 1u);
        CommitDiffTextView* textView = views.front();
        hover(textView, "second-change");
        ASSERT_TRUE(textView->stageBar()->isVisibleTo(textView));
        textView->setFocus();
        // As in a terminal, behind the window's back.
        const auto editMeanwhile = [&] {
            repo.write("f.txt", edited);
            if (staged)
                repo.git({"add", "f.txt"});
        };
        if (action == Action::discard) {
            QTest::keyClick(textView, Qt::Key_Delete);
            editMeanwhile();
            ASSERT_TRUE(chooseInAlert(view->repositoryController(), "discardLinesAlert", "Discard 2 Lines"));
        } else {
            editMeanwhile();
            QTest::keyClick(textView, Qt::Key_Return);
        }
        ASSERT_TRUE(waitFor([&] { return errorSheetCount(view->repositoryController()) == 1; }));
        // Said as it is, without the hint for patches git refused.
        const auto sheets = tabOf(view->repositoryController())->findChildren<ErrorWindowController*>();
        const QString said = ErrorWindowController::text(sheets.last()->error());
        EXPECT_TRUE(said.contains("changed after its diff was shown") && !said.contains("whitespace"))
            << said.toStdString();
        EXPECT_EQ(lineStagingFileText(repo.file("f.txt")), edited);
        EXPECT_EQ(repo.git({"show", ":f.txt"}), staged ? edited : base);
        EXPECT_TRUE(waitFor([&] {
            CommitTextDiffViewSubview* diff = view->commitDiffView()->commitTextDiff();
            CommitDiffTextView* shown = diff && !diff->commitTextViews().empty() ? diff->commitTextViews().back() : nullptr;
            return shown && shown->text().contains("edited-meanwhile") && !shown->text().contains("second-change");
        }));
    }
}

// A diff above the size limit: while git and the parser work, the pane shows that it loads; once
// the user chose Load Diff, staging one group keeps the rest of the file rendered.
TEST_F(LineStagingTest, ALargeDiffShowsItsProgressAndStaysLoadedAfterAGroupIsStaged)
{
    // 800 groups of one changed row of 200 characters in 8,000: just over the size limit.
    const auto rows = [](bool changed) {
        std::string text;
        for (int row = 0; row < 8000; ++row) {
            const std::string head = (changed && row % 10 == 5 ? "changed-" : "row-") + std::to_string(row) + "-";
            text += head + std::string(200 - head.size(), 'x') + '\n';
        }
        return text;
    };
    TestRepo repo;
    repo.commitFile("big.txt", rows(false), "base");
    repo.write("big.txt", rows(true));
    TempDir dir;
    const std::string asked = dir.file("asked"), release = dir.file("release");
    const ChosenGit git("case \" $* \" in *\" diff \"*big.txt*)\n"
                        "  touch '" + asked + "'; while [ ! -e '" + release + "' ]; do sleep 0.05; done;;\n"
                        "esac\n");
    CommitController* view = commitViewOf(openTab(repo));
    ASSERT_TRUE(view);
    view->window()->show();
    view->stageFileViewController()->unstagedFileListView()->fileListController().select("big.txt");
    ASSERT_TRUE(waitFor([&] { return std::filesystem::exists(asked); }));
    const auto placeholder = [&] { return qobject_cast<FallbackView*>(view->commitDiffView()->subView()); };
    EXPECT_TRUE(waitFor([&] {
        return placeholder() && placeholder()->busyIndicator()->isVisible() &&
               placeholder()->busyIndicator()->isAnimating();
    }));

    std::ofstream{release};
    ASSERT_TRUE(waitFor([&] {
        return placeholder() && placeholder()->titleLabel()->isVisible() &&
               placeholder()->titleLabel()->text() == "Large diffs are not rendered by default";
    }));
    EXPECT_FALSE(placeholder()->busyIndicator()->isVisible());
    QTest::mouseClick(placeholder()->button(), Qt::LeftButton);
    const auto shownText = [&] {
        CommitTextDiffViewSubview* diff = view->commitDiffView()->commitTextDiff();
        const auto views = diff ? diff->commitTextViews() : std::vector<CommitDiffTextView*>{};
        return views.empty() ? QString() : views.back()->text();
    };
    ASSERT_TRUE(waitFor([&] { return shownText().contains("changed-5-"); }));
    CommitDiffTextView* textView = view->commitDiffView()->commitTextDiff()->commitTextViews().back();
    hover(textView, "changed-5-");
    textView->setFocus();
    QTest::keyClick(textView, Qt::Key_Return);
    ASSERT_TRUE(waitFor([&] { return repo.git({"diff", "--cached"}).find("changed-5-") != std::string::npos; }));
    ASSERT_TRUE(waitForStaging(view));
    // The file's new diff, without the staged group, is rendered as the user chose.
    EXPECT_TRUE(waitFor([&] { return !shownText().isEmpty() && !shownText().contains("changed-5-"); }));
    EXPECT_TRUE(shownText().contains("changed-15-"));
    EXPECT_FALSE(placeholder());
}

} // namespace
} // namespace krel::test
