/*
 * Generates commit messages from the commit view's recent-messages menu and checks what ends up in
 * the message fields. A generator takes the staged changes, or the whole amended commit, and asks
 * a stub agent or a local HTTP server; its answer replaces the message, while a failure opens a
 * sheet and a cancel changes nothing. The tests read the server's recorded requests to see which
 * patch was sent. Changes must be staged and listed in the view before a generator can be chosen,
 * and the key must be saved before the hosted one is used.
 */
#include "AI/AiFeature.h"
#include "ui/AI/AiTestSupport.h"

#include "AI/AiPrompts.h"
#include "CommitView/CommitController.h"
#include "CommitView/Message/CommitDescriptionTextView.h"
#include "CommitView/Message/CommitHeaderTextView.h"
#include "CommitView/RecentMessagesMenu.h"
#include "ui/CommitView/Staging/StagingTestSupport.h"
#include "ui/GivenServices.h"

#include "Jobs/JobQueue.h"
#include "Sheets/ErrorWindowController.h"
#include "Toolbar/RepositoryStatusView.h"
#include "Toolbar/ToolbarManager.h"
#include "Window/MainWindow.h"

#include <QCheckBox>
#include <QMenu>
#include <QToolButton>

namespace krel::test {
namespace {

class AiCommitMessageTest : public StagingTest {
protected:
    void SetUp() override
    {
        StagingTest::SetUp();
        // Done before a tab is opened, as the tests open theirs only after SetUp and expect the
        // generators in its commit view.
        giveTabsCommitView(commitMessageGenerators());
        OpenAiService::setApiRoot(server.url());
    }
    void TearDown() override
    {
        // The key and the service address are set through static calls, so they are reset here and
        // not left for the next test.
        OpenAiService::logOut();
        OpenAiService::setApiRoot(QUrl(QStringLiteral("https://api.openai.com")));
        StagingTest::TearDown();
    }
    // Looks for the exact title at the top level only. Null means the item is not offered at all,
    // which is different from an item that is there but disabled.
    static QAction* item(const QMenu& menu, const QString& title)
    {
        for (QAction* action : menu.actions())
            if (action->text() == title)
                return action;
        return nullptr;
    }
    // Clicks the recent-messages button and `title` in the menu it opens.
    static void chooseInMessageMenu(CommitController* view, const QString& title)
    {
        // An ASSERT in a helper leaves only the helper, so callers wrap this in
        // ASSERT_NO_FATAL_FAILURE to stop as well.
        QTest::mouseClick(view->recentMessagesButton(), Qt::LeftButton);
        QMenu* menu = view->recentMessagesMenu();
        ASSERT_TRUE(waitFor([&] { return menu->isVisible(); }));
        QAction* chosen = item(*menu, title);
        ASSERT_TRUE(chosen && chosen->isEnabled());
        // Clicks the middle of the item's row and so goes through the menu's own mouse handling.
        // The menu has to be visible by then for the row to have its place.
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(chosen).center());
    }

    // Logs in to the hosted service and opens `repo` in a tab whose commit view lists the staged
    // files, its window active; null when it does not come.
    RepositoryController* openLoggedIn(TestRepo& repo)
    {
        if (!OpenAiService::saveKey(Secret("sk-commit")))
            return nullptr;
        // The preference is what makes the menu offer the hosted generator; a test that calls this
        // switches it off again as its last step.
        UserDefaults::standard().set(PreferenceKey::openAiLoggedIn, true);
        RepositoryController* controller = openTab(repo);
        CommitController* view = commitViewOf(controller);
        // The repository needs a staged change before this call. Without one the list stays empty,
        // the wait runs out and the result is null.
        if (!view || !waitFor([&] { return !listFiles(view, true).empty(); }))
            return nullptr;
        view->window()->activateWindow();
        // Typing and shortcuts go to the active window, so the tab is handed out only once it is
        // that.
        return QTest::qWaitForWindowActive(view->window()) ? controller : nullptr;
    }

    QApplication& application_ = windowTestApplication();
    // A subject, a blank line and a body, so both message fields get text. A test that needs
    // another reply sets its own handler.
    RecordingServer server{[](const RecordedRequest&) { return aiAnswer("fix: hosted\n\nWhy it changed"); }};
};

TEST_F(AiCommitMessageTest, GeneratorsFillTheMessageFromTheStagedChanges)
{
    TestRepo repo;
    // Three contents tell the two patches apart: the parent of HEAD has 1, HEAD has 2 and the
    // index has 3. A plain commit would send -2 +3, an amended one -1 +3.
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
    // Only the beginning is compared, as the script's answer ends in a line break.
    EXPECT_TRUE(waitFor([&] { return view->commitMessage().startsWith("feat: from claude"); }));

    view->setAmend(true);
    // Items reflect the view at the moment they are built, so the menu is built again after amend
    // is switched on.
    RecentMessagesMenu::build(*view, &menu, {}, false);
    QAction* hosted = item(menu, "Generate commit message with OpenAI");
    ASSERT_TRUE(hosted && hosted->isEnabled());
    hosted->trigger();
    ASSERT_TRUE(waitFor([&] { return view->commitMessage() == "fix: hosted\n\nWhy it changed"; }));
    // Amending: the patch reaches back to the parent of HEAD.
    const QString prompt = aiPromptOf(server.requests().last());
    EXPECT_TRUE(prompt.contains("-1\n+3")) << prompt.toStdString();
    // The prompt for an empty patch, less its last four characters, leaves the wording that comes
    // ahead of the patch.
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
    // With nothing staged the agent's item is there but disabled. The hosted one is missing
    // altogether, because nobody is logged in.
    EXPECT_FALSE(claude->isEnabled());
    EXPECT_FALSE(item(menu, "Generate commit message with OpenAI"));

    repo.write("a.txt", "2\n");
    repo.git({"add", "a.txt"});
    // The file was staged by git outside the application, so the view is told to read the
    // repository again.
    controller->refreshAll();
    ASSERT_TRUE(waitFor([&] { return !listFiles(view, true).empty(); }));
    view->setCommitMessage("Typed");
    RecentMessagesMenu::build(*view, &menu, {}, false);
    claude = item(menu, "Generate commit message with Claude");
    ASSERT_TRUE(claude && claude->isEnabled());
    claude->trigger();
    // The sheet shows that the run has failed; only then does comparing the message mean anything.
    ASSERT_TRUE(waitFor([&] { return tabOf(controller)->visibleSheet() != nullptr; }));
    EXPECT_EQ(view->commitMessage(), "Typed");
}


// Cancelled from the toolbar while the service holds the request: the request ends at once, well
// before its time-out, and the job ends cancelled without an error or the message changing.
TEST_F(AiCommitMessageTest, ACancelledGenerationLeavesTheMessageAlone)
{
    TestRepo repo;
    repo.commitFile("a.txt", "1\n", "First");
    repo.write("a.txt", "2\n");
    repo.git({"add", "a.txt"});
    // The server holds its reply for ten minutes and the request may take one, so a quick end can
    // only be the cancel's doing.
    RestServiceConnection::setTransferTimeout(std::chrono::milliseconds(60000));
    server.setHandler([](const RecordedRequest&) {
        CannedReply never = aiAnswer("fix: too late");
        never.delayMs = 600000;
        return never;
    });
    RepositoryController* controller = openLoggedIn(repo);
    ASSERT_TRUE(controller);
    CommitController* view = commitViewOf(controller);
    view->messageTextView()->setFocus();
    QTest::keyClicks(view->messageTextView(), "Typed");
    ASSERT_EQ(view->commitMessage(), "Typed");

    ASSERT_NO_FATAL_FAILURE(chooseInMessageMenu(view, "Generate commit message with OpenAI"));
    // The request has to be at the server before the cancel, or the test would not cover a request
    // in progress.
    ASSERT_TRUE(waitFor([&] { return server.requests().size() == 1; }));
    KrelWindowController* tab = tabOf(controller);
    // Looked up by its title while it runs, so this comes before the cancel. The shared pointer
    // keeps the job readable after it has finished.
    const std::shared_ptr<Job> job = tab->jobQueue()->runningJob("Generate commit message");
    ASSERT_TRUE(job);
    RepositoryStatusView* status = tab->mainWindow()->toolbarManager()->statusView();
    ASSERT_TRUE(waitFor([&] { return status->cancelJobButton()->isVisible(); }));
    QTest::mouseClick(status->cancelJobButton(), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return job->status() == Job::Status::finished; })) << "still waiting for the service";
    // Runs what the end of the job may have queued, so a late message or error sheet would show in
    // the checks below.
    QCoreApplication::processEvents();
    EXPECT_EQ(job->monitor()->state(), JobMonitorState::canceled);
    EXPECT_EQ(view->commitMessage(), "Typed");
    EXPECT_FALSE(tab->visibleSheet());
    UserDefaults::standard().set(PreferenceKey::openAiLoggedIn, false);
}

// The generated message replaces the typed one as an edit would: Undo in each field brings back
// what the user had typed there. A failed request first leaves the typed message as it was.
TEST_F(AiCommitMessageTest, UndoBringsBackTheTypedMessageAndAFailureKeepsIt)
{
    TestRepo repo;
    repo.commitFile("a.txt", "1\n", "First");
    repo.write("a.txt", "2\n");
    repo.git({"add", "a.txt"});
    RepositoryController* controller = openLoggedIn(repo);
    ASSERT_TRUE(controller);
    CommitController* view = commitViewOf(controller);
    view->messageTextView()->setFocus();
    QTest::keyClicks(view->messageTextView(), "Typed subject");
    view->messageDescriptionTextView()->setFocus();
    QTest::keyClicks(view->messageDescriptionTextView(), "Typed body");
    ASSERT_EQ(view->commitMessage(), "Typed subject\n\nTyped body");

    KrelWindowController* tab = tabOf(controller);
    server.setHandler([](const RecordedRequest&) {
        return CannedReply::json(R"({"error":{"message":"The server had an error"}})", 500);
    });
    ASSERT_NO_FATAL_FAILURE(chooseInMessageMenu(view, "Generate commit message with OpenAI"));
    // Turns null by itself if the sheet is deleted.
    QPointer<ErrorWindowController> sheet;
    // The assignment is intended: the cast gives null for no sheet or one of another type, and the
    // wait goes on until the error sheet is there.
    ASSERT_TRUE(waitFor([&] { return (sheet = qobject_cast<ErrorWindowController*>(tab->visibleSheet())); }));
    EXPECT_TRUE(sheet->errorTextView()->toPlainText().contains("OpenAI error: The server had an error"));
    EXPECT_EQ(view->commitMessage(), "Typed subject\n\nTyped body");
    sheet->close();
    // The second attempt starts only when the first one's sheet has gone, so that the sheet cannot
    // get in the way of the click on the button.
    ASSERT_TRUE(waitFor([&] { return !tab->visibleSheet(); }));

    server.setHandler([](const RecordedRequest&) { return aiAnswer("fix: hosted\n\nWhy it changed"); });
    ASSERT_NO_FATAL_FAILURE(chooseInMessageMenu(view, "Generate commit message with OpenAI"));
    ASSERT_TRUE(waitFor([&] { return view->commitMessage() == "fix: hosted\n\nWhy it changed"; }));
    view->messageTextView()->setFocus();
    // Subject and body are separate editors, each with its own undo history. One Undo in each must
    // be enough, so the replacement has to be a single step there: "fix: hosted" goes straight
    // back to "Typed subject".
    QTest::keyClick(view->messageTextView(), Qt::Key_Z, Qt::ControlModifier);
    view->messageDescriptionTextView()->setFocus();
    QTest::keyClick(view->messageDescriptionTextView(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(view->commitMessage().toStdString(), "Typed subject\n\nTyped body");
    UserDefaults::standard().set(PreferenceKey::openAiLoggedIn, false);
}

// Amending the first commit, which has no parent to compare with: the request carries the
// commit's whole content, as `git show` has it, instead of ending in git's unknown-revision error.
TEST_F(AiCommitMessageTest, AmendingTheFirstCommitSendsItsWholeContent)
{
    TestRepo repo;
    repo.commitFile("a.txt", "first line\n", "First");
    repo.write("a.txt", "first line\nsecond line\n");
    repo.git({"add", "a.txt"});
    RepositoryController* controller = openLoggedIn(repo);
    ASSERT_TRUE(controller);
    CommitController* view = commitViewOf(controller);
    QTest::mouseClick(view->amendCheckBox(), Qt::LeftButton);
    // Amend brings in the message of HEAD, so "First" shows that the switch has taken effect.
    ASSERT_TRUE(waitFor([&] { return view->amendCheckBox()->isChecked() && view->commitMessage() == "First"; }));
    ASSERT_TRUE(waitForStaging(view));
    // Amend lists the commit's changes afresh; the generators are offered once they are in.
    ASSERT_TRUE(waitFor([&] { return !listFiles(view, true).empty(); }));

    ASSERT_NO_FATAL_FAILURE(chooseInMessageMenu(view, "Generate commit message with OpenAI"));
    ASSERT_TRUE(waitFor([&] { return view->commitMessage() == "fix: hosted\n\nWhy it changed"; }));
    EXPECT_FALSE(tabOf(controller)->visibleSheet());
    // Exactly one request: the missing parent must not lead to a second attempt at the service.
    ASSERT_EQ(server.requests().size(), 1);
    const QString prompt = aiPromptOf(server.requests().first());
    EXPECT_TRUE(prompt.contains("new file mode 100644")) << prompt.toStdString();
    // Both lines count as added: the first comes from the commit, the second from the index.
    // Compared with HEAD alone, only the second would be.
    EXPECT_TRUE(prompt.contains("+first line\n+second line\n")) << prompt.toStdString();
    UserDefaults::standard().set(PreferenceKey::openAiLoggedIn, false);
}

} // namespace
} // namespace krel::test
