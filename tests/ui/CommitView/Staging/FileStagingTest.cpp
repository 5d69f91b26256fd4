#include "ui/CommitView/Staging/StagingTestSupport.h"
#include "ui/ChosenGit.h"

#include "Commands/CommandSupport.h"
#include "CommitView/Staging/StageFilesJob.h"
#include "RepositoryTab/RefreshFileStatusCommand.h"
#include "Sheets/ErrorWindowController.h"
#include "CommitView/FileLists/ChangedFileOutlineView.h"
#include "CommitView/FileLists/StageFileViewController.h"
#include "CommitView/Message/CommitHeaderTextView.h"
#include "Git/Status/RepositoryStatus.h"
#include "platform/UserDefaults.h"
#include "support/TestWaitsHere.h"

#include <QApplication>
#include <QHeaderView>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <QSettings>
#include <QToolButton>

namespace krel::test {
namespace {

// Names git and option parsing treat specially, and every kind of change, submodule included.
void makeChangesToStage(TestRepo& repo, const std::string& submoduleSource)
{
    repo.commit("base", {{"mod.txt", "one\n"},
                         {"del.txt", "gone\n"},
                         {"sp ace.txt", "one\n"},
                         {"-lead.txt", "one\n"},
                         {"*", "star\n"},
                         {"[a].txt", "one\n"},
                         {"ü.txt", "one\n"},
                         {"ren-old.txt", "moved\n"}});
    repo.addSubmodule(submoduleSource, "sub");
    repo.git({"commit", "-q", "-m", "submodule"});
    repo.write("mod.txt", "two\n");
    repo.remove("del.txt");
    repo.write("sp ace.txt", "two\n");
    repo.write("-lead.txt", "two\n");
    repo.write("*", "stars\n");
    repo.write("[a].txt", "two\n");
    repo.write("ü.txt", "two\n");
    repo.write("new file.txt", "new\n");
    repo.write("-new.txt", "new\n");
    repo.write("[b].txt", "new\n");
    TestRepo::at(repo.file("sub")).commitFile("inner.txt", "inner\n", "inner change");
}

std::string literal(const QString& path) { return ":(literal)" + path.toStdString(); }

// The changes are made once per program; each test stages them in one copy and gives them to git
// in a twin copy.
class FileStagingTest : public StagingTest {
protected:
    static void SetUpTestSuite()
    {
        stagingSource = std::make_unique<TestRepo>();
        stagingSource->commitFile("s.txt", "s\n", "source");
        stagingChanges = std::make_unique<TestRepo>();
        makeChangesToStage(*stagingChanges, stagingSource->path());
    }
    static void TearDownTestSuite()
    {
        stagingChanges.reset();
        stagingSource.reset();
    }

    void SetUp() override
    {
        StagingTest::SetUp();
        repo.emplace(copyOfChanges(repoFolder));
        twin.emplace(copyOfChanges(twinFolder));
        view = commitViewOf(openTab(*repo));
        ASSERT_TRUE(view);
    }

    // The absorbed submodule names its folders relatively, so a copy is a repository of its own.
    static TestRepo copyOfChanges(const TempDir& folder)
    {
        const RunResult copied = runProgram({"cp", "-a", stagingChanges->path() + "/.", folder.path()}, folder.path());
        EXPECT_EQ(copied.exitCode, 0) << copied.err;
        return TestRepo::at(folder.path());
    }

    // Index and work tree, as git sees them; the index column is `git diff --cached --name-status`.
    static std::string state(TestRepo& repo) { return repo.git({"status", "--porcelain=v1", "-z"}); }
    static std::string stagedNames(TestRepo& repo) { return repo.git({"diff", "--cached", "--name-status"}); }

    static inline std::unique_ptr<TestRepo> stagingSource;
    static inline std::unique_ptr<TestRepo> stagingChanges;
    TempDir repoFolder;
    TempDir twinFolder;
    std::optional<TestRepo> repo;
    std::optional<TestRepo> twin; // the same changes, given to git directly
    CommitController* view = nullptr;
};

TEST_F(FileStagingTest, StagingEachFileChangesTheIndexAsGitAddDoes)
{
    const std::vector<ChangedFile> files = listFiles(view, false);
    ASSERT_EQ(files.size(), 11u);
    for (const ChangedFile& file : files) {
        const auto shown = listFile(view, false, file.path());
        ASSERT_TRUE(shown) << file.path().toStdString();
        view->stage({*shown});
        ASSERT_TRUE(waitForStaging(view)) << file.path().toStdString();
        twin->git({"add", "-A", "--", literal(file.path())});
        EXPECT_EQ(state(*repo), state(*twin)) << file.path().toStdString();
        EXPECT_FALSE(listFile(view, false, file.path())) << file.path().toStdString();
    }
    EXPECT_EQ(stagedNames(*repo), stagedNames(*twin));
    EXPECT_EQ(errorSheetCount(view->repositoryController()), 0);
}

TEST_F(FileStagingTest, UnstagingEachFileChangesTheIndexAsGitResetDoes)
{
    for (TestRepo* each : {&*repo, &*twin}) {
        each->git({"add", "-A"});
        each->git({"mv", "ren-old.txt", "ren-new.txt"});
    }
    ASSERT_TRUE(waitForRefresh(view->repositoryController()));
    CommandSupport::refresh(CommandSupport::hostOf(view->repositoryController()), Subdomain::all, RefreshSelection::keep(), false);
    ASSERT_TRUE(waitForJobs(view->repositoryController()));
    const std::vector<ChangedFile> files = listFiles(view, true);
    ASSERT_EQ(files.size(), 12u);
    for (const ChangedFile& file : files) {
        const auto shown = listFile(view, true, file.path());
        ASSERT_TRUE(shown) << file.path().toStdString();
        view->unstage({*shown});
        ASSERT_TRUE(waitForStaging(view)) << file.path().toStdString();
        std::vector<std::string> reset{"reset", "-q", "--", literal(file.path())};
        if (file.oldPath())
            reset.push_back(literal(*file.oldPath()));
        twin->git(reset);
        EXPECT_EQ(state(*repo), state(*twin)) << file.path().toStdString();
        EXPECT_FALSE(listFile(view, true, file.path())) << file.path().toStdString();
    }
    EXPECT_EQ(stagedNames(*repo), stagedNames(*twin));
}

// Tab from the unstaged list to the staged one, then Ctrl+S, which its menu calls Unstage: the
// staged file is unstaged. The staged list took the keys with nothing selected, so the key
// staged the file still selected in the other list.
TEST_F(StagingTest, CtrlSInTheStagedListTabbedIntoUnstagesItsFile)
{
    TestRepo repo;
    repo.commit("base", {{"a.txt", "one\n"}, {"b.txt", "one\n"}});
    repo.write("a.txt", "two\n");
    repo.write("b.txt", "two\n");
    repo.git({"add", "b.txt"});
    CommitController* view = activeCommitViewOf(repo);
    ASSERT_TRUE(view);
    StageFileViewController* lists = view->stageFileViewController();
    QWidget* unstaged = lists->unstagedFileListView()->fileListController().outlineView();
    QWidget* staged = lists->stagedFileListView()->fileListController().outlineView();

    QTest::keyClick(unstaged, Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), staged);
    QTest::keyClick(staged, Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(waitFor([&] { return repo.git({"status", "--porcelain"}) == " M a.txt\n M b.txt\n"; }))
        << repo.git({"status", "--porcelain"});
}

// Return stages the selected file; the lists, locked while git runs, must not hand the keys to
// the staged list with a file of its own chosen, which a second Return would then unstage.
TEST_F(StagingTest, ReturnTwiceInTheUnstagedListNeverUnstagesAnotherFile)
{
    TestRepo repo;
    repo.commit("base", {{"a.txt", "one\n"}, {"b.txt", "one\n"}, {"r.txt", "one\n"}});
    repo.write("a.txt", "two\n");
    repo.write("b.txt", "two\n");
    repo.write("r.txt", "two\n");
    repo.git({"add", "r.txt"});
    CommitController* view = activeCommitViewOf(repo);
    ASSERT_TRUE(view);
    StageFileViewController* lists = view->stageFileViewController();
    QWidget* unstaged = lists->unstagedFileListView()->fileListController().outlineView();
    QWidget* staged = lists->stagedFileListView()->fileListController().outlineView();

    QTest::keyClick(unstaged, Qt::Key_Return);
    ASSERT_TRUE(waitFor([&] { return listFile(view, true, "a.txt").has_value(); }));
    ASSERT_TRUE(waitForStaging(view));
    EXPECT_FALSE(lists->stagedFileListView()->hasSelection());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_TRUE(waitForStaging(view));
    // The second Return went to the unstaged list, whichever file it held chosen there.
    EXPECT_EQ(repo.git({"diff", "--cached", "--name-only", "--", "a.txt", "r.txt"}), "a.txt\nr.txt\n")
        << repo.git({"status", "--porcelain"});
    EXPECT_NE(QApplication::focusWidget(), staged);
}

using FileStagingStatusTest = StagingTest;

// A status that lands while the job runs (here: a new untracked file) stays; the job's own read
// of its paths is merged into it.
TEST_F(FileStagingStatusTest, StatusArrivingDuringTheJobIsKept)
{
    TestRepo repo;
    repo.commitFile("mod.txt", "one\n", "base");
    repo.write("mod.txt", "two\n");
    CommitController* view = commitViewOf(openTab(repo));
    ASSERT_TRUE(view);
    RepositoryController* controller = view->repositoryController();
    const auto base = controller->document()->repositoryStatus();
    repo.git({"add", "--", "mod.txt"});
    const auto read = testWaitsFor([&] {
        return RefreshFileStatusCommand::read(*controller->document()->gitModule(), controller->document()->repositoryData(), base,
                                              {"mod.txt"}, false, nullptr);
    });
    const uint64_t stamp = RepositoryDocument::nextStatusStamp();
    repo.write("late.txt", "late\n");
    CommandSupport::refresh(CommandSupport::hostOf(controller),
                            Subdomain{Subdomain::repositoryStatus, Subdomain::changedFiles}, RefreshSelection::keep(),
                            false);
    ASSERT_TRUE(waitForJobs(controller));
    // The refresh above read everything after the job's read began: the job's answer is dropped.
    RefreshFileStatusCommand::deliver(controller->document(), read, {"mod.txt"}, base, stamp);
    EXPECT_TRUE(listFile(view, false, "late.txt"));
    EXPECT_TRUE(listFile(view, true, "mod.txt"));

    // A status read before the job's began but delivered after the job's snapshot: merged.
    const auto stale = testWaitsFor([&] {
        return RefreshFileStatusCommand::read(*controller->document()->gitModule(), controller->document()->repositoryData(), base,
                                              {"late.txt"}, false, nullptr);
    });
    controller->document()->setRepositoryStatus(stale.status);
    RefreshFileStatusCommand::deliver(controller->document(), read, {"mod.txt"}, base, RepositoryDocument::nextStatusStamp());
    EXPECT_TRUE(listFile(view, false, "late.txt"));
    EXPECT_TRUE(listFile(view, true, "mod.txt"));
    EXPECT_FALSE(listFile(view, false, "mod.txt"));
}

// Return on a changed file, then on a new one: each row moves to the staged list as soon as git
// has added the file: no status waits before (every status here is held until the rows have
// moved), and git's read of the paths afterwards agrees with the lists.
TEST_F(FileStagingStatusTest, ReturnMovesTheRowOnceGitAddedTheFileAndNoWholeStatusComesFirst)
{
    TestRepo repo;
    repo.commit("base", {{"a.txt", "one\n"}, {"b.txt", "one\n"}});
    repo.write("a.txt", "two\n");
    repo.write("b.txt", "two\n");
    repo.write("new.txt", "new\n");
    const TempDir marks;
    const std::string statusRuns = marks.path() + "/status-runs";
    const std::string held = marks.path() + "/held";
    const std::string released = marks.path() + "/released";
    const ChosenGit git("case \" $* \" in *\" status \"*) if [ -e '" + held + "' ]; then echo \"$*\" >> '" + statusRuns + "';"
                        " n=0; while [ ! -e '" + released + "' ] && [ $n -lt 2400 ]; do sleep 0.05; n=$((n+1)); done; fi;; esac\n");
    CommitController* view = activeCommitViewOf(repo);
    ASSERT_TRUE(view);
    writeFile(held, "");
    const auto release = qScopeGuard([&] { writeFile(released, ""); });

    for (const QString& path : {QStringLiteral("a.txt"), QStringLiteral("new.txt")}) {
        clickListRow(view, true, path);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        // Well before the held status would go on by itself.
        ASSERT_TRUE(waitFor([&] { return listFile(view, true, path) && !listFile(view, false, path); }, 20000))
            << path.toStdString();
        ASSERT_TRUE(waitFor([&] { return !view->stageJob(); }));
    }
    EXPECT_EQ(listFile(view, true, "a.txt")->changeType(), ChangedFile::ChangeType::modified);
    EXPECT_EQ(listFile(view, true, "new.txt")->changeType(), ChangedFile::ChangeType::added);
    writeFile(released, "");
    ASSERT_TRUE(waitForStaging(view));

    EXPECT_EQ(repo.git({"diff", "--cached", "--name-status"}), "M\ta.txt\nA\tnew.txt\n");
    std::vector<std::string> unstaged;
    for (const ChangedFile& file : listFiles(view, false))
        unstaged.push_back(file.path().toStdString());
    EXPECT_EQ(unstaged, std::vector<std::string>{"b.txt"});
    EXPECT_EQ(listFiles(view, true).size(), 2u);
    // Each path was read again after it moved.
    const std::string runs = fileBytes(statusRuns);
    EXPECT_NE(runs.find(" -- a.txt\n"), std::string::npos) << runs;
    EXPECT_NE(runs.find(" -- new.txt\n"), std::string::npos) << runs;
}

// Return on a file that still holds conflict markers says why nothing is staged; a merge's
// commit needs a message, as git does.
TEST_F(FileStagingStatusTest, AnUnresolvedConflictSaysWhyAndAMergeNeedsItsMessage)
{
    TestRepo conflicted;
    makeDivergedA(conflicted);
    conflicted.tryGit({"merge", "main"});
    CommitController* view = activeCommitViewOf(conflicted);
    ASSERT_TRUE(view);
    RepositoryController* controller = view->repositoryController();
    QWidget* unstaged = view->stageFileViewController()->unstagedFileListView()->fileListController().outlineView();
    QTest::keyClick(unstaged, Qt::Key_Return);
    ASSERT_TRUE(waitFor([&] { return errorSheetCount(controller) == 1; }));
    EXPECT_EQ(lastErrorText(controller), "'a.txt' still contains conflict markers. Resolve its conflicts before staging it.");
    EXPECT_FALSE(view->stageJob());
    EXPECT_EQ(conflicted.git({"diff", "--cached", "--name-status"}), "U\ta.txt\n");
    QPointer<ErrorWindowController> error = tabOf(controller)->findChildren<ErrorWindowController*>().last();
    QTest::keyClick(error->focusWidget() ? error->focusWidget() : error.data(), Qt::Key_Return);
    ASSERT_TRUE(waitFor([&] { return !error; }));

    conflicted.write("a.txt", "resolved\n");
    unstaged->activateWindow();
    unstaged->setFocus();
    QTest::keyClick(unstaged, Qt::Key_Return);
    ASSERT_TRUE(waitForStaging(view));
    EXPECT_EQ(conflicted.git({"diff", "--cached", "--name-status"}), "M\ta.txt\n");

    ASSERT_TRUE(waitFor([&] { return view->commitButton()->isEnabled(); }));
    QTest::keyClick(view->messageTextView(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(view->messageTextView(), Qt::Key_Delete);
    ASSERT_TRUE(view->messageTextView()->string().isEmpty());
    EXPECT_FALSE(view->commitButton()->isEnabled());
    QTest::keyClicks(view->messageTextView(), "Merge main");
    ASSERT_TRUE(view->commitButton()->isEnabled());
    QTest::mouseClick(view->commitButton(), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return conflicted.git({"log", "-1", "--format=%p"}).find(' ') != std::string::npos; }));
    EXPECT_EQ(conflicted.git({"log", "-1", "--format=%s"}), "Merge main\n");
}

// A deletion staged since the list was read (in a large tree by a quick second Return before the
// status arrived; here in a terminal) is not staged again: git's index decides, nothing fails,
// and the other file chosen is staged.
TEST_F(FileStagingStatusTest, ReturnOnADeletionStagedMeanwhileActsOnWhatGitHasNow)
{
    TestRepo repo;
    repo.commit("base", {{"a.txt", "a\n"}, {"b.txt", "b\n"}});
    repo.remove("a.txt");
    repo.write("b.txt", "changed\n");
    UserDefaults::standard().set(PreferenceKey::fileListLayout, std::optional<QString>("list"));
    CommitController* view = activeCommitViewOf(repo);
    ASSERT_TRUE(view);
    RepositoryController* controller = view->repositoryController();
    FileListViewController& list = view->stageFileViewController()->unstagedFileListView()->fileListController();
    QAbstractItemView* outline = list.outlineView();
    ASSERT_EQ(list.dataSource().rowCount(), 2);
    for (int row = 0; row < 2; ++row)
        QTest::mouseClick(outline->viewport(), Qt::LeftButton, row == 0 ? Qt::NoModifier : Qt::ShiftModifier,
                          outline->visualRect(list.dataSource().index(row, 0)).center());
    ASSERT_EQ(outline->selectionModel()->selectedRows().size(), 2);
    repo.git({"rm", "-q", "--cached", "a.txt"});

    QTest::keyClick(outline, Qt::Key_Return);
    ASSERT_TRUE(waitFor([&] { return listFile(view, true, "b.txt").has_value(); }));
    ASSERT_TRUE(waitForStaging(view));
    EXPECT_EQ(errorSheetCount(controller), 0) << lastErrorText(controller).toStdString();
    EXPECT_EQ(repo.git({"status", "--porcelain"}), "D  a.txt\nM  b.txt\n");
}

// Under the list's filter, Stage All stages the files it shows, as staging a folder it shows
// does, and the button says so; Unstage All likewise.
TEST_F(FileStagingStatusTest, StageAllUnderTheFilterStagesTheShownFilesAndSaysSo)
{
    TestRepo repo;
    repo.commit("base", {{"app.txt", "1\n"}, {"apple.txt", "1\n"}, {"readme.txt", "1\n"}});
    for (const char* file : {"app.txt", "apple.txt", "readme.txt"})
        repo.write(file, "2\n");
    CommitController* view = activeCommitViewOf(repo);
    ASSERT_TRUE(view);
    StageFileViewController* lists = view->stageFileViewController();
    QWidget* unstaged = lists->unstagedFileListView()->fileListController().outlineView();
    QTest::keyClick(unstaged, Qt::Key_F, Qt::ControlModifier);
    ASSERT_TRUE(lists->isFilterPanelOpen());
    QTest::keyClicks(QApplication::focusWidget(), "app");
    ASSERT_TRUE(waitFor([&] { return lists->toggleStageAllButton()->toolTip() == "Stage Shown Files"; }))
        << lists->toggleStageAllButton()->toolTip().toStdString();
    QTest::mouseClick(lists->toggleStageAllButton(), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return listFile(view, true, "apple.txt").has_value(); }));
    ASSERT_TRUE(waitForStaging(view));
    EXPECT_EQ(repo.git({"diff", "--cached", "--name-only"}), "app.txt\napple.txt\n");

    // The unstaged list shows nothing under the filter now; the button unstages what it shows.
    ASSERT_TRUE(waitFor([&] { return lists->toggleStageAllButton()->toolTip() == "Unstage Shown Files"; }));
    QTest::mouseClick(lists->toggleStageAllButton(), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return !listFile(view, true, "apple.txt").has_value(); }));
    ASSERT_TRUE(waitForStaging(view));
    EXPECT_EQ(repo.git({"diff", "--cached", "--name-only"}), "");
}

TEST(StageFilesJobNames, CountAndPlural)
{
    EXPECT_EQ(StageFilesJob::jobName(true, 1), "Stage 1 File");
    EXPECT_EQ(StageFilesJob::jobName(false, 2), "Unstage 2 Files");
    EXPECT_EQ(StageFilesJob::jobName(true, 0), "Stage 0 File");
}

// The combined list's first column keeps the width the user dragged it to, in both lists and in
// the lists of a tab opened later, as after a new launch: the width is in the settings.
TEST_F(StagingTest, CombinedListColumnWidthsAreKeptInTheSettings)
{
    UserDefaults::standard().set(PreferenceKey::fileListLayout, std::optional<QString>("combinedList"));
    TestRepo first, second;
    for (TestRepo* repo : {&first, &second}) {
        repo->commitFile("a.txt", "1\n", "first");
        repo->write("a.txt", "2\n");
    }
    first.write("b.txt", "new\n");
    first.git({"add", "b.txt"});
    CommitController* view = commitViewOf(openTab(first));
    ASSERT_TRUE(view);
    const auto outline = [](CommitController* of, bool staged) {
        StageFileViewController* lists = of->stageFileViewController();
        return (staged ? lists->stagedFileListView() : lists->unstagedFileListView())->fileListController().outlineView();
    };
    ASSERT_FALSE(outline(view, false)->isHeaderHidden());
    const int dragged = outline(view, false)->columnWidth(0) + 37;
    outline(view, false)->header()->resizeSection(0, dragged);
    EXPECT_TRUE(waitFor([&] { return outline(view, true)->columnWidth(0) == dragged; }));
    EXPECT_EQ(QSettings().value("FileListOutlineView_CombinedMode").toList().value(0).toInt(), dragged);

    CommitController* later = commitViewOf(openTab(second));
    ASSERT_TRUE(later);
    EXPECT_EQ(outline(later, false)->columnWidth(0), dragged);
    QSettings().remove("FileListOutlineView_CombinedMode");
}

// Shift held in the commit view turns Stage into Stage All and adds " and Push" to the commit
// button; Alt, the menu bar's key, does not. A Shift whose release another widget took must not
// leave the button staging every file: the next key or click says Shift is up.
TEST_F(StagingTest, ShiftFollowsTheKeysAndClicksOfTheCommitViewEvenWhenAnotherWidgetTookItsRelease)
{
    TestRepo repo;
    repo.commit("base", {{"a.txt", "one\n"}, {"b.txt", "one\n"}, {"c.txt", "one\n"}});
    for (const char* name : {"a.txt", "b.txt", "c.txt"})
        repo.write(name, "two\n");
    repo.git({"add", "c.txt"});
    CommitController* view = activeCommitViewOf(repo);
    ASSERT_TRUE(view);
    StageFileViewController* lists = view->stageFileViewController();
    QWidget* unstaged = lists->unstagedFileListView()->fileListController().outlineView();
    ASSERT_EQ(lists->unstagedFileListView()->fileListController().selectedItems().size(), 1u);

    QTest::keyPress(view->messageTextView(), Qt::Key_Alt);
    EXPECT_EQ(lists->stageButton()->text(), "Stage");
    QTest::keyRelease(view->messageTextView(), Qt::Key_Alt);
    QTest::keyPress(view->messageTextView(), Qt::Key_Shift);
    EXPECT_EQ(lists->stageButton()->text(), "Stage All");
    EXPECT_EQ(view->commitButton()->text(), "Commit 1 File and Push");
    QTest::keyRelease(view->messageTextView(), Qt::Key_Shift);
    EXPECT_EQ(view->commitButton()->text(), "Commit 1 File");

    QTest::keyPress(unstaged, Qt::Key_Shift);
    QMenuBar* menuBar = view->window()->findChild<QMenuBar*>();
    ASSERT_TRUE(menuBar);
    QTest::keyRelease(menuBar, Qt::Key_Shift);
    QTest::mouseClick(lists->stageButton(), Qt::LeftButton);
    EXPECT_TRUE(waitFor([&] { return repo.git({"diff", "--cached", "--name-only"}) == "a.txt\nc.txt\n"; }))
        << repo.git({"diff", "--cached", "--name-only"});
    EXPECT_EQ(repo.git({"diff", "--name-only"}), "b.txt\n");
}

} // namespace
} // namespace krel::test
