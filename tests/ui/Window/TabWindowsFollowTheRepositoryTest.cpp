/*
 * Opens secondary windows from a repository tab and checks that they stay bound to the repository
 * they were opened for. One test opens a window of several kinds, switches the tab to another
 * repository through quick launch, and expects them all to disappear without touching that
 * repository's uncommitted change. The other keeps a commit's window open while a second tab is
 * selected, and resets a file from it. Windows and details load through the event loop, so nearly
 * every step waits for its result before the next uses it.
 */
#include "ui/RepositoryTab/TabTestSupport.h"
#include "ui/GivenServices.h"
#include "ui/PopupMenus.h"
#include "ui/RevisionDetails/DetailsShown.h"

#include "AI/AiCodeReviewController.h"
#include "AI/ShowAiCodeReview.h"
#include "Diff/File/DiffPopUpWindowController.h"
#include "Git/RepositoryList/RepositoryList.h"
#include "History/Blame/BlameWindow.h"
#include "History/HistoryWindow.h"
#include "QuickLaunch/QuickLaunchWindowController.h"
#include "QuickLaunch/CommandTextField.h"
#include "RevisionDetails/Changes/RevisionChangesTabController.h"
#include "RevisionDetails/RevisionDetailsWindowController.h"
#include "RevisionDetails/RevisionSummaryTabController.h"
#include "Statistics/Overview/RepositoryOverviewWindow.h"
#include "Window/WindowActions.h"

#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QToolButton>

namespace krel::test {
namespace {

class TabWindowsFollowTheRepositoryTest : public TabTest {
protected:
    void SetUp() override
    {
        TabTest::SetUp();
        // This suite runs alone in its process: the window's commands stay installed.
        giveWindowCommands();
    }

    // Every shown window other than the main windows.
    static QStringList otherWindows()
    {
        // Class names are collected rather than a count, so that a failed expectation prints which
        // windows are still showing.
        QStringList shown;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->isVisible() && !qobject_cast<MainWindow*>(top))
                shown << QString::fromLatin1(top->metaObject()->className());
        return shown;
    }
};

// Every kind of window a tab opens beside its window acts on the repository it was opened for:
// once the tab shows another repository ("Open in this tab" from quick launch), they are all gone,
// and the other repository's uncommitted change is where it was.
TEST_F(TabWindowsFollowTheRepositoryTest, EveryWindowOfATabClosesWhenTheTabShowsAnotherRepository)
{
    // The two commits give the review a range and let the pane later move from head to base, while
    // the detached window was opened on head.
    TestRepo first;
    const std::string base = first.commit("one", {{"a.txt", "1\n"}});
    const std::string head = first.commit("two", {{"a.txt", "2\n"}});
    TestRepo other;
    other.commit("base", {{"a.txt", "other\n"}});
    other.write("a.txt", "uncommitted\n");
    RepositoryController* controller = openTab(first);
    ASSERT_TRUE(controller);
    KrelWindowController* tab = tabOf(controller);
    tab->window()->show();
    tab->window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(tab->window()));
    auto* details = controller->commitDetailsContainer()->findChild<RevisionDetailsController*>();
    ASSERT_TRUE(details && waitForDetails(details, head));

    // Guarded pointers, since switching the repository may destroy these windows. Each window is
    // added as soon as it appears, which keeps the list usable both for the later waits and for
    // the count before the switch.
    std::vector<QPointer<QWidget>> opened;
    // The commit in its own window, and the file menu of that window: blame and history.
    details->separateWindowButton()->click();
    QPointer<RevisionDetailsWindowController> commit = waitForNewWindow<RevisionDetailsWindowController>(opened);
    ASSERT_TRUE(commit);
    opened.emplace_back(commit.data());
    RevisionDetailsController* detached = commit->revisionDetailsController();
    ASSERT_TRUE(waitForDetails(detached, head));
    detached->tabButton(RevisionDetailsController::commitTab)->click();
    RevisionChangedFilesOutlineView* files = detached->summaryTab()->changedFilesView();
    // The changed files arrive after the details do; a negative row means the file is not listed
    // yet, and its menu could not be opened.
    ASSERT_TRUE(waitFor([&] { return changedFileRow(*files, QStringLiteral("a.txt")) >= 0; }));
    ASSERT_TRUE(chooseForFile(files, QStringLiteral("a.txt"), QStringLiteral("Blame/Timeline…")));
    QPointer<BlameWindow> blame = waitForNewWindow<BlameWindow>(opened);
    ASSERT_TRUE(blame);
    opened.emplace_back(blame.data());
    ASSERT_TRUE(chooseForFile(files, QStringLiteral("a.txt"), QStringLiteral("History…")));
    QPointer<HistoryWindow> history = waitForNewWindow<HistoryWindow>(opened);
    ASSERT_TRUE(history);
    opened.emplace_back(history.data());

    // The repository's overview, from the window's menu.
    tab->mainWindow()->actions()->action(QStringLiteral("showRepositoryOverviewSheet"))->trigger();
    QPointer<RepositoryOverviewWindow> overview = waitForNewWindow<RepositoryOverviewWindow>(opened);
    ASSERT_TRUE(overview);
    opened.emplace_back(overview.data());

    // A review of the two commits.
    QPointer<AiCodeReviewController> review = ShowAiCodeReview::execute(
        controller, AiCodeReviewTarget::range(*Sha::fromString(QString::fromStdString(base)),
                                              *Sha::fromString(QString::fromStdString(head))),
        std::nullopt);
    ASSERT_TRUE(review && waitFor([&] { return review->isVisible(); }));
    opened.emplace_back(review.data());

    // The pane's diff in its pop-up: Space on the changed file.
    tab->window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(tab->window()));
    details->activateChangesTab();
    // The pane has shown head until now. Waiting for base makes sure the file selected next
    // belongs to the newly selected commit and not to the previous one.
    controller->selectRevision(*Sha::fromString(QString::fromStdString(base)));
    ASSERT_TRUE(waitForDetails(details, base));
    RevisionChangesTabController* changes = details->changesTabController();
    // A selection asked for before the list is filled may find nothing, so the request is repeated
    // on each round until an item holds the focus that the Space key needs.
    ASSERT_TRUE(waitFor([&] {
        if (!changes->focusedItem())
            changes->selectFile(QStringLiteral("a.txt"));
        return changes->focusedItem() != nullptr;
    }));
    QTest::keyClick(changes->fileListView()->fileListController().outlineView(), Qt::Key_Space);
    QPointer<DiffPopUpWindowController> popUp = changes->diffPopUpWindowController();
    ASSERT_TRUE(popUp && waitFor([&] { return popUp->isVisible(); }));
    opened.emplace_back(popUp.data());
    // Six windows are expected: commit, blame, history, overview, review and pop-up. Checking the
    // count before the switch proves that they are all still showing and that no untracked window
    // is among them, so the empty list afterwards means something.
    ASSERT_EQ(otherWindows().size(), qsizetype(opened.size())) << otherWindows().join(", ").toStdString();

    // Quick launch: the other repository, Ctrl+Return for this tab.
    RepositoryList list{std::nullopt, std::nullopt, UserDefaults::standard()};
    // Gives the palette an entry for the folder name typed below.
    list.addRepositories({QString::fromStdString(other.path())}, true);
    QPointer<QuickLaunchWindowController> palette = new QuickLaunchWindowController(tab, false, list);
    palette->showWindow();
    QLineEdit* query = palette->commandTextField()->queryTextField();
    QTest::keyClicks(query, QFileInfo(QString::fromStdString(other.path())).fileName());
    QTest::keyClick(query, Qt::Key_Return, Qt::ControlModifier);
    // The tab must have changed repository before the windows are judged.
    ASSERT_TRUE(waitFor([&] { return tab->gitModule()->path().toStdString() == other.path(); }));
    EXPECT_TRUE(waitFor([&] { return otherWindows().isEmpty(); })) << otherWindows().join(", ").toStdString();
    // Either outcome counts as closed: a destroyed window leaves a null pointer, a hidden one is
    // merely not visible.
    for (const QPointer<QWidget>& window : opened)
        EXPECT_FALSE(window && window->isVisible()) << window->metaObject()->className();
    EXPECT_TRUE(tab->subWindowControllers.empty());
    // Jobs started by the switch finish first, so that none can still alter the work tree after
    // git has been asked for its status.
    EXPECT_TRUE(waitForJobs(tab->repositoryController()));
    // The first column is the index and the second the work tree: a blank followed by M is a
    // change that is still unstaged, just as it was written.
    EXPECT_EQ(other.git({"status", "--porcelain"}), " M a.txt\n");
    // The guarded pointer is null if the palette has already destroyed itself, and deleting null
    // does nothing.
    delete palette.data();
}

// The file menu of the commit's own window resets the file of its repository, after an alert over
// that window that names the repository, the commit and the file, while the main window shows
// another repository.
TEST_F(TabWindowsFollowTheRepositoryTest, ResetFromTheCommitsWindowAsksThereNamingWhatItResets)
{
    TestRepo repo, other;
    // The file goes from 1 to 2 in commits and then to an uncommitted text, so resetting it to
    // head must bring back 2 and leave nothing for git to report.
    repo.commit("one", {{"a.txt", "1\n"}});
    const std::string head = repo.commit("two", {{"a.txt", "2\n"}});
    repo.write("a.txt", "uncommitted\n");
    other.commitFile("a.txt", "other\n", "other");
    RepositoryController* controller = openTab(repo);
    ASSERT_TRUE(controller);
    auto* details = controller->commitDetailsContainer()->findChild<RevisionDetailsController*>();
    ASSERT_TRUE(details);
    controller->selectRevision(*Sha::fromString(QString::fromStdString(head)));
    ASSERT_TRUE(waitForDetails(details, head));
    details->separateWindowButton()->click();
    QPointer<RevisionDetailsWindowController> commit = waitForNewWindow<RevisionDetailsWindowController>();
    ASSERT_TRUE(commit);
    RevisionDetailsController* detached = commit->revisionDetailsController();
    ASSERT_TRUE(waitForDetails(detached, head));
    detached->tabButton(RevisionDetailsController::commitTab)->click();
    RevisionChangedFilesOutlineView* files = detached->summaryTab()->changedFilesView();
    ASSERT_TRUE(waitFor([&] { return changedFileRow(*files, QStringLiteral("a.txt")) >= 0; }));
    // Opened after the commit's window, in the same main window, so the selected tab now belongs
    // to the other repository. A reset that went by the selected tab would hit the wrong one.
    RepositoryController* shown = openTab(other);
    ASSERT_TRUE(shown);
    ASSERT_EQ(tabOf(shown)->mainWindow(), tabOf(controller)->mainWindow());
    ASSERT_EQ(tabOf(shown)->mainWindow()->selectedWindow(), tabOf(shown));
    commit->activateWindow();
    ASSERT_TRUE(waitFor([&] { return QApplication::activeWindow() == commit; }));

    const int row = changedFileRow(*files, QStringLiteral("a.txt"));
    // The row's rectangle is in viewport coordinates, which is why the event is sent to the
    // viewport and not to the view itself.
    const QPoint position = files->visualRect(files->model()->index(row, 0)).center();
    ASSERT_TRUE(onPopup([&] {
        QContextMenuEvent event(QContextMenuEvent::Mouse, position, files->viewport()->mapToGlobal(position));
        QApplication::sendEvent(files->viewport(), &event);
    }, [](QMenu* menu) {
        QMenu* reset = nullptr;
        for (QAction* item : menu->actions())
            if (item->text() == QStringLiteral("Reset File To"))
                reset = item->menu();
        ASSERT_TRUE(reset);
        for (QAction* item : reset->actions())
            if (item->text() == QStringLiteral("State At Commit…"))
                item->trigger();
        // Triggering an action from code does not close its menu as a click would.
        menu->close();
    }));
    QMessageBox* alert = nullptr;
    ASSERT_TRUE(waitFor([&] {
        // Searched below the first repository's tab, not the selected one. The search covers all
        // descendants, so it can find the alert even though its direct parent is the commit's
        // window.
        return (alert = tabOf(controller)->findChild<QMessageBox*>(QStringLiteral("resetFilesAlert"))) && alert->isVisible();
    }));
    EXPECT_EQ(alert->parentWidget(), commit.data());
    EXPECT_EQ(alert->windowTitle(), tabOf(controller)->title());
    EXPECT_EQ(alert->text(), QStringLiteral("Do you want to reset the file to the state it is at commit \u201c%1\u201d?")
                                 .arg(QString::fromStdString(head.substr(0, 7))));
    EXPECT_EQ(alert->informativeText(), QStringLiteral("The current changes to \u201ca.txt\u201d will be discarded."));
    for (QAbstractButton* button : alert->buttons())
        if (button->text() == QStringLiteral("Reset File"))
            button->click();
    // The reset runs after the click returns, so the status is polled until git reports no
    // difference from head.
    EXPECT_TRUE(waitFor([&] { return repo.git({"status", "--porcelain"}).empty(); }));
    EXPECT_EQ(fileBytes(repo.file("a.txt")), "2\n");
    commit->close();
}

} // namespace
} // namespace krel::test
