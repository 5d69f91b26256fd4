#include "AI/AiFeature.h"
#include "ui/AI/AiTestSupport.h"

#include "AI/AiPrompts.h"
#include "CommitView/CommitController.h"
#include "CommitView/RecentMessagesMenu.h"
#include "ui/CommitView/Staging/StagingTestSupport.h"

#include "Jobs/JobQueue.h"
#include "Toolbar/RepositoryStatusView.h"
#include "Toolbar/ToolbarManager.h"
#include "Window/MainWindow.h"

#include <QCheckBox>
#include <QDeadlineTimer>
#include <QMenu>
#include <QThread>
#include <QToolButton>

#include <atomic>

namespace krel::test {
namespace {

class AiCommitMessageTest : public StagingTest {
protected:
    void SetUp() override
    {
        StagingTest::SetUp();
        installAiFeature();
        OpenAiService::setApiRoot(server.url());
    }
    void TearDown() override
    {
        OpenAiService::logOut();
        OpenAiService::setApiRoot(QUrl(QStringLiteral("https://api.openai.com")));
        StagingTest::TearDown();
    }
    static QAction* item(const QMenu& menu, const QString& title)
    {
        for (QAction* action : menu.actions())
            if (action->text() == title)
                return action;
        return nullptr;
    }

    QApplication& application_ = windowTestApplication();
    RecordingServer server{[](const RecordedRequest&) { return aiAnswer("fix: hosted\n\nWhy it changed"); }};
};

TEST_F(AiCommitMessageTest, GeneratorsFillTheMessageFromTheStagedChanges)
{
    TestRepo repo;
    repo.commitFile("a.txt", "1\n", "First");
    repo.commitFile("a.txt", "2\n", "Second");
    repo.write("a.txt", "3\n");
    repo.git({"add", "a.txt"});
    StubClaude tool(StubClaude::homeToolPath(), "printf 'feat: from claude\\n'\n");
    ASSERT_TRUE(OpenAiService::saveKey(Secret("sk-commit")));
    UserDefaults::standard().set(PreferenceKey::openAiLoggedIn, true);
    CommitController* view = commitViewOf(openTab(repo));
    ASSERT_TRUE(view);
    ASSERT_TRUE(waitFor([&] { return !listFiles(view, true).empty(); }));

    QMenu menu;
    RecentMessagesMenu::build(*view, &menu, {}, false);
    QAction* claude = item(menu, "Generate commit message with Claude");
    ASSERT_TRUE(claude && claude->isEnabled());
    claude->trigger();
    EXPECT_TRUE(waitFor([&] { return view->commitMessage().startsWith("feat: from claude"); }));

    view->setAmend(true);
    RecentMessagesMenu::build(*view, &menu, {}, false);
    QAction* hosted = item(menu, "Generate commit message with OpenAI");
    ASSERT_TRUE(hosted && hosted->isEnabled());
    hosted->trigger();
    ASSERT_TRUE(waitFor([&] { return view->commitMessage() == "fix: hosted\n\nWhy it changed"; }));
    // Amending: the patch reaches back to the parent of HEAD.
    const QString prompt = aiPromptOf(server.requests().last());
    EXPECT_TRUE(prompt.contains("-1\n+3")) << prompt.toStdString();
    EXPECT_TRUE(prompt.startsWith(AiPrompts::hostedCommitMessage(QString()).chopped(4)));
    UserDefaults::standard().set(PreferenceKey::openAiLoggedIn, false);
}

TEST_F(AiCommitMessageTest, NothingStagedDisablesTheGeneratorsAndAFailureKeepsTheMessage)
{
    TestRepo repo;
    repo.commitFile("a.txt", "1\n", "First");
    StubClaude tool(StubClaude::homeToolPath(), "echo 'not logged in' >&2\nexit 1\n");
    RepositoryController* controller = openTab(repo);
    CommitController* view = commitViewOf(controller);
    ASSERT_TRUE(view);
    QMenu menu;
    RecentMessagesMenu::build(*view, &menu, {}, false);
    QAction* claude = item(menu, "Generate commit message with Claude");
    ASSERT_TRUE(claude);
    EXPECT_FALSE(claude->isEnabled());
    EXPECT_FALSE(item(menu, "Generate commit message with OpenAI"));

    repo.write("a.txt", "2\n");
    repo.git({"add", "a.txt"});
    controller->refreshAll();
    ASSERT_TRUE(waitFor([&] { return !listFiles(view, true).empty(); }));
    view->setCommitMessage("Typed");
    RecentMessagesMenu::build(*view, &menu, {}, false);
    claude = item(menu, "Generate commit message with Claude");
    ASSERT_TRUE(claude && claude->isEnabled());
    claude->trigger();
    ASSERT_TRUE(waitFor([&] { return tabOf(controller)->visibleSheet() != nullptr; }));
    EXPECT_EQ(view->commitMessage(), "Typed");
}


// Cancelled from the toolbar while the service still thinks: its late answer is not used.
TEST_F(AiCommitMessageTest, ACancelledGenerationLeavesTheMessageAlone)
{
    TestRepo repo;
    repo.commitFile("a.txt", "1\n", "First");
    repo.write("a.txt", "2\n");
    repo.git({"add", "a.txt"});
    ASSERT_TRUE(OpenAiService::saveKey(Secret("sk-commit")));
    UserDefaults::standard().set(PreferenceKey::openAiLoggedIn, true);
    // The service answers only once the job was cancelled.
    auto cancelled = std::make_shared<std::atomic_bool>(false);
    server.setHandler([cancelled](const RecordedRequest&) {
        for (QDeadlineTimer deadline(30000); !*cancelled && !deadline.hasExpired();)
            QThread::msleep(10);
        return aiAnswer("fix: too late");
    });
    RepositoryController* controller = openTab(repo);
    CommitController* view = commitViewOf(controller);
    ASSERT_TRUE(view);
    ASSERT_TRUE(waitFor([&] { return !listFiles(view, true).empty(); }));

    QTest::mouseClick(view->recentMessagesButton(), Qt::LeftButton);
    QMenu* menu = view->recentMessagesMenu();
    ASSERT_TRUE(waitFor([&] { return menu->isVisible(); }));
    QAction* hosted = item(*menu, "Generate commit message with OpenAI");
    ASSERT_TRUE(hosted);
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(hosted).center());
    KrelWindowController* tab = tabOf(controller);
    std::shared_ptr<Job> job;
    ASSERT_TRUE(waitFor([&] {
        job = tab->jobQueue()->runningJob("Generate commit message");
        return job != nullptr;
    }));
    RepositoryStatusView* status = tab->mainWindow()->toolbarManager()->statusView();
    ASSERT_TRUE(waitFor([&] { return status->cancelJobButton()->isVisible(); }));
    QTest::mouseClick(status->cancelJobButton(), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return job->monitor()->isCanceled(); }));
    *cancelled = true;
    ASSERT_TRUE(waitFor([&] { return job->status() == Job::Status::finished; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(view->commitMessage(), "");
    EXPECT_FALSE(tab->visibleSheet());
    EXPECT_EQ(job->monitor()->state(), JobMonitorState::canceled) << "the late answer reads as cancelled, not done";
    UserDefaults::standard().set(PreferenceKey::openAiLoggedIn, false);
}

} // namespace
} // namespace krel::test
