/*
 * Exercises the pane that lists a revision's changed files and shows their diffs, with its filter,
 * menus, header buttons and pop-up window, and compares the diffs with git's own. openChanges or
 * showChangesTabOf has to come first in most tests, since the other helpers work through the tab
 * pointer they set. A commit or another target is then shown, selectFile picks a file and waits
 * for its diff, and shownHunks turns that diff into text in the same reduced form that hunksOf
 * gives git's. Lists and diffs arrive some time after the call that asks for them, so old content
 * is cleared or the new content is waited for before a comparison.
 */
#include "ui/RevisionDetails/RevisionTabsFixture.h"
#include "support/LogCapture.h"
#include "ui/Commands/Lfs/LfsLocksServer.h"
#include "ui/PanelStub.h"
#include "ui/PopupMenus.h"
#include "ui/AccessibleActions.h"
#include "ui/PngBytes.h"

#include "Commands/CommandPanels.h"
#include "RevisionDetails/Changes/RevisionChangesTabController.h"
#include "RevisionDetails/FileTree/RevisionFileTreeModel.h"
#include "RevisionDetails/FileTree/RevisionFileTreeTabController.h"
#include "RevisionDetails/RevisionSummaryTabController.h"
#include "ui/RevisionDetails/DetailsShown.h"
#include "RevisionList/RevisionsHeaderController.h"
#include "RevisionList/RevisionTableView.h"
#include "CommitView/FileLists/ChangedFileOutlineView.h"
#include "CommitView/FileLists/FileListViewItem.h"
#include "Diff/File/DiffPopUpWindowController.h"
#include "Diff/Image/BinaryDiffView.h"
#include "Diff/Image/Views/OnionSkinImageDiffView.h"
#include "Diff/Image/Views/SwipeImageDiffView.h"
#include "Diff/Text/DiffTextView.h"
#include "Diff/Text/Layouts/FileViewHeaderController.h"
#include "Diff/Text/Layouts/SideBySideTextDiffView.h"
#include "Git/Diff/ParsedDiffContent.h"
#include "Git/Patch/UnifiedDiffExporter.h"
#include "History/Blame/BlameWindow.h"
#include "History/HistoryWindow.h"
#include "Widgets/Labels/FilepathLabel.h"
#include "Widgets/Labels/RoundedBackgroundLabel.h"
#include "Widgets/TextFields/FilterTextField.h"
#include "Widgets/TextFields/TextFieldWithFirstResponderEvent.h"
#include "Widgets/Views/FallbackView.h"

#include <QAbstractScrollArea>
#include <QImage>
#include <QApplication>
#include <QContextMenuEvent>
#include <QFile>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTabBar>
#include <QToolTip>
#include <QRegularExpression>
#include <QScrollBar>
#include <QMenu>
#include <QToolButton>

namespace krel::test {
namespace {

class ChangesTabTest : public RevisionTabsTest {
protected:
    void openChanges()
    {
        // A fatal failure inside a helper ends only that helper. The wrapper ends this one too, so
        // that the pane is not used after a failed open.
        ASSERT_NO_FATAL_FAILURE(openRepository());
        details->activateChangesTab();
        tab = details->changesTabController();
    }

    // The tab's window on screen, showing the diff of `path` in the commit with the changes.
    void showDiffInWindow(const QString& path)
    {
        ASSERT_NO_FATAL_FAILURE(openChanges());
        ASSERT_TRUE(showCommit(revisionTabsRepo().changes));
        ASSERT_TRUE(selectFile(path));
        // The window is shown once the diff has loaded; tests that take pictures, send events or
        // ask what is visible need it on screen.
        tab->window()->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(tab->window()));
    }

    // The repository's window on screen with its Changes tab chosen.
    void showChangesTabOf(TestRepo& repo)
    {
        ASSERT_NO_FATAL_FAILURE(openRepository(repo));
        controller->window()->resize(1024, 768);
        controller->window()->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(controller->window()));
        // Chosen by a click on the tab's button, as a user would, where openChanges switches the
        // pane by a call.
        QTest::mouseClick(details->tabButton(RevisionDetailsController::changesTab), Qt::LeftButton);
        tab = details->changesTabController();
    }

    // Clicks the revision list's row, which shows the commit `sha`, and waits for its details.
    bool clickRevisionRow(int row, const std::string& sha)
    {
        RevisionTableView* table = controller->tableView();
        const QRect rect = table->visualRect(table->model()->index(row, 0));
        // The point lies four pixels inside the right edge of column 0, half way down the row.
        // visualRect counts from the viewport, so the click is sent there and not to the table.
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, QPoint(rect.right() - 4, rect.center().y()));
        return waitForDetails(details, sha);
    }

    bool waitForDiff()
    {
        // Content that holds an error also ends the wait; shownHunks then tells it from a diff by
        // answering "no diff".
        return waitFor([&] { return !tab->isLoadingDiff() && tab->fileDiffView()->content().has_value(); });
    }

    // Selects the file's row alone and waits for its diff.
    bool selectFile(const QString& path)
    {
        // Without this the diff of the file shown before would satisfy waitForDiff at once.
        tab->fileDiffView()->setContent(std::nullopt);
        // The list fills as a job: under load its rows may come a moment after the commit.
        const bool selected = waitFor([&] {
            // The request is repeated on each poll until the row exists, and stops once the row is
            // current.
            if (selectedPath() != path)
                tab->selectFile(path);
            return selectedPath() == path;
        });
        return selected && waitForDiff();
    }

    QString selectedPath() const
    {
        const FileListViewItem* item = tab->focusedItem();
        return item ? item->path() : QString();
    }

    // The hunks of the shown diff as git prints them, from the first "@@" on.
    std::string shownHunks() const
    {
        // What cannot be shown is answered in words that match no diff, so a comparison fails with
        // the reason in its message.
        const auto& content = tab->fileDiffView()->content();
        if (!content || !content->ok())
            return "no diff";
        const auto parsed = std::dynamic_pointer_cast<const ParsedDiffContent>(content->value());
        if (!parsed || !parsed->diff())
            return "not parsed";
        return hunksOf(UnifiedDiffExporter::exportString(*parsed->diff()).toStdString());
    }

    // From the first hunk on, each hunk header reduced to its ranges with both counts written out.
    static std::string hunksOf(const std::string& patch)
    {
        // The lines before the first hunk, such as the file names, are dropped. A patch without
        // hunks is returned as it is.
        const size_t start = patch.find("\n@@");
        if (start == std::string::npos)
            return patch;
        // Git leaves out a count of 1 and may add text after the second "@@". Thus "@@ -5 +5,2 @@
        // name" becomes "@@ -5,1 +5,2 @@", and two writers of the same hunk compare equal. The
        // multiline option lets the pattern match at each line and not only at the start of the
        // text.
        static const QRegularExpression header(QStringLiteral("^@@ -(\\d+)(?:,(\\d+))? \\+(\\d+)(?:,(\\d+))? @@.*$"),
                                               QRegularExpression::MultilineOption);
        QString hunks = QString::fromStdString(patch.substr(start + 1));
        QString result;
        qsizetype position = 0;
        // The text between two headers is copied unchanged. position marks the end of the last
        // header, and what follows it is added after the loop.
        for (auto it = header.globalMatch(hunks); it.hasNext();) {
            const auto match = it.next();
            auto count = [&](int group) { return match.captured(group).isEmpty() ? QStringLiteral("1") : match.captured(group); };
            result += hunks.mid(position, match.capturedStart() - position) + QStringLiteral("@@ -%1,%2 +%3,%4 @@")
                          .arg(match.captured(1), count(2), match.captured(3), count(4));
            position = match.capturedEnd();
        }
        return (result + hunks.mid(position)).toStdString();
    }

    // Null until openChanges or showChangesTabOf has run, or the test has set it itself; the
    // helpers above use it without a check.
    RevisionChangesTabController* tab = nullptr;
};

TEST_F(ChangesTabTest, DiffsAgreeWithGitForRevisionsRangesAndTheWorkTree)
{
    auto& f = revisionTabsRepo();
    ASSERT_NO_FATAL_FAILURE(openChanges());
    ASSERT_TRUE(showCommit(f.changes));
    // The preference and the number git is given for it; they differ only for the preference 0.
    struct Case {
        int contextSize;
        int gitContext;
    };
    // Below 1 counts as 1.
    for (const Case c : {Case{0, 1}, Case{3, 3}, Case{12, 12}}) {
        SCOPED_TRACE(c.contextSize);
        // Set before the file is selected, since the diff is loaded with the setting of that
        // moment.
        UserDefaults::standard().set(PreferenceKey::contextSize, c.contextSize);
        for (const QString& path : {QStringLiteral("a.txt"), QStringLiteral("adir/inner.txt")}) {
            ASSERT_TRUE(selectFile(path));
            EXPECT_EQ(shownHunks(), hunksOf(f.repo.git({"diff", "-U" + std::to_string(c.gitContext), f.changes + "^",
                                                        f.changes, "--", path.toStdString()})));
        }
    }
    // The comparisons below ask git for three lines of context.
    UserDefaults::standard().set(PreferenceKey::contextSize, 3);

    // The range takes the newer commit first, while git diff takes the older one first.
    ASSERT_TRUE(showTarget(std::make_shared<RevisionDiffTarget::Range>(idOf(f.later), idOf(f.root))));
    ASSERT_TRUE(selectFile(QStringLiteral("a.txt")));
    EXPECT_EQ(shownHunks(), hunksOf(f.repo.git({"diff", "-U3", f.root, f.later, "--", "a.txt"})));

    // The files on disk are compared with the commit, which for git is a diff with a single
    // revision.
    ASSERT_TRUE(showTarget(std::make_shared<RevisionDiffTarget::WorkingDirectory>(idOf(f.later))));
    ASSERT_TRUE(selectFile(QStringLiteral("a.txt")));
    EXPECT_EQ(shownHunks(), hunksOf(f.repo.git({"diff", "-U3", f.later, "--", "a.txt"})));
}

TEST_F(ChangesTabTest, SelectionSurvivesARevisionChangeOrFallsBackToTheFirstFile)
{
    auto& f = revisionTabsRepo();
    ASSERT_NO_FATAL_FAILURE(openChanges());
    ASSERT_TRUE(showCommit(f.changes));
    ASSERT_TRUE(selectFile(QStringLiteral("adir/inner.txt")));

    // Only the commit changes here, without selectFile, so the old diff has to be cleared by hand
    // or the wait would end on it.
    tab->fileDiffView()->setContent(std::nullopt);
    ASSERT_TRUE(showCommit(f.later));
    ASSERT_TRUE(waitForDiff());
    EXPECT_EQ(selectedPath(), QStringLiteral("adir/inner.txt"));
    EXPECT_EQ(shownHunks(), hunksOf(f.repo.git({"diff", "-U3", f.later + "^", f.later, "--", "adir/inner.txt"})));

    // new.txt is not changed later: the first file takes over.
    ASSERT_TRUE(showCommit(f.changes));
    ASSERT_TRUE(selectFile(QStringLiteral("new.txt")));
    tab->fileDiffView()->setContent(std::nullopt);
    ASSERT_TRUE(showCommit(f.later));
    ASSERT_TRUE(waitForDiff());
    EXPECT_EQ(selectedPath(), QStringLiteral("a.txt"));
}

// Space on a file opens its diff in the pop-up window, whose arrows step through the list and
// which follows the list to another commit; when the pane has no commit to show, it closes
// rather than go on showing, and stepping through, the files of the one before.
TEST_F(ChangesTabTest, SpaceOpensTheDiffPopUpWhichFollowsTheList)
{
    auto& f = revisionTabsRepo();
    ASSERT_NO_FATAL_FAILURE(showDiffInWindow(QStringLiteral("a.txt")));
    tab->window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(tab->window()));
    QWidget* list = tab->fileListView()->fileListController().outlineView();
    // Gives an empty text while nothing is loaded, and for a failed diff or one that is not text.
    const auto shownIn = [](const FileDiffView* diff) {
        const auto& content = diff->content();
        const auto parsed = content && content->ok()
            ? std::dynamic_pointer_cast<const ParsedDiffContent>(content->value()) : nullptr;
        return parsed && parsed->diff() ? UnifiedDiffExporter::exportString(*parsed->diff()) : QString();
    };
    QTest::keyClick(list, Qt::Key_Space);
    DiffPopUpWindowController* popUp = tab->diffPopUpWindowController();
    ASSERT_TRUE(popUp);
    ASSERT_TRUE(waitFor([&] { return shownIn(popUp->fileDiffView()).contains("+changed"); }));
    // The arrow is meant for the pop-up, so it must be the active window before the key is sent.
    popUp->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(popUp));
    QTest::keyClick(popUp->fileDiffView(), Qt::Key_Down);
    // The key went to the pop-up, yet it is the tab's list that moves on; the pop-up then shows
    // what the tab shows.
    EXPECT_TRUE(waitFor([&] { return selectedPath() != QStringLiteral("a.txt"); }));
    EXPECT_TRUE(waitFor([&] { return shownIn(popUp->fileDiffView()) == shownIn(tab->fileDiffView()); }));

    ASSERT_TRUE(showCommit(f.later));
    // Two empty texts are equal too, so the tab must have a diff before the two are compared.
    EXPECT_TRUE(waitFor([&] {
        return !shownIn(tab->fileDiffView()).isEmpty() && shownIn(popUp->fileDiffView()) == shownIn(tab->fileDiffView());
    }));

    // Three commits: the pane shows none of them.
    controller->selectRevisions({idOf(f.root), idOf(f.changes), idOf(f.later)});
    EXPECT_TRUE(waitFor([&] { return !tab->diffPopUpWindowController(); }));
}

TEST_F(ChangesTabTest, FilterWaitsForTypingToPause)
{
    auto& f = revisionTabsRepo();
    ASSERT_NO_FATAL_FAILURE(openChanges());
    ASSERT_TRUE(showCommit(f.changes));
    auto& list = tab->fileListView()->fileListController();
    // The unfiltered count, for the checks that nothing is filtered yet and that Escape brings the
    // files back.
    const size_t all = list.dataSource().filteredChangedFiles().size();
    // Ctrl+F in the list opens the panel, though the window's Find has the same key.
    QWidget* window = tab->window();
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    // The key is to be handled for the list, so the list needs the focus in an active window.
    list.outlineView()->setFocus();
    QTest::keyClick(list.outlineView(), Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(tab->filterPanelHeight(), SlidingFilterPanel::openHeight);
    QTest::keyClicks(tab->filterTextField()->textField(), "inn");
    // Nothing is filtered while typing goes on.
    EXPECT_EQ(list.filterString(), QString());
    EXPECT_EQ(list.dataSource().filteredChangedFiles().size(), all);
    // The filter takes effect only after the pause. The count is asserted next because the path is
    // read from the first entry.
    ASSERT_TRUE(waitFor([&] { return list.filterString() == QStringLiteral("inn"); }));
    ASSERT_EQ(list.dataSource().filteredChangedFiles().size(), 1u);
    EXPECT_EQ(list.dataSource().filteredChangedFiles().front().path(), QStringLiteral("adir/inner.txt"));

    // Escape clears the filter and closes the panel.
    QTest::keyClick(tab->fileListView()->fileListController().outlineView(), Qt::Key_Escape);
    EXPECT_EQ(tab->filterPanelHeight(), 0);
    ASSERT_TRUE(waitFor([&] { return list.filterString().isEmpty(); }));
    EXPECT_EQ(list.dataSource().filteredChangedFiles().size(), all);
}

TEST_F(ChangesTabTest, LayoutMenuSwitchesEveryList)
{
    auto& f = revisionTabsRepo();
    ASSERT_NO_FATAL_FAILURE(openChanges());
    ASSERT_TRUE(showCommit(f.changes));
    // A second pane with no link to the first, to show that the choice reaches the lists of both.
    RevisionChangesTabController other(nullptr, RevisionDetailsControllerMode::detachedWindow);
    QMenu* menu = tab->settingsButton()->menu();
    // The menu is never popped up here, so the signal it would send is emitted by hand before its
    // items are read, and again before the check mark is read anew.
    emit menu->aboutToShow();
    const QList<QAction*> items = menu->actions();
    ASSERT_EQ(items.size(), 3);
    EXPECT_TRUE(items[1]->isChecked());
    items[0]->trigger();
    EXPECT_EQ(UserDefaults::standard().value(PreferenceKey::fileListLayout), std::optional<QString>("tree"));
    for (auto* changes : {tab, &other})
        EXPECT_EQ(changes->fileListView()->fileListController().layoutMode(), ChangedFileOutlineView::LayoutMode::tree);
    emit menu->aboutToShow();
    // The items are asked for afresh instead of through the earlier list, whose pointers might be
    // out of date after the signal.
    EXPECT_TRUE(menu->actions()[0]->isChecked());
    menu->actions()[2]->trigger();
    for (auto* changes : {tab, &other})
        EXPECT_EQ(changes->fileListView()->fileListController().layoutMode(),
                  ChangedFileOutlineView::LayoutMode::combinedList);
}

// The LFS items lock and unlock the row's file on the repository's LFS server.
TEST_F(ChangesTabTest, LfsItemsLockAndUnlockTheFile)
{
    LfsLocksServer server;
    TestRepo repo;
    // Tried and not demanded: on a machine without git-lfs the test is skipped and does not fail.
    if (repo.tryGit({"lfs", "install", "--local"}).exitCode != 0)
        GTEST_SKIP() << "git-lfs is not installed";
    repo.commitFile("a.bin", "x\n", "first");
    repo.git({"remote", "add", "origin", "https://example.com/o/r.git"});
    // This setting takes the lock calls to the test's server, whatever address the remote has.
    repo.git({"config", "lfs.url", server.url()});
    repo.git({"config", "lfs.locksverify", "false"});
    ASSERT_NO_FATAL_FAILURE(openRepository(repo));
    // The tab shows its only commit already: the user opens Changes with its button.
    const auto tabButton = [&](const QString& title) -> QToolButton* {
        for (auto* button : details->findChildren<QToolButton*>())
            if (button->text() == title)
                return button;
        return nullptr;
    };
    ASSERT_TRUE(tabButton("Changes") && tabButton("Commit"));
    QTest::mouseClick(tabButton("Changes"), Qt::LeftButton);
    tab = details->changesTabController();
    ASSERT_TRUE(showCommit(repo.revParse("HEAD")));
    ASSERT_TRUE(selectFile("a.bin"));
    auto& list = tab->fileListView()->fileListController();
    // The commit has one file, so the first row is a.bin.
    const QModelIndex row = list.dataSource().index(0, 0);
    RevisionSummaryTabController* summary = details->summaryTab();
    // The Changes tab's menu and the summary's, which routes the items through the menu's seam.
    const std::function<void(QMenu*)> menus[] = {
        [&](QMenu* menu) { tab->fillFileMenu(menu, row); },
        [&](QMenu* menu) {
            summary->fillFileMenu(menu, changedFileRow(*summary->changedFilesView(), QStringLiteral("a.bin")));
        }};
    // The loop variable has to be a reference: its address is compared with that of the second
    // entry to know when the summary's turn has come, and a copy would never match. The summary
    // goes second because it turns the pane to another tab.
    for (const auto& fill : menus) {
        // The summary's list is filled once its tab shows, as the user sees it before the menu.
        if (&fill == &menus[1]) {
            QTest::mouseClick(tabButton("Commit"), Qt::LeftButton);
            ASSERT_TRUE(waitFor([&] { return changedFileRow(*summary->changedFilesView(), QStringLiteral("a.bin")) >= 0; }));
        }
        // The items the menu shows, submenus included.
        const std::function<bool(QMenu*, const QString&)> chooseIn = [&](QMenu* menu, const QString& title) {
            // Searches depth first and triggers the first enabled item with the title. A disabled
            // one counts as not found. The function is held in a std::function so that it can call
            // itself for submenus.
            for (QAction* item : menu->actions()) {
                if (item->menu() && chooseIn(item->menu(), title))
                    return true;
                if (item->text() == title && item->isEnabled())
                    return item->trigger(), true;
            }
            return false;
        };
        // The menu is filled anew for each choice, so that its items match the lock's state at
        // that moment. It lives until the item has been triggered.
        const auto choose = [&](const QString& title) {
            QMenu menu;
            fill(&menu);
            return chooseIn(&menu, title);
        };
        ASSERT_TRUE(choose(QStringLiteral("Lock")));
        // Both menus start without a lock, since each round ends with the lock removed; that is
        // why the count must be exactly one.
        ASSERT_TRUE(waitFor([&] { return server.locks.size() == 1; }));
        EXPECT_EQ(server.locks.begin()->second.path, "a.bin");
        ASSERT_TRUE(choose(QStringLiteral("Unlock")));
        EXPECT_TRUE(waitFor([&] { return server.locks.empty(); }));
    }
}

// The items of the file menu for each kind of row and target.
TEST_F(ChangesTabTest, FileMenuByRowAndTarget)
{
    auto& f = revisionTabsRepo();
    // Set before the pane opens, because only the tree gives the folder "adir" a row of its own.
    UserDefaults::standard().set(PreferenceKey::fileListLayout, std::optional<QString>("tree"));
    ASSERT_NO_FATAL_FAILURE(openChanges());
    auto& list = tab->fileListView()->fileListController();
    // Walks the rows from the top as the view shows them, so a file inside a closed folder is not
    // found. A miss is recorded as a failure and answered with an invalid index.
    auto indexOf = [&](const QString& path) {
        auto* outline = list.outlineView();
        for (QModelIndex row = list.dataSource().index(0, 0); row.isValid(); row = outline->indexBelow(row))
            if (list.dataSource().item(row)->path() == path)
                return row;
        ADD_FAILURE() << path.toStdString();
        return QModelIndex();
    };
    // Selects exactly the given rows and fills the menu as for a click on the first of them. With
    // a second path this gives the menu for several files.
    auto menuFor = [&](const QStringList& paths) {
        auto menu = std::make_unique<QMenu>();
        list.outlineView()->selectionModel()->clearSelection();
        for (const QString& path : paths)
            list.outlineView()->selectionModel()->select(indexOf(path),
                                                         QItemSelectionModel::Select | QItemSelectionModel::Rows);
        tab->fillFileMenu(menu.get(), indexOf(paths.first()));
        return menu;
    };
    // Looks at the top level only; the entries of a submenu are read by resetEntries.
    auto item = [](QMenu* menu, const QString& title) -> QAction* {
        for (QAction* action : menu->actions())
            if (action->text() == title)
                return action;
        return nullptr;
    };
    // An item that is absent counts as not enabled, so a false in the table below covers both
    // cases.
    auto enabled = [&](QMenu* menu, const QString& title) {
        QAction* action = item(menu, title);
        return action && action->isEnabled();
    };
    auto resetEntries = [&](QMenu* menu) {
        QStringList titles;
        for (QAction* action : menu->actions())
            if (action->menu() && action->text().startsWith(QStringLiteral("Reset")))
                for (QAction* entry : action->menu()->actions())
                    titles << entry->text();
        return titles;
    };

    ASSERT_TRUE(showCommit(f.changes));
    // What the menu must offer for the selected paths. openSubmodule has a double use: it demands
    // the submodule item at the top and forbids the plain "Open".
    struct Row {
        QStringList paths;
        QString reset;
        bool externalDiff, history, saveAs, openSubmodule, blame;
    };
    // a.txt has the full set of a file's items, and it is the only row with blame. The picture
    // keeps the external diff but has no blame, and the submodule "mod" can be neither saved nor
    // compared outside. Two selected files lose the items that work on a single one.
    const Row rows[] = {
        {{"a.txt"}, "Reset File to", true, true, true, false, true},
        {{"new.txt"}, "Reset File to", false, true, true, false, false},
        {{"gone.txt"}, "Reset File to", false, true, true, false, false},
        {{"pic.png"}, "Reset File to", true, true, true, false, false},
        {{"adir"}, "Reset File to", false, true, true, false, false},
        {{"mod"}, "Reset File to", false, true, false, true, false},
        {{"a.txt", "new.txt"}, "Reset 2 Files to", false, false, false, false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.paths.join(u',').toStdString());
        const auto menu = menuFor(row.paths);
        EXPECT_TRUE(item(menu.get(), row.reset));
        EXPECT_EQ(enabled(menu.get(), "External Diff"), row.externalDiff);
        EXPECT_EQ(enabled(menu.get(), "History…"), row.history);
        EXPECT_EQ(enabled(menu.get(), "Save as…"), row.saveAs);
        // Offered for any single row, the deleted file and the folder included, but not for two.
        EXPECT_EQ(enabled(menu.get(), "Show in File Tree"), row.paths.size() == 1);
        EXPECT_EQ(menu->actions().first()->text() == "Open Submodule in New Tab", row.openSubmodule);
        EXPECT_EQ(item(menu.get(), "Open") != nullptr, !row.openSubmodule);
        EXPECT_TRUE(enabled(menu.get(), "Show in File Manager"));
        EXPECT_EQ(enabled(menu.get(), "Blame/Timeline…"), row.blame);
        // The folder has the reset item but no entries below it; each other row has two.
        const bool folder = row.paths.first() == "adir";
        EXPECT_EQ(resetEntries(menu.get()).size(), folder ? 0 : 2);
    }

    // For a range, the two entries name its ends, newer first. For the work tree below there is no
    // such entry, nor anything to save.
    const Sha later = idOf(f.later), root = idOf(f.root);
    ASSERT_TRUE(showTarget(std::make_shared<RevisionDiffTarget::Range>(later, root)));
    {
        const auto menu = menuFor({"a.txt"});
        EXPECT_EQ(resetEntries(menu.get()),
                  (QStringList{"State at Commit '" + later.shortHexString() + "'…",
                               "State at Commit '" + root.shortHexString() + "'…"}));
        EXPECT_FALSE(item(menu.get(), "Show in File Tree"));
        EXPECT_TRUE(item(menu.get(), "Save as…"));
    }
    ASSERT_TRUE(showTarget(std::make_shared<RevisionDiffTarget::WorkingDirectory>(later)));
    {
        const auto menu = menuFor({"a.txt"});
        EXPECT_FALSE(item(menu.get(), "Save as…"));
        EXPECT_FALSE(item(menu.get(), "Show in File Tree"));
        EXPECT_TRUE(resetEntries(menu.get()).isEmpty());
    }
}

// The items the list's menu enables once it knows the clicked row act when chosen there.
TEST_F(ChangesTabTest, ItemsEnabledForTheClickedRowActWhenChosen)
{
    auto& f = revisionTabsRepo();
    ASSERT_NO_FATAL_FAILURE(openChanges());
    ASSERT_TRUE(showCommit(f.changes));
    const Sha sha = idOf(f.changes);
    // The window the item opened, found as the user sees it, checked and closed.
    const auto closedAfter = [](QWidget* window, const std::function<bool()>& shows) {
        // The pointer turns null when the window is destroyed, so the last wait shows that closing
        // also deletes it. The window is closed even if it never showed what was expected, and so
        // does not stay open for the next item.
        QPointer<QWidget> opened(window);
        const bool shown = opened && waitFor(shows);
        if (opened)
            opened->close();
        return shown && waitFor([&] { return !opened; });
    };
    TempDir folder;
    const QString saved = QString::fromStdString(folder.file("a.txt"));
    // The stub is given the same path that the check of "Save as…" reads back.
    const PanelStub savePanel(CommandPanels::save, saved);
    auto* tree = details->fileTreeTabController();
    // The file tree's item last: it turns the pane to another tab.
    const std::pair<const char*, std::function<bool()>> items[] = {
        {"History…",
         [&] {
             HistoryWindow* history = waitForNewWindow<HistoryWindow>();
             return closedAfter(history, [&] {
                 // The order of the conditions matters: the first revision is read only when the
                 // window is in file mode, has loaded and has a selection.
                 const auto* file = std::get_if<FileHistoryMode::File>(&history->mode().value);
                 return file && file->path == "a.txt" && history->isLoaded() && !history->selectedRevisions().empty() &&
                        history->selectedRevisions().front()->sha() == sha;
             });
         }},
        {"Blame/Timeline…",
         [&] {
             BlameWindow* blame = waitForNewWindow<BlameWindow>();
             return closedAfter(blame, [&] {
                 // The index is negative while nothing is current, so it is tested before it
                 // becomes an unsigned position.
                 const auto& navigation = blame->navigation();
                 return blame->pathLabel()->filepath() == "a.txt" && navigation.currentIndex() >= 0 &&
                        navigation.items().at(size_t(navigation.currentIndex())).sha == sha;
             });
         }},
        {"Save as…",
         [&] {
             // The file is opened afresh on each poll, as it may not exist yet or may be only
             // partly written.
             QFile file(saved);
             return file.open(QIODevice::ReadOnly) &&
                    file.readAll().toStdString() == f.repo.git({"show", f.changes + ":a.txt"});
         }},
        {"Show in File Tree",
         [&] {
             // The pane must be idle before its selection is trusted. A line end is added to the
             // path because ls-tree closes its line with one.
             return details->activeTab() == RevisionDetailsController::fileTreeTab && tree->isIdle() &&
                    tree->selectedItem() &&
                    tree->selectedItem()->fileTreeItem.filePath.toStdString() + "\n" ==
                        f.repo.git({"ls-tree", "-r", "--name-only", f.changes, "--", "a.txt"});
         }},
    };
    ASSERT_TRUE(selectFile(QStringLiteral("a.txt")));
    ChangedFileOutlineView* outline = tab->fileListView()->fileListController().outlineView();
    // Taken once, from the row that selectFile made current; the same point is used for the four
    // items.
    const QPoint position = outline->visualRect(outline->currentIndex()).center();
    for (const auto& [title, acted] : items) {
        SCOPED_TRACE(title);
        ASSERT_TRUE(chooseFromPopup(
            [&] {
                // A context menu event is sent to the viewport as the mouse would send it, with
                // the point both in the viewport and on the screen: the first finds the row, the
                // second places the menu.
                QContextMenuEvent event(QContextMenuEvent::Mouse, position, outline->viewport()->mapToGlobal(position));
                QApplication::sendEvent(outline->viewport(), &event);
            },
            QString::fromUtf8(title)));
        EXPECT_TRUE(waitFor(acted));
    }
}

// The header's entire-file toggle shows the whole file at once, and its hunks again when off.
TEST_F(ChangesTabTest, EntireFileToggleReloadsTheShownDiff)
{
    auto& f = revisionTabsRepo();
    ASSERT_NO_FATAL_FAILURE(openChanges());
    ASSERT_TRUE(showCommit(f.changes));
    ASSERT_TRUE(selectFile(QStringLiteral("a.txt")));
    QToolButton* toggle = tab->fileDiffView()->headerController()->showEntireFileToggleButton();
    ASSERT_TRUE(toggle->isVisible() && toggle->isEnabled());
    // The toggle starts off, so the first click turns it on. 100000 lines of context are more than
    // the file has, which makes git print it as one hunk.
    for (const auto& [on, context] : {std::pair{true, "-U100000"}, std::pair{false, "-U3"}}) {
        QTest::mouseClick(toggle, Qt::LeftButton);
        EXPECT_EQ(toggle->isChecked(), on);
        const std::string expected = hunksOf(f.repo.git({"diff", context, f.changes + "^", f.changes, "--", "a.txt"}));
        // The text is waited for, since the earlier diff may still be shown just after the click.
        EXPECT_TRUE(waitFor([&] { return !tab->isLoadingDiff() && shownHunks() == expected; })) << shownHunks();
    }
}

// A diff shows at least one line of context: "+" after "−" reached 0 shows one line more, not
// the same diff again.
TEST_F(ChangesTabTest, MoreContextAfterNoneShowsTwoLines)
{
    auto& f = revisionTabsRepo();
    // From 1, "−" takes the setting to 0, which still shows one line. Adding one to that 0 would
    // show the same diff again, so "+" has to arrive at two lines.
    UserDefaults::standard().set(PreferenceKey::contextSize, 1);
    ASSERT_NO_FATAL_FAILURE(openChanges());
    ASSERT_TRUE(showCommit(f.changes));
    ASSERT_TRUE(selectFile(QStringLiteral("a.txt")));
    FileViewHeaderController* header = tab->fileDiffView()->headerController();
    // The order is part of the case: the second button is pressed on the state the first one left.
    for (const auto& [button, context] : {std::pair{header->decreaseVisibleLinesButton(), "-U1"},
                                          std::pair{header->increaseVisibleLinesButton(), "-U2"}}) {
        QTest::mouseClick(button, Qt::LeftButton);
        const std::string expected = hunksOf(f.repo.git({"diff", context, f.changes + "^", f.changes, "--", "a.txt"}));
        EXPECT_TRUE(waitFor([&] { return !tab->isLoadingDiff() && shownHunks() == expected; })) << context << shownHunks();
    }
}

// A screen reader's toggle action changes the diff as a click does, never the button alone.
TEST_F(ChangesTabTest, HeaderTogglesAnswerAnAssistiveToolsToggleAction)
{
    auto& f = revisionTabsRepo();
    ASSERT_NO_FATAL_FAILURE(showDiffInWindow(QStringLiteral("a.txt")));
    FileViewHeaderController* header = tab->fileDiffView()->headerController();
    // value(0) gives an empty name when the button offers no action, so the check fails instead of
    // reading past the list.
    ASSERT_EQ(accessibleActions(header->showEntireFileToggleButton()).value(0), QAccessibleActionInterface::toggleAction());
    for (const auto& [on, context] : {std::pair{true, "-U100000"}, std::pair{false, "-U3"}}) {
        ASSERT_TRUE(doAccessibleAction(header->showEntireFileToggleButton()));
        EXPECT_EQ(header->showEntireFileToggleButton()->isChecked(), on);
        const std::string expected = hunksOf(f.repo.git({"diff", context, f.changes + "^", f.changes, "--", "a.txt"}));
        EXPECT_TRUE(waitFor([&] { return !tab->isLoadingDiff() && shownHunks() == expected; })) << shownHunks();
    }
    // The side-by-side view is looked for on each poll, as it may not exist until the layout is
    // first used. A missing view counts as not shown.
    const auto sideBySideShown = [&] {
        auto* view = tab->fileDiffView()->findChild<SideBySideTextDiffView*>();
        return view && view->isVisible();
    };
    for (const bool on : {true, false}) {
        ASSERT_TRUE(doAccessibleAction(header->diffLayoutModeToggleButton()));
        EXPECT_EQ(header->diffLayoutModeToggleButton()->isChecked(), on);
        EXPECT_TRUE(waitFor([&] { return sideBySideShown() == on; }));
    }
}

// The same for the pane's tab buttons and an image diff's mode buttons.
TEST_F(ChangesTabTest, TabAndImageModeButtonsAnswerAnAssistiveToolsToggleAction)
{
    // Two commits of one small picture in different colours, so that HEAD's diff has both an old
    // and a new side.
    const auto png = [](QColor fill) { return pngBytes(solidPicture(fill, 6, 4)).toStdString(); };
    TestRepo repo;
    repo.commitFile("img.png", png(Qt::red), "red");
    repo.commitFile("img.png", png(Qt::blue), "blue");
    ASSERT_NO_FATAL_FAILURE(openRepository(repo));
    controller->window()->resize(1024, 768);
    controller->window()->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(controller->window()));
    ASSERT_TRUE(showCommit(repo.revParse("HEAD")));

    ASSERT_TRUE(doAccessibleAction(details->tabButton(RevisionDetailsController::changesTab)));
    EXPECT_EQ(details->activeTab(), RevisionDetailsController::changesTab);
    tab = details->changesTabController();
    EXPECT_TRUE(tab->isVisible());
    // Filled in by the wait and used after it; the assertion guarantees it is not null. The mode
    // buttons are tried only when the pictures have loaded.
    BinaryDiffView* images = nullptr;
    ASSERT_TRUE(waitFor([&] {
        images = tab->fileDiffView()->findChild<BinaryDiffView*>();
        return images && images->isVisible() && images->diffImage().has_value();
    }));
    struct Case {
        QAbstractButton* button;
        QWidget* shown;
    };
    // Side by side comes last, after two other modes, so that its check also follows a real change
    // of mode.
    for (const Case& c : {Case{images->swipeButton(), images->swipeImageDiffView()},
                          Case{images->onionSkinButton(), images->onionSkinImageDiffView()},
                          Case{images->sideBySideButton(), images->container(BinaryDiffView::oldSide)}}) {
        SCOPED_TRACE(c.button->text().toStdString());
        ASSERT_TRUE(doAccessibleAction(c.button));
        EXPECT_TRUE(c.shown->isVisible());
        EXPECT_TRUE(c.button->isChecked());
    }
}

// The header's hidden-symbols toggle marks the spaces of changed lines too, over their colour.
TEST_F(ChangesTabTest, HiddenSymbolsToggleMarksSpacesOfChangedLines)
{
    ASSERT_NO_FATAL_FAILURE(showDiffInWindow(QStringLiteral("a.txt")));
    auto* text = tab->fileDiffView()->findChild<DiffTextView*>();
    ASSERT_TRUE(text);
    // The space of the removed line "line 5", on the removed lines' colour.
    const qsizetype space = text->text().indexOf(QStringLiteral("line 5\n")) + 4;
    // A text that is not found gives -1, which plus 4 is 3, so anything above 3 means the line is
    // there. The 4 is the place of the space after "line".
    ASSERT_GT(space, 3);
    const QPointF left = text->characterPoint(space);
    const QPointF right = text->characterPoint(space + 1);
    // The cell reaches from the space to the character after it and is one row high. The character
    // points belong to the whole text, so the scroll position is taken off to reach the viewport,
    // and the rectangle is widened to whole pixels.
    const QRect cell = QRectF(QPointF(left.x() - text->horizontalScrollBar()->value(), text->viewportY(left.y())),
                              QPointF(right.x() - text->horizontalScrollBar()->value(),
                                      text->viewportY(left.y()) + text->rowHeight(text->rowOfCharacter(space))))
                           .toAlignedRect();
    // Taken before the toggle is pressed, to compare with both later pictures. With the marks on
    // it must differ, and with them off again it must be the same to the pixel.
    const QImage plain = text->viewport()->grab(cell).toImage();

    QToolButton* toggle = tab->fileDiffView()->headerController()->showHiddenSymbolsToggleButton();
    ASSERT_TRUE(toggle->isVisible() && toggle->isEnabled());
    QTest::mouseClick(toggle, Qt::LeftButton);
    ASSERT_TRUE(text->showsInvisibles());
    EXPECT_NE(text->viewport()->grab(cell).toImage(), plain);
    QTest::mouseClick(toggle, Qt::LeftButton);
    EXPECT_EQ(text->viewport()->grab(cell).toImage(), plain);
}

// Resting the pointer on the code pops up nothing of the repository's tab; its tab keeps that tooltip.
TEST_F(ChangesTabTest, DiffShowsNoTooltipOfTheRepositoryTab)
{
    auto& f = revisionTabsRepo();
    ASSERT_NO_FATAL_FAILURE(showDiffInWindow(QStringLiteral("a.txt")));
    QWidget* window = tab->window();
    const QString path = QString::fromStdString(f.repo.path());
    auto* tabBar = window->findChild<QTabBar*>();
    ASSERT_TRUE(tabBar);
    EXPECT_TRUE(tabBar->tabToolTip(tabBar->currentIndex()).contains(path));
    QAbstractScrollArea* code = nullptr;
    // Takes the first scroll area on screen, since the diff view may also hold hidden ones for
    // other layouts.
    for (auto* area : tab->fileDiffView()->findChildren<QAbstractScrollArea*>())
        if (area->isVisible() && !code)
            code = area;
    ASSERT_TRUE(code);
    const QPoint at = code->viewport()->rect().center();
    // Qt offers a tooltip event that a widget leaves alone to its parents in turn, which is how a
    // tooltip set further up could appear over the code.
    QHelpEvent rest(QEvent::ToolTip, at, code->viewport()->mapToGlobal(at));
    QApplication::sendEvent(code->viewport(), &rest);
    // Another tooltip would be no failure; only one with the repository's path is.
    EXPECT_FALSE(QToolTip::isVisible() && QToolTip::text().contains(path)) << QToolTip::text().toStdString();
    // Hidden again so that it does not stay on screen for what runs next.
    QToolTip::hideText();
}

// A root commit's files show their diff against nothing, and that is no error to log.
TEST_F(ChangesTabTest, RootCommitDiffShowsWithoutAnError)
{
    auto& f = revisionTabsRepo();
    ASSERT_NO_FATAL_FAILURE(openChanges());
    ASSERT_TRUE(showCommit(f.root));
    // Starts after the commit is shown, so only errors logged while the file's diff loads are
    // counted.
    LogCapture log(LogLevel::Error);
    ASSERT_TRUE(selectFile(QStringLiteral("a.txt")));
    // A root commit has no parent to diff with, so git show is asked, with an empty format to
    // leave out the commit's message.
    EXPECT_EQ(shownHunks(), hunksOf(f.repo.git({"show", "--format=", "-U3", f.root, "--", "a.txt"})));
    EXPECT_TRUE(log.messages().isEmpty()) << log.messages().join('\n').toStdString();
}

// One commit chosen after two: the header names that commit alone, nothing of the pair stays.
TEST_F(ChangesTabTest, HeaderForgetsTheSecondCommitOfAReplacedPair)
{
    auto& f = revisionTabsRepo();
    ASSERT_NO_FATAL_FAILURE(openChanges());
    QWidget* window = details->window();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    RevisionsHeaderController* header = details->headerController();
    // Hidden and empty labels are left out, so a label kept for a second commit counts only while
    // it shows something. The texts are sorted because the order in which children are found need
    // not be their order on screen.
    const auto shownShas = [header] {
        QStringList shas;
        for (auto* label : header->findChildren<RoundedBackgroundLabel*>())
            if (label->isVisible() && !label->text().isEmpty())
                shas << label->text();
        shas.sort();
        return shas;
    };
    const auto shortSha = [](const std::string& sha) { return idOf(sha).shortHexString(); };
    QStringList pair{shortSha(f.later), shortSha(f.root)};
    pair.sort(); // as shownShas() lists them: the ids' order changes with the commits' times
    ASSERT_TRUE(showTarget(std::make_shared<RevisionDiffTarget::Range>(idOf(f.later), idOf(f.root))));
    EXPECT_TRUE(waitFor([&] { return shownShas() == pair; }))
        << shownShas().join(' ').toStdString();
    // Measured while the pair is shown and before the single commit replaces it; the header must
    // then be lower.
    const int pairHeight = header->height();
    ASSERT_TRUE(showCommit(f.changes));
    EXPECT_TRUE(waitFor([&] { return shownShas() == QStringList{shortSha(f.changes)}; }))
        << shownShas().join(' ').toStdString();
    EXPECT_LT(header->height(), pairHeight);
}

TEST_F(ChangesTabTest, AnEmptyCommitSaysItHasNoChanges)
{
    TestRepo repo;
    repo.commitFile("a.txt", "a\n", "with a file");
    repo.git({"commit", "-q", "--allow-empty", "-m", "empty"});
    ASSERT_NO_FATAL_FAILURE(showChangesTabOf(repo));
    // Looked up once and kept: the same view is asked again after the second click, when it must
    // be hidden.
    auto* noChanges = tab->findChild<FallbackView*>();
    ASSERT_TRUE(noChanges);

    // A linear history: row 0 shows HEAD, row 1 its parent.
    const auto clickRow = [&](int row, const std::string& rev) { return clickRevisionRow(row, repo.revParse(rev)); };

    ASSERT_TRUE(clickRow(0, "HEAD"));
    // Confirms with git that the commit really changes no file.
    EXPECT_TRUE(repo.git({"diff-tree", "--no-commit-id", "-r", "--name-only", "HEAD"}).empty());
    EXPECT_TRUE(noChanges->isVisible());
    EXPECT_EQ(noChanges->titleLabel()->text(), "No changes");
    EXPECT_TRUE(noChanges->titleLabel()->isVisible());
    EXPECT_FALSE(tab->fileListView()->isVisible());

    // Going on to a commit with a file shows that the message gives way to the list again.
    ASSERT_TRUE(clickRow(1, "HEAD~1"));
    EXPECT_FALSE(noChanges->isVisible());
    ASSERT_TRUE(tab->fileListView()->isVisible());
    EXPECT_FALSE(tab->fileListView()->isEmpty());
}

// A file moved without a change in content: the diff says so and names both paths, where empty
// panes would read as a file that lost its lines.
TEST_F(ChangesTabTest, APureRenameSaysSoAndNamesBothPaths)
{
    TestRepo repo;
    repo.commitFile("keep.txt", "one\ntwo\n", "add");
    repo.git({"mv", "keep.txt", "moved.txt"});
    repo.git({"commit", "-q", "-m", "rename"});
    // Makes sure that git itself sees a pure rename, with a similarity of 100, before the pane is
    // asked about it.
    ASSERT_EQ(repo.git({"diff-tree", "-M", "--no-commit-id", "-r", "--name-status", "HEAD"}), "R100\tkeep.txt\tmoved.txt\n");
    ASSERT_NO_FATAL_FAILURE(showChangesTabOf(repo));
    ASSERT_TRUE(clickRevisionRow(0, repo.revParse("HEAD")));
    // No file is chosen by the test: the pane has to select the only one by itself.
    ASSERT_TRUE(waitForDiff());
    FallbackView* said = nullptr;
    // Searched for on each poll, since the view may be made only when there is something to say.
    ASSERT_TRUE(waitFor([&] {
        said = tab->fileDiffView()->findChild<FallbackView*>();
        return said && said->isVisible();
    }));
    EXPECT_EQ(said->titleLabel()->text(), "File renamed without changes");
    EXPECT_EQ(said->subtitleLabel()->text(), "keep.txt → moved.txt");

    // A label on its own, given both paths, must word its tooltip just as the diff does.
    FilepathLabel label;
    label.setFilepath("moved.txt");
    label.setOldFilepath(QString("keep.txt"));
    EXPECT_EQ(label.toolTip(), "keep.txt → moved.txt");
}

} // namespace
} // namespace krel::test
