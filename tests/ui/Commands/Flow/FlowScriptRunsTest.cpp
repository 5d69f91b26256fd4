// git-flow's scripts start hundreds of processes a run: Initialize, Start and Finish, chosen in
// the window, run each of them at most once, and leave what `git flow` itself would leave.

#include "ui/Commands/CommandsTestSupport.h"

#include "Commands/Flow/GitFlowFinishController.h"
#include "Commands/Flow/GitFlowStartController.h"
#include "Commands/Flow/GitflowInitController.h"
#include "Toolbar/ToolbarManager.h"
#include "Widgets/Menus/DropdownButton.h"
#include "support/StubPrograms.h"
#include "ui/PopupMenus.h"
#include "ui/TypedText.h"

#include <QMenuBar>
#include <QPushButton>

#include <algorithm>

namespace krel::test {
namespace {

// git-flow's scripts start many processes: slow on a loaded machine.
constexpr int gitFlowTimeoutMs = 90000;

class FlowScriptRunsTest : public CommandsTest {
protected:
    void SetUp() override
    {
        CommandsTest::SetUp();
        // Looked up before the stand-in that logs each run joins the folder first on PATH.
        const auto found = splitLines(runProgram({"sh", "-c", "command -v git-flow"}, "/").out);
        realGitFlow_ = found.empty() ? std::string() : found.front();
        if (realGitFlow_.empty())
            GTEST_SKIP() << "git-flow is not installed";
        programs_.add("git-flow", "printf '%s\\n' \"$*\" >> '" + programs_.file("runs") + "'\nexec '" + realGitFlow_ +
                                      "' \"$@\"\n");
    }

    // Each git-flow run of the application so far, as its arguments.
    std::vector<std::string> scriptRuns() const { return splitLines(fileBytes(programs_.file("runs"))); }

    // What git-flow's own `init -d` leaves in a repository made as `repo` was.
    void initAsGitFlowDoes(TestRepo& oracle) const
    {
        ASSERT_EQ(runProgram({realGitFlow_, "init", "-d"}, oracle.path()).exitCode, 0);
    }

    // The repository's git-flow settings, its own folder written as "<repo>".
    static std::vector<std::string> gitFlowSettings(TestRepo& repo)
    {
        std::vector<std::string> settings = repo.lines({"config", "--local", "--get-regexp", "^gitflow\\."});
        for (std::string& line : settings)
            if (const auto at = line.find(repo.path()); at != std::string::npos)
                line.replace(at, repo.path().size(), "<repo>");
        std::sort(settings.begin(), settings.end());
        return settings;
    }

    static QMenu* gitFlowMenu(RepositoryController* controller)
    {
        return tabOf(controller)->mainWindow()->menuBar()->findChild<QMenu*>(QStringLiteral("gitFlowMenu"));
    }

    // Chooses Initialize in the Git Flow menu and submits the sheet as it proposes.
    static void initializeFromTheMenu(RepositoryController* controller)
    {
        ASSERT_NO_FATAL_FAILURE(clickMenuItem(gitFlowMenu(controller), QStringLiteral("Initialize Git Flow…")));
        auto* sheet = shownSheet<GitflowInitController>(controller);
        ASSERT_TRUE(sheet);
        QPointer<GitflowInitController> open(sheet);
        QTest::mouseClick(sheet->submitButton, Qt::LeftButton);
        ASSERT_TRUE(waitFor([&] { return open.isNull(); }, gitFlowTimeoutMs));
        ASSERT_TRUE(waitForJobs(controller));
    }
    static void expectNoError(RepositoryController* controller)
    {
        EXPECT_EQ(errorSheetCount(controller), 0) << lastErrorText(controller).toStdString();
    }

    static std::string currentBranch(TestRepo& repo)
    {
        return repo.lines({"rev-parse", "--abbrev-ref", "HEAD"}).front();
    }

    ProgramsOnPath programs_;
    std::string realGitFlow_;
};

TEST_F(FlowScriptRunsTest, InitializeWritesGitFlowsSettingsWithoutItsScriptThenStartAndFinishRunItOnce)
{
    TestRepo repo;
    repo.commitFile("a.txt", "a\n", "base");
    TestRepo oracle;
    oracle.commitFile("a.txt", "a\n", "base");
    initAsGitFlowDoes(oracle);
    RepositoryController* controller = openTab(repo);
    ASSERT_TRUE(controller);

    ASSERT_NO_FATAL_FAILURE(initializeFromTheMenu(controller));
    expectNoError(controller);
    // Written as git-flow writes them, the settings leave its init nothing to do.
    EXPECT_EQ(scriptRuns(), std::vector<std::string>{});
    EXPECT_EQ(gitFlowSettings(repo), gitFlowSettings(oracle));
    EXPECT_EQ(repo.revParse("develop"), repo.revParse("main"));
    EXPECT_EQ(runProgram({realGitFlow_, "init", "-d"}, repo.path()).err,
              "Already initialized for gitflow.\nTo force reinitialization, use: git flow init -f\n");

    ASSERT_NO_FATAL_FAILURE(clickMenuItem(gitFlowMenu(controller), QStringLiteral("Start Feature…")));
    auto* start = shownSheet<GitFlowStartController>(controller);
    ASSERT_TRUE(start);
    ASSERT_TRUE(waitFor([start] { return start->startPointPopUpButton->count() > 0; }));
    typeText(start->nameTextField, "login");
    ASSERT_TRUE(waitFor([start] { return start->submitButton->isEnabled(); }));
    QTest::mouseClick(start->submitButton, Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return currentBranch(repo) == "feature/login"; }, gitFlowTimeoutMs));
    ASSERT_TRUE(waitForJobs(controller));
    EXPECT_EQ(scriptRuns(), std::vector<std::string>{"feature start login develop"});

    const std::string work = repo.commitFile("login.txt", "form\n", "login form");
    controller->refreshAll();
    ASSERT_TRUE(waitForRefresh(controller));
    ToolbarManager* toolbar = tabOf(controller)->mainWindow()->toolbarManager();
    ASSERT_NO_FATAL_FAILURE(clickMenuItem(toolbar->branchDropdownButton()->menu(), QStringLiteral("Finish 'feature/login'…")));
    auto* finish = shownSheet<GitFlowFinishController>(controller);
    ASSERT_TRUE(finish);
    ASSERT_TRUE(waitFor([finish] { return finish->submitButton->isEnabled(); }));
    QPointer<GitFlowFinishController> open(finish);
    QTest::mouseClick(finish->submitButton, Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return open.isNull(); }, gitFlowTimeoutMs));
    ASSERT_TRUE(waitForJobs(controller));
    expectNoError(controller);
    EXPECT_EQ(scriptRuns(), (std::vector<std::string>{"feature start login develop", "feature finish login"}));
    EXPECT_EQ(currentBranch(repo), "develop");
    EXPECT_EQ(repo.revParse("develop"), work);
    EXPECT_EQ(repo.tryGit({"rev-parse", "--verify", "-q", "refs/heads/feature/login"}).exitCode, 1);
}

// With no commit yet neither branch can be made beforehand: git-flow's init makes the first
// commit and both branches, as it does alone.
TEST_F(FlowScriptRunsTest, InitializeWithoutACommitRunsGitFlowsInitOnce)
{
    const TempDir folder;
    for (const char* name : {"empty", "oracle"})
        ASSERT_EQ(runProgram({"git", "init", "-q", "-b", "main", name}, folder.path()).exitCode, 0);
    TestRepo repo = TestRepo::at(folder.file("empty"));
    TestRepo oracle = TestRepo::at(folder.file("oracle"));
    initAsGitFlowDoes(oracle);
    RepositoryController* controller = openTab(repo);
    ASSERT_TRUE(controller);

    ASSERT_NO_FATAL_FAILURE(initializeFromTheMenu(controller));
    expectNoError(controller);
    EXPECT_EQ(scriptRuns(), std::vector<std::string>{"init -d"});
    EXPECT_EQ(gitFlowSettings(repo), gitFlowSettings(oracle));
    EXPECT_EQ(currentBranch(repo), currentBranch(oracle));
    EXPECT_EQ(repo.lines({"for-each-ref", "--format=%(refname) %(subject)"}),
              oracle.lines({"for-each-ref", "--format=%(refname) %(subject)"}));
}

// git-flow's init refuses, set up or not, where git may take the author from its configuration
// alone and finds no email there: its refusal is shown and no setting stays.
TEST_F(FlowScriptRunsTest, InitializeLeavesGitFlowsIdentityCheckToIt)
{
    TestRepo repo;
    repo.commitFile("a.txt", "a\n", "base");
    repo.git({"config", "user.useConfigOnly", "true"});
    repo.git({"config", "user.email", ""});
    RepositoryController* controller = openTab(repo);
    ASSERT_TRUE(controller);

    ASSERT_NO_FATAL_FAILURE(initializeFromTheMenu(controller));
    EXPECT_EQ(scriptRuns(), std::vector<std::string>{"init -d"});
    ASSERT_TRUE(waitFor([&] { return errorSheetCount(controller) == 1; }));
    EXPECT_TRUE(lastErrorText(controller).contains("Configuration useconfigonly is set but no name and/or email was set"))
        << lastErrorText(controller).toStdString();
    EXPECT_EQ(repo.tryGit({"config", "--get-regexp", "^gitflow\\."}).out, "");
}

} // namespace
} // namespace krel::test
