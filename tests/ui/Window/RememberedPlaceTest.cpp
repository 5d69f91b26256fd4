// Every window that remembers its place comes back exactly where it was left, also at the top edge
// of the screen, where the desktop's title bar just fits above it.

#include "ui/GivenServices.h"
#include "ui/History/HistoryTestSupport.h"
#include "ui/RevisionDetails/DetailsShown.h"
#include "ui/SmallScreen.h"

#include "AI/AiCodeReviewController.h"
#include "AI/ShowAiCodeReview.h"
#include "History/Blame/BlameWindow.h"
#include "History/HistoryWindow.h"
#include "RevisionDetails/RevisionDetailsWindowController.h"
#include "RevisionDetails/RevisionSummaryTabController.h"
#include "Window/Session/Session.h"

#include <QScreen>
#include <QToolButton>
#include <QWindow>

namespace krel::test {
namespace {

// Opens each kind of window, moves it to the top edge of a small screen, closes it, opens it the
// same way again and compares the geometry. The commit, history, blame and review windows share
// one loop through a table of opener functions, while the main window is checked last by capturing
// the session and restoring it. The screen environment is registered during static initialisation,
// before the tests run, and GoogleTest owns and deletes it. The fixture keeps a copy of the
// manager's session and puts it back, so placements recorded here do not reach later tests.
[[maybe_unused]] const auto* const smallScreen = ::testing::AddGlobalTestEnvironment(new SmallScreen("RememberedPlaceTest"));

class RememberedPlaceTest : public HistoryWindowTest {
protected:
    void SetUp() override
    {
        HistoryWindowTest::SetUp();
        giveWindowCommands();
        saved_ = manager().session;
    }
    void TearDown() override
    {
        HistoryWindowTest::TearDown();
        // Put back last, so that anything the base teardown changes in the session is overwritten
        // too.
        manager().session = saved_;
    }

    // The commit in its own window, from the details pane's button.
    RevisionDetailsWindowController* openCommitWindow(RevisionDetailsController* pane, const std::string& sha)
    {
        // Returns null unless the newest window is a commit window that comes to show the details
        // of `sha`.
        pane->separateWindowButton()->click();
        auto* window = lastWindow<RevisionDetailsWindowController>();
        return window && waitForDetails(window->revisionDetailsController(), sha) ? window : nullptr;
    }

    // `title` chosen from the menu of a.txt in the commit's window, which then closes.
    template <class Window>
    Window* openFromFileMenu(RevisionDetailsController* pane, const std::string& sha, const QString& title)
    {
        RevisionDetailsWindowController* commit = openCommitWindow(pane, sha);
        if (!commit)
            return nullptr;
        // The separate window has a details controller of its own; the file list used below
        // belongs to it, not to `pane`.
        RevisionDetailsController* detached = commit->revisionDetailsController();
        detached->tabButton(RevisionDetailsController::commitTab)->click();
        RevisionChangedFilesOutlineView* files = detached->summaryTab()->changedFilesView();
        // The menu is tried only once the row for a.txt exists, since the file list may fill after
        // the details appear.
        if (!waitFor([&] { return changedFileRow(*files, QStringLiteral("a.txt")) >= 0; }) ||
            !chooseForFile(files, QStringLiteral("a.txt"), title))
            return nullptr;
        // Looked up before the commit window closes; null if the newest window is of another type.
        Window* window = lastWindow<Window>();
        commit->close();
        return window;
    }

    Session saved_;
};

// Placed at the top edge and closed, each window opens there again; the main window after a
// restart of its session.
TEST_F(RememberedPlaceTest, EveryWindowThatRemembersItsPlaceComesBackWhereItWasLeft)
{
    TestRepo repo;
    const std::string base = repo.commit("one", {{"a.txt", "1\n"}});
    const std::string head = repo.commit("two", {{"a.txt", "2\n"}});
    RepositoryController* controller = openTab(repo);
    ASSERT_TRUE(controller);
    MainWindow* main = tabOf(controller)->mainWindow();
    main->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main));
    auto* pane = controller->commitDetailsContainer()->findChild<RevisionDetailsController*>();
    ASSERT_TRUE(pane && waitForDetails(pane, head));
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // The fixed placements below rely on this size: the rightmost edge is the main window's, at 60
    // + 900 = 960, within 1024.
    ASSERT_EQ(screen, QRect(0, 0, 1024, 768));

    const AiCodeReviewTarget range = AiCodeReviewTarget::range(*Sha::fromString(QString::fromStdString(base)),
                                                               *Sha::fromString(QString::fromStdString(head)));
    // Each function is called twice per window, once to place it and once to see where it returns,
    // and gives null on failure.
    const std::pair<const char*, std::function<QWidget*()>> windows[] = {
        {"commit", [&]() -> QWidget* { return openCommitWindow(pane, head); }},
        {"history", [&]() -> QWidget* { return openFromFileMenu<HistoryWindow>(pane, head, "History…"); }},
        {"blame", [&]() -> QWidget* { return openFromFileMenu<BlameWindow>(pane, head, "Blame/Timeline…"); }},
        {"review", [&]() -> QWidget* {
             AiCodeReviewController* review = ShowAiCodeReview::execute(controller, range, std::nullopt);
             return review && waitFor([&] { return review->isVisible(); }) ? review : nullptr;
         }},
    };
    // Each at a place of its own: one opening where another window of the tab is steps aside.
    int left = screen.left();
    // The left edges come out as 50, 100, 150 and 200, in table order.
    for (const auto& [name, open] : windows) {
        SCOPED_TRACE(name);
        QWidget* window = open();
        ASSERT_TRUE(window);
        // Needs the native window, so it is read only after opening. A widget's geometry leaves
        // out the frame, so a top of screen top plus frame top puts the title bar exactly at the
        // screen's edge.
        const QMargins frame = window->windowHandle()->frameMargins();
        left += 50;
        const QRect placed(left, screen.top() + frame.top(), 700, 500);
        window->setGeometry(placed);
        // The window system may apply a move later, so the window is closed only once it reports
        // the new place.
        ASSERT_TRUE(waitFor([&] { return window->geometry() == placed; }));
        window->close();
        QWidget* again = open();
        ASSERT_TRUE(again);
        // Compared without waiting: the window must already be in place when its opener returns.
        EXPECT_EQ(again->geometry(), placed) << again->geometry().x() << "," << again->geometry().y();
        again->close();
    }

    SCOPED_TRACE("main window");
    // Differs from the other windows in both position and size, so a place remembered for one of
    // them cannot pass for this one.
    const QRect placed(screen.left() + 60, screen.top() + main->windowHandle()->frameMargins().top(), 900, 600);
    main->setGeometry(placed);
    ASSERT_TRUE(waitFor([&] { return main->geometry() == placed; }));
    const Session captured = manager().captureSession(manager().session);
    bool restored = false;
    manager().restoreSession(captured, std::nullopt, std::nullopt, [&](bool) { restored = true; });
    // The callback alone is not enough: there must also be exactly one main window and a tab for
    // the repository. The geometry is then read from that window, not through `main`, which may no
    // longer be the window in use.
    ASSERT_TRUE(waitFor([&] { return restored && mainWindows().size() == 1 && tabShowing(repo.path()); }));
    EXPECT_EQ(mainWindows().front()->geometry(), placed);
}

} // namespace
} // namespace krel::test
