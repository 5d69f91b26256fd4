/*
 * Provokes real git warnings in steps started through menus and the sidebar, and checks the
 * message box that shows them. A table of steps covers the plain case: prepare a clone, start the
 * step, read the box, then confirm that git did the work all the same. The two later tests hold a
 * fetch back until a file appears, which gives them time to open a sheet or bring another tab to
 * the front before the warnings arrive. Hooks without the execute permission are the usual source
 * of warnings.
 */
#include "CommandsTestSupport.h"
#include "ui/GivenServices.h"

#include "Window/MainWindow.h"
#include "support/WaitFor.h"
#include "ui/ContextMenus/ContextMenusTestSupport.h"
#include "ui/PopupMenus.h"
#include "ui/Sidebar/SidebarTestSupport.h"

#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>

#include <filesystem>
#include <functional>

namespace krel::test {
namespace {

// A step git finished but warned about says so in git's words, whichever command ran it.
class StepWarningsTest : public CommandsTest {
protected:
    // Searches the whole application rather than one window's children, because the box may belong
    // to the window or to a sheet over it. The visibility test passes over a box that was answered
    // but not yet deleted.
    static QMessageBox* shownWarnings()
    {
        for (QWidget* widget : QApplication::allWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(widget);
                box && box->objectName() == QStringLiteral("gitWarnings") && box->isVisible())
                return box;
        return nullptr;
    }
    // The clone's tab, its Fetch chosen from the menu: git will warn about an idle hook, and the
    // remote's side waits for `release`.
    RepositoryController* startHeldFetchWithWarnings(Remote& remote, TempDir& folder, TestRepo& clone,
                                                     const std::string& release);
};

// git skips a hook it cannot run and says so in a hint.
void placeIdleHook(const TestRepo& repo, const std::string& name)
{
    // Setting the permissions to owner read and write drops any execute bit, which is what makes
    // git ignore the hook. The script's content never matters.
    writeFile(repo.file(".git/hooks/" + name), "#!/bin/sh\nexit 0\n");
    std::filesystem::permissions(repo.file(".git/hooks/" + name), std::filesystem::perms::owner_read |
                                                                        std::filesystem::perms::owner_write);
}

// Someone else's commit on the remote's main, for the clone to take.
void pushFromOther(TestRepo& other)
{
    other.commitFile("b.txt", "two\n", "second");
    other.git({"push", "-q", "origin", "main"});
}

// Starts the step in the tab's window, as a user does.
using Start = std::function<void(KrelWindowController* tab)>;

Start fromRepositoryMenu(const char* item)
{
    // Only the pointer is captured, so the text must outlive the returned function; string
    // literals do. A failed ASSERT leaves just this lambda, and callers have to look for the
    // failure themselves.
    return [item](KrelWindowController* tab) {
        auto* menu = tab->mainWindow()->menuBar()->findChild<QMenu*>(QStringLiteral("repositoryMenu"));
        ASSERT_TRUE(menu);
        clickMenuItem(menu, QString::fromLatin1(item));
    };
}

// The item of the sidebar row's menu; a sheet it opens is confirmed with Return.
Start fromSidebar(const char* row, const char* item)
{
    return [row, item](KrelWindowController* tab) {
        // Without an active window the application has no focus widget, and keys meant for a sheet
        // opened from here would have no proper target.
        tab->mainWindow()->show();
        tab->mainWindow()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(tab->mainWindow()));
        SidebarController* sidebar = loadedSidebar(tab);
        ASSERT_TRUE(sidebar);
        QMenu* menu = ContextMenusTest::openSidebarMenu(sidebar, {QString::fromLatin1(row)});
        ASSERT_TRUE(menu);
        // Read as UTF-8 because an item may end in "…", which Latin-1 cannot express.
        ContextMenusTest::choose(menu, {QString::fromUtf8(item)});
    };
}

Start confirmingItsSheet(Start start)
{
    return [start = std::move(start)](KrelWindowController* tab) {
        start(tab);
        // A fatal failure inside start returns only from that inner call. Without this check the
        // code would go on to wait for a sheet that cannot come.
        if (::testing::Test::HasFatalFailure())
            return;
        QWidget* sheet = nullptr;
        ASSERT_TRUE(waitFor([&] { return (sheet = QApplication::activeModalWidget()) && sheet->isVisible(); }));
        // The key goes to whatever has the focus, as a real key press would, and to the sheet
        // itself only if nothing has it.
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : sheet, Qt::Key_Return);
    };
}

RepositoryController* StepWarningsTest::startHeldFetchWithWarnings(Remote& remote, TempDir& folder, TestRepo& clone,
                                                                   const std::string& release)
{
    // The other clone pushes a commit this clone lacks, so the fetch has a ref to move, and moving
    // a ref is what calls the reference-transaction hook.
    TestRepo other = otherClone(remote, folder);
    pushFromOther(other);
    placeIdleHook(clone, "reference-transaction");
    // git runs this setting through a shell and appends the repository's path, which therefore
    // reaches git-upload-pack, the last command. Until the release file exists the loop polls
    // every 0.1 seconds and the fetch hangs. The path stands in single quotes, so it must not
    // contain one itself.
    clone.git({"config", "remote.origin.uploadpack",
               "while [ ! -e '" + release + "' ]; do sleep 0.1; done; git-upload-pack"});
    RepositoryController* controller = openTab(clone);
    // A tab that did not open and a menu that was not found both end in a null return, which the
    // callers assert on.
    auto* menu = controller ? tabOf(controller)->mainWindow()->menuBar()->findChild<QMenu*>(QStringLiteral("repositoryMenu"))
                            : nullptr;
    if (!menu)
        return nullptr;
    clickMenuItem(menu, QStringLiteral("Fetch"));
    return controller;
}

// One row of the table below. The test calls prepare before the tab opens, then start, looks for
// warning as a part of the box's detailed text, and calls check once the box is answered and the
// jobs are done.
struct Step {
    const char* name;
    Start start;
    // Makes the clone's step one git warns about.
    std::function<void(TestRepo& clone, TestRepo& other)> prepare;
    const char* warning;
    // What git says the step did all the same.
    std::function<void(TestRepo& clone, TestRepo& bare)> check;
};

TEST_F(StepWarningsTest, EveryStepGitWarnedAboutShowsGitsWarningsAfterItSucceeded)
{
    giveWindowCommands();
    giveTabsContextMenus(true);
    const Step steps[] = {
        {"Fetch", fromRepositoryMenu("Fetch"),
         [](TestRepo& clone, TestRepo& other) {
             // The new commit makes origin/main move; a fetch with nothing to take would update no
             // ref and have no reason to call the hook.
             pushFromOther(other);
             placeIdleHook(clone, "reference-transaction");
         },
         "hint: The '.git/hooks/reference-transaction' hook was ignored because it's not set as executable.",
         [](TestRepo& clone, TestRepo& bare) {
             EXPECT_EQ(clone.git({"rev-parse", "origin/main"}), bare.git({"rev-parse", "main"}));
         }},
        {"Pull", fromRepositoryMenu("Pull"),
         [](TestRepo& clone, TestRepo& other) {
             // The clone has no commit of its own, so the pull brings its HEAD exactly to the
             // remote's main. git calls post-merge after that.
             pushFromOther(other);
             placeIdleHook(clone, "post-merge");
         },
         "hint: The '.git/hooks/post-merge' hook was ignored because it's not set as executable.",
         [](TestRepo& clone, TestRepo& bare) {
             EXPECT_EQ(clone.git({"rev-parse", "HEAD"}), bare.git({"rev-parse", "main"}));
         }},
        {"Push", fromRepositoryMenu("Push"),
         [](TestRepo& clone, TestRepo&) {
             // A local commit gives the push something to send; pre-push is called before it goes
             // out.
             clone.commitFile("c.txt", "three\n", "third");
             placeIdleHook(clone, "pre-push");
         },
         "hint: The '.git/hooks/pre-push' hook was ignored because it's not set as executable.",
         [](TestRepo& clone, TestRepo& bare) {
             EXPECT_EQ(bare.git({"rev-parse", "main"}), clone.git({"rev-parse", "HEAD"}));
         }},
        {"Stash", fromRepositoryMenu("Stash"),
         [](TestRepo& clone, TestRepo&) {
             // No hook in this row: with autocrlf on, git itself warns when it takes in a file
             // whose lines end in LF alone.
             clone.git({"config", "core.autocrlf", "true"});
             clone.write("a.txt", "changed\n");
         },
         "warning: in the working copy of 'a.txt', LF will be replaced by CRLF the next time Git touches it",
         [](TestRepo& clone, TestRepo&) { EXPECT_EQ(clone.git({"stash", "list"}).empty(), false); }},
        {"Checkout", fromSidebar("Branches > develop", "Checkout 'develop'"),
         [](TestRepo& clone, TestRepo&) {
             clone.git({"branch", "develop"});
             placeIdleHook(clone, "post-checkout");
         },
         "hint: The '.git/hooks/post-checkout' hook was ignored because it's not set as executable.",
         [](TestRepo& clone, TestRepo&) { EXPECT_EQ(clone.git({"symbolic-ref", "HEAD"}), "refs/heads/develop\n"); }},
        {"Merge", confirmingItsSheet(fromSidebar("Branches > side", "Merge into 'main'…")),
         [](TestRepo& clone, TestRepo&) {
             // Both branches get a commit of their own, so the merge cannot fast-forward and has
             // to create a merge commit. The check relies on that: side is an ancestor of HEAD,
             // and the count of merges is 1.
             clone.git({"switch", "-q", "-c", "side"});
             clone.commitFile("s.txt", "side\n", "on side");
             clone.git({"switch", "-q", "main"});
             clone.commitFile("m.txt", "main\n", "on main");
             placeIdleHook(clone, "post-merge");
         },
         "hint: The '.git/hooks/post-merge' hook was ignored because it's not set as executable.",
         [](TestRepo& clone, TestRepo&) {
             EXPECT_EQ(clone.tryGit({"merge-base", "--is-ancestor", "side", "HEAD"}).exitCode, 0);
             EXPECT_EQ(clone.git({"rev-list", "--count", "--merges", "HEAD"}), "1\n");
         }},
        {"Submodule update", fromSidebar("Submodules", "Update Submodules"),
         [](TestRepo& clone, TestRepo& other) {
             clone.addSubmodule(other.path(), "lib");
             clone.commit("add submodule");
             // The submodule's checkout moves one commit past the one the parent records, so the
             // update has to check the recorded commit out again, and that calls post-checkout.
             TestRepo::at(clone.file("lib")).git({"commit", "-q", "--allow-empty", "-m", "moved on"});
             // The helper puts ".git/hooks/" in front, so this resolves to
             // .git/modules/lib/hooks/post-checkout, in the submodule's own git directory.
             placeIdleHook(clone, "../modules/lib/hooks/post-checkout");
         },
         "hooks/post-checkout' hook was ignored because it's not set as executable.",
         [](TestRepo& clone, TestRepo&) {
             EXPECT_EQ(clone.git({"-C", "lib", "rev-parse", "HEAD"}), clone.git({"rev-parse", "HEAD:lib"}));
         }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        // Each step gets fresh repositories, so no hook, setting or commit carries over to the
        // next row.
        Remote remote;
        TempDir folder;
        TestRepo clone = cloneWithOrigin(remote, folder);
        TestRepo other = otherClone(remote, folder);
        step.prepare(clone, other);
        RepositoryController* controller = openTab(clone);
        ASSERT_TRUE(controller);
        MainWindow* window = tabOf(controller)->mainWindow();
        ASSERT_TRUE(window);
        step.start(tabOf(controller));
        // An ASSERT that failed inside start has only left that function; the test has to stop
        // here on its own.
        if (HasFatalFailure())
            return;

        QMessageBox* alert = nullptr;
        ASSERT_TRUE(waitFor([&] { return (alert = shownWarnings()); }, 30000));
        EXPECT_TRUE(alert->text().endsWith(QStringLiteral(" finished with warnings"))) << alert->text().toStdString();
        EXPECT_TRUE(alert->informativeText().contains(QString::fromLatin1(step.warning)))
            << alert->informativeText().toStdString();
        // By now no sheet is open, as the one for the merge has been confirmed, so the box belongs
        // to the window itself.
        EXPECT_EQ(alert->parentWidget(), window);
        EXPECT_EQ(errorSheetCount(controller), 0) << lastErrorText(controller).toStdString();
        QTest::keyClick(alert, Qt::Key_Return);
        EXPECT_TRUE(waitFor([] { return !shownWarnings(); }));
        ASSERT_TRUE(waitForJobs(controller));
        step.check(clone, remote.bare);
        // The windows close while their repositories still exist, and pending deletions are
        // carried out at once, so that the next row does not meet widgets of this one.
        manager().closeAllWindows();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// Warnings of a step that ended while the user had a sheet open come over that sheet, where the
// keys are; answered, the sheet is as it was.
TEST_F(StepWarningsTest, WarningsOfAStepEndingUnderAnOpenSheetComeOverIt)
{
    giveWindowCommands();
    Remote remote;
    TempDir folder;
    TestRepo clone = cloneWithOrigin(remote, folder);
    // This path does not exist yet; creating the file is what lets the fetch go on.
    const std::string release = folder.path() + "/release";
    RepositoryController* controller = startHeldFetchWithWarnings(remote, folder, clone, release);
    ASSERT_TRUE(controller);
    MainWindow* window = tabOf(controller)->mainWindow();
    // The fetch is still held at this point, so the sheet is certain to be open before the step
    // ends.
    QTest::keyClick(window, Qt::Key_B, Qt::ControlModifier | Qt::ShiftModifier); // Create Branch…
    QWidget* sheet = nullptr;
    ASSERT_TRUE(waitFor([&] { return (sheet = QApplication::activeModalWidget()) && sheet->isVisible(); }));

    writeFile(release, "");
    QMessageBox* alert = nullptr;
    ASSERT_TRUE(waitFor([&] { return (alert = shownWarnings()); }, 30000));
    // The box's parent is the sheet, not the window as in the plain case.
    EXPECT_EQ(alert->parentWidget(), sheet);
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : alert, Qt::Key_Return);
    EXPECT_TRUE(waitFor([] { return !shownWarnings(); }));
    // Return answered the box alone; had the key reached the sheet, it could have confirmed or
    // closed it.
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(clone.git({"rev-parse", "origin/main"}), remote.bare.git({"rev-parse", "main"}));
    manager().closeAllWindows();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Warnings of a step that ended while its tab was behind another repository's tab name their
// repository, as the prompts do: over the other tab they would read as its own.
TEST_F(StepWarningsTest, WarningsOfABackgroundTabNameItsRepository)
{
    giveWindowCommands();
    Remote remote;
    TempDir folder;
    TestRepo clone = cloneWithOrigin(remote, folder);
    const std::string release = folder.path() + "/release";
    RepositoryController* controller = startHeldFetchWithWarnings(remote, folder, clone, release);
    ASSERT_TRUE(controller);
    KrelWindowController* fetching = tabOf(controller);
    MainWindow* window = fetching->mainWindow();
    TestRepo shown;
    shown.commitFile("a.txt", "one\n", "first");
    RepositoryController* front = openTab(shown);
    ASSERT_TRUE(front);
    // The new tab must share the window and be the selected one, otherwise the fetching tab would
    // not be in the background.
    ASSERT_EQ(window->selectedWindow(), tabOf(front));

    writeFile(release, "");
    QMessageBox* alert = nullptr;
    ASSERT_TRUE(waitFor([&] { return (alert = shownWarnings()); }, 30000));
    // The first line names the repository by its tab's title, and git's words follow after the
    // line break.
    EXPECT_TRUE(alert->informativeText().startsWith(QStringLiteral("Repository \u201c%1\u201d\n").arg(fetching->title())))
        << alert->informativeText().toStdString();
    // With equal titles the line above could not tell which of the two repositories was named.
    EXPECT_NE(fetching->title(), tabOf(front)->title());
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : alert, Qt::Key_Return);
    EXPECT_TRUE(waitFor([] { return !shownWarnings(); }));
    manager().closeAllWindows();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace
} // namespace krel::test
