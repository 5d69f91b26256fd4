/*
 * Opens the code review window for one commit range and checks what it shows, posts and keeps. The
 * answer comes either from a local HTTP server standing in for the hosted service or from a stub
 * script standing in for the agent, and both paths end in the window's `finished` signal, with a
 * page or an error view. A desktop notification follows, which a fake notification server records.
 * The repository is built once for the suite, while tab, servers and notifications are new for
 * each test. The key or the stub must be in place before the review is opened.
 */
#include "ui/AI/AiTestSupport.h"

#include "AI/AiCodeReviewController.h"
#include "AI/AiPrompts.h"
#include "AI/ReviewBrowser.h"
#include "AI/ShowAiCodeReview.h"
#include "Accounts/Notifications/RemoteServiceNotificationManager.h"
#include "Git/Diff/RevisionDiffTarget.h"
#include "Jobs/Job.h"
#include "Jobs/JobQueue.h"
#include "RevisionDetails/RevisionDetailsController.h"
#include "Toolbar/RepositoryStatusView.h"
#include "Toolbar/ToolbarManager.h"
#include "Window/MainWindow.h"
#include "Widgets/Views/FallbackView.h"
#include "ui/Accounts/FakeNotificationServer.h"
#include "ui/RepositoryTab/TabTestSupport.h"

#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QSettings>
#include <QSignalSpy>
#include <QTextBlock>
#include <QToolButton>

namespace krel::test {
namespace {

// a.txt changed, old.txt renamed, a generated Xcode file changed: the range A..C.
struct AiReviewRepo {
    TestRepo repo;
    std::string a, b, c;
    AiReviewRepo()
    {
        std::string lines;
        // Thirty lines are more than the ten lines of context the review asks for, so the hunk
        // carries only part of the file: one line added at the top gives 10 old and 11 new lines.
        for (int i = 1; i <= 30; ++i)
            lines += "line " + std::to_string(i) + "\n";
        // old.txt is later moved without an edit, so git can pair both names as a rename. Main.xib
        // is there to be changed and then left out of the diff.
        a = repo.commit("Base", {{"a.txt", lines}, {"old.txt", "kept\nas\nit\nis\n"}, {"Main.xib", "<xib/>\n"}});
        b = repo.commit("Change a", {{"a.txt", "changed\n" + lines}});
        // `git mv` only stages the rename; the next commit records it.
        repo.git({"mv", "old.txt", "new.txt"});
        c = repo.commit("Rename", {{"Main.xib", "<xib changed/>\n"}, {"b.md", "# B\n"}});
    }
};

// The tests share one repository because they only read its history. Everything a test changes,
// such as the window, the key or the server's handler, belongs to that test and is set up or reset
// around it.
class AiCodeReviewWindowTest : public TabTest {
protected:
    static void SetUpTestSuite() { fixture_ = std::make_unique<AiReviewRepo>(); }
    static void TearDownTestSuite() { fixture_.reset(); }
    void SetUp() override
    {
        TabTest::SetUp();
        // Five seconds let a stalled request fail soon, instead of after the minute that TearDown
        // restores.
        RestServiceConnection::setTransferTimeout(std::chrono::milliseconds(5000));
        OpenAiService::setApiRoot(server.url());
        controller = openTab(fixture_->repo);
        ASSERT_TRUE(controller);
    }
    void TearDown() override
    {
        // Key, service address and time-out are set through static calls and would outlast the
        // test, so they are reset here, before the base class takes its own setup down.
        OpenAiService::logOut();
        OpenAiService::setApiRoot(QUrl(QStringLiteral("https://api.openai.com")));
        RestServiceConnection::setTransferTimeout(std::chrono::milliseconds(60000));
        TabTest::TearDown();
    }

    AiCodeReviewTarget range() const
    {
        return AiCodeReviewTarget::range(*Sha::fromString(QString::fromStdString(fixture_->a)),
                                         *Sha::fromString(QString::fromStdString(fixture_->c)));
    }
    QString rangeText() const
    {
        // Seven characters of each hash, as in "1111111..2222222", which is how titles and
        // notifications name the range.
        return QString::fromStdString(fixture_->a.substr(0, 7) + ".." + fixture_->c.substr(0, 7));
    }
    // Opens the review and waits until it shows its outcome.
    AiCodeReviewController* review(std::optional<AiAgent> agent)
    {
        AiCodeReviewController* window = ShowAiCodeReview::execute(controller, range(), agent);
        if (!window)
            return nullptr;
        // The spy is attached after the window has been opened, so it sees only a signal sent in a
        // later turn of the event loop.
        QSignalSpy finished(window, &AiCodeReviewController::finished);
        // A time-out is recorded as a failure, but the window is still returned, so the caller's
        // own checks can show what state it was in.
        EXPECT_TRUE(waitFor([&] { return !finished.isEmpty(); }, 20000));
        return window;
    }
    bool notified(const QString& summary, qsizetype count)
    {
        // `count` is the total since the test began, not the number of new ones. The count is
        // checked first, so `last()` is not reached while the list is still shorter than expected.
        return waitFor([&] { return notifications.shown().size() == count; }) &&
               notifications.shown().last().summary == summary &&
               notifications.shown().last().body == QFileInfo(QString::fromStdString(fixture_->repo.path())).fileName() +
                                                         ": " + rangeText();
    }

    static std::unique_ptr<AiReviewRepo> fixture_;
    // Declared ahead of the two servers because members are initialised in this order, and the
    // application should be there first.
    QApplication& application_ = windowTestApplication();
    FakeNotificationServer notifications;
    // One answer holds a heading, a code block, a raw script tag and three kinds of link, so a
    // single rendering shows what becomes of each.
    RecordingServer server{[](const RecordedRequest&) {
        return aiAnswer("# Findings\n\n```cpp\nint x = 1;\n```\n\n<script>alert(1)</script>\n\n"
                        "[run](javascript:alert(1)) [local](file:///etc/passwd) [docs](https://example.com/)");
    }};
    RepositoryController* controller = nullptr;
};

std::unique_ptr<AiReviewRepo> AiCodeReviewWindowTest::fixture_;

QStringList reviewAnchorsOf(const QTextDocument& document)
{
    // Goes through the text fragments of each block. A link whose text is split into several
    // fragments is listed once for each of them.
    QStringList anchors;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it)
            // An unsafe link keeps its text but loses its address.
            if (it.fragment().charFormat().isAnchor() && !it.fragment().charFormat().anchorHref().isEmpty())
                anchors << it.fragment().charFormat().anchorHref();
    return anchors;
}

TEST_F(AiCodeReviewWindowTest, HostedReviewSendsGitsDiffAndRendersTheAnswerSafely)
{
    ASSERT_TRUE(OpenAiService::saveKey(Secret("sk-review")));
    AiCodeReviewController* window = review(std::nullopt);
    ASSERT_TRUE(window);
    EXPECT_EQ(window->windowTitle(), rangeText() + " - OpenAI Review");
    EXPECT_EQ(window->titleTextField()->text(), "Code review for " + rangeText());
    EXPECT_FALSE(window->busyIndicator()->isVisible());
    // The target is held by its base type; the cast gives null for any other kind of target, which
    // the next line reports.
    const auto* shown = dynamic_cast<const RevisionDiffTarget::Range*>(window->revisionDetailsController()->target().get());
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->src(), range().first);
    EXPECT_EQ(shown->sha(), range().second);

    // Three dots compare the merge base with the second commit. The history is a straight line, so
    // the merge base is A itself. The last two arguments exclude the generated files by their
    // endings.
    const std::string diff = fixture_->repo.git({"diff", "--find-renames", "--no-ext-diff", "--no-color",
                                                 "--submodule=short", "--unified=10", fixture_->a + "..." + fixture_->c,
                                                 "--", ":!*.xib", ":!*.pbxproj"});
    ASSERT_EQ(server.requests().size(), 1);
    const QString prompt = aiPromptOf(server.requests().first());
    // The prompt may hold git's output as it came or without its last character, the final line
    // break.
    EXPECT_TRUE(prompt == AiPrompts::hostedReview(QString::fromStdString(diff)) ||
                prompt == AiPrompts::hostedReview(QString::fromStdString(diff).chopped(1)))
        << prompt.toStdString();
    EXPECT_TRUE(prompt.contains("rename to new.txt"));
    // Covers both the file's name and its content, `<xib changed/>`, as either would contain the
    // word.
    EXPECT_FALSE(prompt.contains("xib"));

    const QTextDocument& page = *window->webView()->document();
    EXPECT_EQ(page.begin().blockFormat().headingLevel(), 1);
    EXPECT_EQ(page.begin().text(), "Findings");
    EXPECT_TRUE(page.toPlainText().contains("int x = 1;"));
    // The tag has to appear as plain text, which shows that it was escaped and not dropped or
    // taken as markup.
    EXPECT_TRUE(page.toPlainText().contains("<script>alert(1)</script>"));
    // Of the three links only the https one keeps its address.
    EXPECT_EQ(reviewAnchorsOf(page), QStringList{"https://example.com/"});
    EXPECT_FALSE(window->errorView());

    ASSERT_TRUE(notified("AI Code Review Completed", 1));
    // A click on the notification brings the review forward.
    tabOf(controller)->window()->activateWindow();
    // Another window has to be the active one before the click, or the last check would hold
    // without the click having done anything.
    ASSERT_TRUE(waitFor([&] { return QApplication::activeWindow() != window; }));
    notifications.click(notifications.shown().last().id);
    EXPECT_TRUE(waitFor([&] { return QApplication::activeWindow() == window; }));
}

TEST_F(AiCodeReviewWindowTest, AgentReviewShowsTheToolsAnswerOrItsFailure)
{
    {
        // What goes to standard output becomes the page; the error stream is kept in the job's
        // output and must not show in the page.
        StubClaude tool(StubClaude::homeToolPath(), "printf '## Looks good\\n'\necho 'noise' >&2\n");
        AiCodeReviewController* window = review(AiAgent::claude);
        ASSERT_TRUE(window);
        EXPECT_EQ(window->windowTitle(), rangeText() + " - Claude Review");
        EXPECT_EQ(window->webView()->document()->toPlainText().trimmed(), "Looks good");
        EXPECT_TRUE(window->job()->monitor()->output().contains("noise"));
        ASSERT_TRUE(notified("AI Code Review Completed", 1));
    }
    // The first stub is gone with its scope, so this one can take the same path. Notifications add
    // up over the test, hence the counts 1, 2 and 3.
    StubClaude tool(StubClaude::homeToolPath(), "echo 'usage limit reached'\nexit 3\n");
    AiCodeReviewController* window = review(AiAgent::claude);
    // The error view is checked before the cast below, which does no check of its own.
    ASSERT_TRUE(window && window->errorView());
    auto* error = static_cast<FallbackView*>(window->errorView());
    EXPECT_EQ(error->titleLabel()->text(), "Error");
    EXPECT_TRUE(error->subtitleLabel()->text().contains("usage limit reached"));
    ASSERT_TRUE(notified("AI Code Review Failed", 2));

    // A page that cannot be rendered is a failure too.
    window->showRendered(ResultError(ResultError::Kind::generic, QStringLiteral("cannot render")));
    ASSERT_TRUE(notified("AI Code Review Failed", 3));
}

// A review opens where the last one was closed, at its size.
TEST_F(AiCodeReviewWindowTest, TheWindowOpensWithTheFrameItWasClosedWith)
{
    StubClaude tool(StubClaude::homeToolPath(), "printf '## Looks good\\n'\n");
    AiCodeReviewController* first = review(AiAgent::claude);
    ASSERT_TRUE(first);
    first->resize(700, 500);
    // A window system may apply the new size later, so the test waits for it before closing the
    // window.
    ASSERT_TRUE(waitFor([&] { return first->size() == QSize(700, 500); }));
    // The pointer turns null when the window is deleted. Waiting for that makes sure closing has
    // run its course before the second window looks for the stored frame.
    QPointer<AiCodeReviewController> closed(first);
    first->close();
    ASSERT_TRUE(waitFor([&] { return !closed; }));

    AiCodeReviewController* second = review(AiAgent::claude);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->size(), QSize(700, 500));
    second->close();
    // Removes the stored frame, so windows of later tests do not open at 700 by 500.
    QSettings().remove(QStringLiteral("AiResultWindow"));
}

// The review shares the window with the changes: a column a few letters wide could not be read.
TEST_F(AiCodeReviewWindowTest, TheReviewGetsAReadableShareOfTheWindow)
{
    StubClaude tool(StubClaude::homeToolPath(), "printf '## Looks good\\n\\nThe rename keeps the history.\\n'\n");
    AiCodeReviewController* window = review(AiAgent::claude);
    ASSERT_TRUE(window);
    // The layout gives the two parts their final widths only when the window is shown.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    const int changes = window->revisionDetailsController()->width(), page = window->webView()->width();
    // Each side needs at least a third, in whole pixels: in a window 1000 wide that is 333 for the
    // review and 333 for the changes.
    EXPECT_GE(page, window->width() / 3) << "changes " << changes << ", review " << page;
    EXPECT_GE(changes, window->width() / 3) << "changes " << changes << ", review " << page;
    window->close();
}

// The tool is held with two files: it creates `started` when it runs, then loops until the test
// creates `go`. That way the window is certain to be gone before the answer comes.
TEST_F(AiCodeReviewWindowTest, ClosingDuringTheRunPostsNothing)
{
    TempDir scratch;
    const std::string started = scratch.file("started"), go = scratch.file("go");
    StubClaude tool(StubClaude::homeToolPath(), "touch '" + started + "'\nwhile [ ! -e '" + go +
                                                    "' ]; do sleep 0.05; done\necho late\n");
    AiCodeReviewController* window = ShowAiCodeReview::execute(controller, range(), AiAgent::claude);
    ASSERT_TRUE(window);
    // Holds a share of the job, as the window is deleted before the job ends.
    const std::shared_ptr<Job> job = window->job();
    ASSERT_TRUE(job);
    ASSERT_TRUE(waitFor([&] { return QFileInfo::exists(QString::fromStdString(started)); }));
    QPointer<AiCodeReviewController> closed(window);
    window->close();
    ASSERT_TRUE(waitFor([&] { return !closed; }));
    writeFile(go, "");
    ASSERT_TRUE(waitFor([&] { return job->status() == Job::Status::finished; }, 20000));
    // Delivers what the end of the job may have queued, so a late notification would be in the
    // list by now.
    QCoreApplication::processEvents();
    EXPECT_TRUE(notifications.shown().isEmpty());
}

// Cancel in the main window's status view while the service holds the request or the tool
// thinks: the review ends at once, and says so as any review that did not finish does.
TEST_F(AiCodeReviewWindowTest, CancelEndsTheReviewAtOnce)
{
    ASSERT_TRUE(OpenAiService::saveKey(Secret("sk-review")));
    // Replaces the five seconds from SetUp, so the time-out does not end the request before the
    // cancel does.
    RestServiceConnection::setTransferTimeout(std::chrono::milliseconds(60000));
    server.setHandler([](const RecordedRequest&) {
        CannedReply never = aiAnswer("# Too late");
        // Ten minutes, far beyond the 60-second time-out, so the reply itself cannot end the
        // review.
        never.delayMs = 600000;
        return never;
    });
    TempDir scratch;
    const std::string started = scratch.file("started");
    // One process that a cancel's interrupt ends: a shell may hold the signal back for a while.
    StubClaude tool(StubClaude::homeToolPath(), "exec perl -e 'open(my $f, \">" + started + "\"); sleep 600'\n");
    // `holding` tells when a case has got as far as being held, so the cancel hits a running
    // request or tool. The hosted case can wait for exactly one request because it runs first and
    // the other case sends none.
    const struct {
        const char* what;
        std::optional<AiAgent> agent;
        std::function<bool()> holding;
    } cases[] = {
        {"hosted", std::nullopt, [&] { return server.requests().size() == 1; }},
        {"claude", AiAgent::claude, [&] { return QFileInfo::exists(QString::fromStdString(started)); }},
    };
    RepositoryStatusView* status = tabOf(controller)->mainWindow()->toolbarManager()->statusView();
    // Goes up by one for each case, since the notifications of both stay in the list: 1 after the
    // hosted review, 2 after the agent's.
    int failures = 0;
    for (const auto& c : cases) {
        AiCodeReviewController* window = ShowAiCodeReview::execute(controller, range(), c.agent);
        ASSERT_TRUE(window) << c.what;
        QSignalSpy finished(window, &AiCodeReviewController::finished);
        const std::shared_ptr<Job> job = window->job();
        // Cancelling earlier would test a job that has not yet reached the service or started the
        // tool.
        ASSERT_TRUE(job && waitFor(c.holding)) << c.what;
        tabOf(controller)->window()->activateWindow();
        ASSERT_TRUE(waitFor([&] { return status->cancelJobButton()->isVisible(); })) << c.what;
        QTest::mouseClick(status->cancelJobButton(), Qt::LeftButton);
        ASSERT_TRUE(waitFor([&] { return !finished.isEmpty(); })) << c.what << ": still waiting";
        EXPECT_EQ(job->monitor()->state(), JobMonitorState::canceled) << c.what;
        ASSERT_TRUE(window->errorView()) << c.what;
        EXPECT_TRUE(static_cast<FallbackView*>(window->errorView())->subtitleLabel()->text().contains("canceled"))
            << c.what;
        // An ended review must also stop showing that it is busy.
        EXPECT_FALSE(window->busyIndicator()->isVisible()) << c.what;
        EXPECT_TRUE(notified("AI Code Review Failed", ++failures)) << c.what;
        window->close();
    }
}

} // namespace
} // namespace krel::test
