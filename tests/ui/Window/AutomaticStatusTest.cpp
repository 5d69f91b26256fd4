/*
 * Checks that changes made outside the application reach its tabs: the active one through its own
 * refresh, those in the background through RepositoryStatusManager. The tests change a repository
 * on disk, trigger an update by hand and wait for the tab or its document to follow, as the
 * answers arrive later from the event loop. Preferences that steer the updates are global, so the
 * fixture removes them after each test.
 */
#include "ui/RepositoryTab/TabTestSupport.h"

#include "Git/Refs/RepositoryReferences.h"
#include "Window/RepositoryStatusManager.h"

namespace krel::test {
namespace {

class AutomaticStatusTest : public TabTest {
protected:
    void TearDown() override
    {
        // Stored defaults outlive the test; left in place they would switch off or delay the
        // updates in the next one.
        UserDefaults::standard().remove(PreferenceKey::disableAutomaticStatusUpdate);
        UserDefaults::standard().remove(PreferenceKey::automaticStatusUpdateInterval);
        TabTest::TearDown();
    }

    // Two tabs of one window; the second is selected and active.
    std::pair<RepositoryController*, RepositoryController*> openTwo(const TestRepo& background, const TestRepo& active)
    {
        RepositoryController* first = openTab(background);
        RepositoryController* second = openTab(active);
        // Opening can fail and give null, so the window is only touched when both tabs are there;
        // callers assert both pointers.
        if (first && second) {
            MainWindow* window = tabOf(second)->mainWindow();
            window->selectWindow(tabOf(second));
            QApplication::setActiveWindow(window);
            // Both first refreshes must be over, or a late one could change the dirty mark in the
            // middle of a test.
            waitForRefresh(first);
            waitForRefresh(second);
        }
        return {first, second};
    }
};

TEST_F(AutomaticStatusTest, ActivatingTheWindowReadsAnOutsideCommit)
{
    TestRepo repo;
    repo.commitFile("a.txt", "one\n", "first");
    RepositoryController* controller = openTab(repo);
    ASSERT_TRUE(controller);

    const std::string head = repo.commitFile("b.txt", "two\n", "made in a terminal");
    // Called directly, so the test does not depend on the window system really activating the
    // window.
    tabOf(controller)->windowDidBecomeMain();
    ASSERT_TRUE(waitFor([&] {
        return controller->document()->repositoryData()->references->headSha()->hexString().toStdString() == head;
    }));
}

TEST_F(AutomaticStatusTest, BackgroundTabIsDirtyAfterATrackedEditOnly)
{
    TestRepo background;
    background.commitFile("a.txt", "one\n", "first");
    TestRepo active;
    active.commitFile("b.txt", "two\n", "first");
    auto [first, second] = openTwo(background, active);
    ASSERT_TRUE(first && second);
    KrelWindowController* backgroundTab = tabOf(first);
    ASSERT_FALSE(backgroundTab->isDirty());
    RepositoryStatusManager& manager = RepositoryStatusManager::shared();

    // Neither change may mark a tab: an untracked file does not count as an edit, and the manager
    // passes over the active tab.
    background.write("untracked.txt", "new\n");
    active.write("b.txt", "edited\n");
    manager.updateStatus();
    // Nothing signals that a mark stayed away, so the test gives a wrong one half a second to
    // appear.
    QTest::qWait(500);
    EXPECT_FALSE(backgroundTab->isDirty());
    // The active tab is left to its own refresh.
    EXPECT_FALSE(tabOf(second)->isDirty());

    background.write("a.txt", "edited\n");
    manager.updateStatus();
    EXPECT_TRUE(waitFor([&] { return backgroundTab->isDirty(); }));

    // With automatic updates off the answer is kept but the tab is not marked.
    background.git({"checkout", "--", "a.txt"});
    UserDefaults::standard().set(PreferenceKey::disableAutomaticStatusUpdate, true);
    // Turning updates off clears nothing on disk, yet the tab must at once stop showing the mark
    // it had.
    EXPECT_FALSE(backgroundTab->isDirty());
    // The file is clean again, so this wrong value can only turn false if the update really ran
    // and stored its answer.
    first->document()->isWorkingDirectoryDirty = true;
    manager.updateStatus();
    EXPECT_TRUE(waitFor([&] { return !first->document()->isWorkingDirectoryDirty; }));
    EXPECT_FALSE(backgroundTab->isDirty());
}

TEST_F(AutomaticStatusTest, AFailingRepositoryIsMarkedClean)
{
    TestRepo background;
    background.commitFile("a.txt", "one\n", "first");
    // Edited before the tab opens, so the tab is dirty from its first refresh and the later change
    // to clean can be seen.
    background.write("a.txt", "edited\n");
    TestRepo active;
    active.commitFile("b.txt", "two\n", "first");
    auto [first, second] = openTwo(background, active);
    ASSERT_TRUE(first && second);
    ASSERT_TRUE(tabOf(first)->isDirty());

    // git cannot read a status from a broken index, which makes the update for this repository
    // fail.
    background.write(".git/index", "not an index");
    RepositoryStatusManager::shared().updateStatus();
    EXPECT_TRUE(waitFor([&] { return !tabOf(first)->isDirty(); }));
}

TEST_F(AutomaticStatusTest, UpdatesAreDueOncePerInterval)
{
    windowTestApplication();
    // A manager of its own has no last update yet and is therefore due at once; the shared one may
    // have run in earlier tests.
    RepositoryStatusManager manager;
    EXPECT_TRUE(manager.isUpdateDue());
    manager.updateStatus();
    ASSERT_TRUE(manager.lastUpdateTime());
    const QDateTime last = *manager.lastUpdateTime();

    struct Case {
        int interval;
        int secondsLater;
        bool due;
    };
    // The second number is the time since the last update. An interval of 0 behaves like 60
    // seconds, being not due after 30 but due after 61, while a negative one is due immediately.
    for (const Case& c : {Case{60, 30, false}, Case{60, 61, true}, Case{0, 30, false}, Case{0, 61, true},
                          Case{10, 11, true}, Case{10, 9, false}, Case{-5, 0, true}}) {
        UserDefaults::standard().set(PreferenceKey::automaticStatusUpdateInterval, c.interval);
        EXPECT_EQ(manager.isUpdateDue(last.addSecs(c.secondsLater)), c.due) << c.interval << " " << c.secondsLater;
    }
}

} // namespace
} // namespace krel::test
