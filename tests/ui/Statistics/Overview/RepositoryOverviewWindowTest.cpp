/*
 * Opens the treemap window on repositories whose authors, times and files are known, and compares
 * the tree, the lists and the tooltips with them. Loading runs in a git child, so tests wait for
 * data() before they read the tree or the layout; the commit and author lists then follow the
 * selected cell. Other cases let git fail, close the window while git still runs, or close it by
 * keyboard. Windows from open() are held in a QPointer, which becomes null once closing has
 * destroyed them.
 */
#include "Git/Statistics/CommitsCountTree.h"
#include "Statistics/Overview/CommitsCountDataSource.h"
#include "Statistics/DateRangeButton.h"
#include "Statistics/Overview/OverviewAuthorsTab.h"
#include "Statistics/Overview/OverviewCommitRowDelegate.h"
#include "Statistics/Overview/OverviewCommitsModel.h"
#include "Statistics/Overview/OverviewCommitsTab.h"
#include "Statistics/Overview/OverviewPathText.h"
#include "Statistics/Overview/RepositoryOverviewWindow.h"
#include "Statistics/Overview/Treemap.h"
#include "Statistics/Overview/TreemapCellPainter.h"
#include "Statistics/Overview/TreemapTooltipView.h"
#include "Widgets/Views/FallbackView.h"
#include "support/Processes.h"
#include "ui/Avatars/AvatarServer.h"
#include "ui/Screenshots.h"
#include "ui/Statistics/StatisticsFixtures.h"
#include "ui/UiApplication.h"

#include <QApplication>
#include <QCursor>
#include <QFileInfo>
#include <QHelpEvent>
#include <QLabel>
#include <QPointer>
#include <QTableView>
#include <QToolTip>

#include <gtest/gtest.h>

#include <functional>

#include <sys/stat.h>

using namespace krel;

using namespace krel::test;

namespace {

// A QDateTime made this way is in local time, as are the days chosen in the range, so the expected
// counts do not depend on the time zone.
long long overviewSeconds(int year, int month, int day, int hour, int minute = 0)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute)).toSecsSinceEpoch();
}

// src/main.c has three of the five commits, which makes it the largest file. The third and fourth
// commits lie one minute apart on both sides of midnight after 20 February, to test the end of a
// range, and March has no commit.
TestRepo overviewWindowRepository()
{
    return datedRepository({{"Ann <ann@x>", overviewSeconds(2024, 1, 15, 9), "src/main.c"},
                            {"Bob <bob@x>", overviewSeconds(2024, 2, 3, 14), "src/main.c"},
                            {"Ann <ann@x>", overviewSeconds(2024, 2, 20, 23, 59), "src/util.c"},
                            {"Cid <cid@x>", overviewSeconds(2024, 2, 21, 0, 0), "doc/readme.txt"},
                            {"Ann <ann@x>", overviewSeconds(2024, 4, 1, 8), "src/main.c"}});
}

// git children reading an overview's history in `workTree`.
int overviewGitChildren(const std::string& workTree)
{
    int count = 0;
    for (const auto& folder : processFolders()) {
        const std::string commandLine = procFile(folder / "cmdline");
        std::error_code error;
        // A process may end between the listing and this read, so the error is taken as a value
        // and that process is skipped instead of throwing. The link holds a resolved path, hence
        // canonical() for the work tree. The option sought in the command line tells the
        // overview's git from other children in the same folder.
        const auto cwd = std::filesystem::read_symlink(folder / "cwd", error);
        if (!error && cwd == std::filesystem::canonical(workTree) &&
            commandLine.find("core.quotepath=false") != std::string::npos)
            ++count;
    }
    return count;
}

} // namespace

TEST(RepositoryOverviewWindow, ShowsTheLargestFileWithItsCommitsAndAuthors)
{
    uiApplication();
    TestRepo repo = overviewWindowRepository();
    auto* window = RepositoryOverviewWindow::open(nullptr, statisticsModuleOf(repo));
    // Becomes null when the window is destroyed, which the last line of the test waits for. The
    // plain pointer must not be used after that.
    QPointer<RepositoryOverviewWindow> guard(window);
    EXPECT_EQ(window->windowTitle(), QFileInfo(QString::fromStdString(repo.path())).fileName() + " - Repository Treemap");
    ASSERT_TRUE(waitFor([&] { return window->data() != nullptr; }));
    EXPECT_TRUE(window->hintLabel()->isVisible());
    // The treemap has most of the window, so that its names are not cut short for the lists beside it.
    EXPECT_GT(window->treemap()->width(), 2 * window->commitsTab()->width()) << window->treemap()->width();
    EXPECT_EQ(window->dateRangeButton()->dateRange(), (std::pair{QDate(2024, 1, 15), QDate(2024, 4, 1)}));

    const CommitsCountTree& tree = window->dataSource()->tree();
    // Each commit changes one file, so the root's value is the number of commits, not a larger sum
    // over files.
    EXPECT_EQ(tree.root().sizeValue, std::stoi(repo.git({"rev-list", "--count", "HEAD"})));
    EXPECT_EQ(window->treemap()->selectedIndexPath(), tree.largestItemPath());
    EXPECT_EQ(window->selectedFileNameLabel()->text(), "main.c");
    EXPECT_EQ(window->selectedFilePathLabel()->text(), "src");
    EXPECT_EQ(window->commitsTab()->filepath(), "src/main.c");
    OverviewCommitsModel* commits = window->commitsTab()->model();
    ASSERT_EQ(commits->rowCount(), 3);
    // Headers are read for the rows shown.
    commits->data(commits->index(0), Qt::DisplayRole);
    // Asking for the row above only starts the read of its header, which is null until git has
    // answered.
    ASSERT_TRUE(waitFor([&] { return commits->header(0) != nullptr; }));
    // The newest commit comes first: the fifth one, of 1 April, is the last to change src/main.c.
    EXPECT_EQ(commits->data(commits->index(0), Qt::DisplayRole).toString(), "commit 5");
    // The authors are those of the selected file alone. Ann has its commits of 15 January and 1
    // April, and Bob that of 3 February, so 2 of 3 are Ann's; her commit to src/util.c does not
    // count.
    const auto& authors = window->authorsTab()->authors();
    ASSERT_EQ(authors.size(), 2);
    EXPECT_EQ(authors[0].author.name, "Ann");
    EXPECT_EQ(authors[0].commitsCount, 2);
    EXPECT_EQ(window->authorsTab()->allCommitsCount(), 3);

    // February alone: 23:59 on the last day is in, 00:00 on the next day is not.
    window->dateRangeButton()->setDateRange(QDate(2024, 2, 1), QDate(2024, 2, 20));
    // The two are Bob's commit of 3 February and Ann's of 20 February at 23:59.
    EXPECT_EQ(window->dataSource()->tree().root().sizeValue, 2);
    EXPECT_EQ(window->dataSource()->tree().root().children->size(), 1u) << "doc/ has no commit then";
    // A period without commits leaves the root alone, selected.
    window->dateRangeButton()->setDateRange(QDate(2024, 3, 1), QDate(2024, 3, 2));
    EXPECT_TRUE(window->dataSource()->tree().root().children->empty());
    EXPECT_EQ(window->treemap()->selectedIndexPath(), Treemap::IndexPath{0});
    EXPECT_EQ(window->commitsTab()->model()->rowCount(), 0);

    // Back to the whole period, so that the screenshots show a filled treemap and not the empty
    // one.
    window->dateRangeButton()->setDateRange(QDate(2024, 1, 15), QDate(2024, 4, 1));
    window->resize(900, 600);
    window->show();
    EXPECT_TRUE(saveScreenshotsInBothPalettes(*window, "repository-treemap"));
    window->close();
    EXPECT_TRUE(waitFor([&] { return !guard; }));
}

TEST(RepositoryOverviewWindow, AFailedLoadShowsGitsMessage)
{
    uiApplication();
    // A repository without commits makes git fail, and the subtitle has to carry git's own words.
    TestRepo empty;
    RepositoryOverviewWindow window(nullptr, statisticsModuleOf(empty));
    ASSERT_TRUE(waitFor([&] { return window.fallbackView()->titleLabel()->text() == "Error"; }));
    EXPECT_TRUE(window.fallbackView()->subtitleLabel()->text().contains("does not have any commits"));
}

TEST(RepositoryOverviewWindow, ClosingWhileLoadingLeavesNoGitChild)
{
    uiApplication();
    TestRepo repo = overviewWindowRepository();
    // git opens its mailmap before printing anything: a pipe nobody writes keeps it waiting.
    const std::string fifo = repo.file(".git/blocked-mailmap");
    // Opening a pipe for reading blocks until someone opens it for writing, so git can neither
    // finish nor fail by itself.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    repo.git({"config", "mailmap.file", fifo});
    // The count before opening is the baseline, so that the checks below look at the window's own
    // children.
    const int before = overviewGitChildren(repo.path());
    auto* window = RepositoryOverviewWindow::open(nullptr, statisticsModuleOf(repo));
    QPointer<RepositoryOverviewWindow> guard(window);
    // Closing has to wait until git is really running. Otherwise the test could pass with no child
    // to end.
    ASSERT_TRUE(waitFor([&] { return overviewGitChildren(repo.path()) > before; }));
    EXPECT_EQ(window->fallbackView()->titleLabel()->text(), "Loading");
    window->close();
    // As git is held by the pipe, the count can only fall back because closing the window ended
    // the child.
    EXPECT_TRUE(waitFor([&] { return overviewGitChildren(repo.path()) == before; }));
    EXPECT_TRUE(waitFor([&] { return !guard; }));
}

TEST(RepositoryOverviewWindow, EscapeAndCtrlWCloseIt)
{
    uiApplication();
    TestRepo repo = overviewWindowRepository();
    // QKeySequence::Close is the platform's own binding for closing, Ctrl+W on Linux.
    for (const QKeySequence& key : {QKeySequence(Qt::Key_Escape), QKeySequence(QKeySequence::Close)}) {
        SCOPED_TRACE(key.toString().toStdString());
        QPointer<RepositoryOverviewWindow> window = RepositoryOverviewWindow::open(nullptr, statisticsModuleOf(repo));
        ASSERT_TRUE(waitFor([&] { return window->data() != nullptr; }));
        window->activateWindow();
        // Qt gives shortcuts to the active window, so a key sent earlier could be lost.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        // The key goes to the treemap, not to the window, so it must also close the window when a
        // child has the focus.
        QTest::keySequence(window->treemap(), key);
        EXPECT_TRUE(waitFor([&] { return !window || !window->isVisible(); }));
        // Null if closing has already destroyed the window, and deleting null does nothing. A
        // window that is only hidden goes here, before the next round opens another.
        delete window.data();
    }
}

TEST(RepositoryOverviewWindow, CommitRowsShowTheAuthorsAvatarNamedInItsTooltip)
{
    uiApplication();
    // A new address for each run keeps a picture cached under an earlier one from being shown.
    const UserIdentity known{QStringLiteral("Known Author"), AvatarServer::uniqueEmail(QStringLiteral("known"))};
    const UserIdentity unknown{QStringLiteral("Unknown Author"), AvatarServer::uniqueEmail(QStringLiteral("unknown"))};
    // Has a picture for the known address alone, so the other author has to be drawn with
    // initials.
    AvatarServer avatars({{known.email, Qt::red}});
    const auto identity = [](const UserIdentity& user) { return (user.name + " <" + user.email + ">").toStdString(); };
    const std::string longSubject = "commit 2 " + std::string(300, 'x');
    TestRepo repo = datedRepository({{identity(known), overviewSeconds(2024, 1, 15, 9), "a.c"},
                                     {identity(unknown), overviewSeconds(2024, 2, 3, 14), "a.c"}});
    // Amending replaces the message of the second commit and keeps its author and author date. The
    // subject becomes far too long for its row, which the tooltip check below needs.
    repo.git({"commit", "-q", "--amend", "-m", longSubject});
    auto* window = RepositoryOverviewWindow::open(nullptr, statisticsModuleOf(repo));
    QPointer<RepositoryOverviewWindow> guard(window);
    window->resize(900, 600);
    window->show();
    ASSERT_TRUE(waitFor([&] { return window->data() != nullptr; }));
    ASSERT_EQ(window->commitsTab()->filepath(), "a.c");
    QTableView* table = window->commitsTab()->tableView();
    ASSERT_EQ(table->model()->rowCount(), 2);
    ASSERT_TRUE(waitFor([&] { return window->commitsTab()->model()->header(1) != nullptr; }));
    const auto avatarOf = [&](int row) {
        return OverviewCommitRowDelegate::avatarRect(table->visualRect(table->model()->index(row, 0)));
    };

    // Newest first: the unknown author's long subject, then the known author's commit.
    EXPECT_TRUE(waitFor([&] { return showsColour(table->viewport(), avatarOf(1), Qt::red); }));
    // Both avatars are waited for, as the rows are painted before the server's answer is in.
    EXPECT_TRUE(waitFor([&] { return showsInitials(table->viewport(), avatarOf(0), unknown); }));

    // Sends the help event straight to the viewport, so that no pause of a resting pointer is
    // needed. The old tooltip is hidden first, and an empty string means that none is visible.
    const auto toolTipAt = [&](QPoint at) {
        QToolTip::hideText();
        QHelpEvent event(QEvent::ToolTip, at, table->viewport()->mapToGlobal(at));
        QApplication::sendEvent(table->viewport(), &event);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    };
    EXPECT_EQ(toolTipAt(avatarOf(1).center()), QString::fromStdString(identity(known)));
    EXPECT_EQ(toolTipAt(avatarOf(0).center()), QString::fromStdString(identity(unknown)));
    // A subject cut short shows in full over itself; the date has no tooltip.
    const QRect row0 = table->visualRect(table->model()->index(0, 0));
    // 40 pixels from the left is past the avatar and over the subject; 5 pixels from the right is
    // over the date.
    EXPECT_EQ(toolTipAt(QPoint(row0.left() + 40, row0.center().y())), QString::fromStdString(longSubject));
    toolTipAt(QPoint(row0.right() - 5, row0.center().y()));
    // Qt hides a shown tooltip a moment later.
    EXPECT_TRUE(waitFor([] { return !QToolTip::isVisible(); }));
    window->close();
    EXPECT_TRUE(waitFor([&] { return !guard; }));
}

// On a small screen the treemap cuts long folder names in their cells; each cut one reads whole in
// the tooltip of its cell, its folder too, and the tooltip stays inside the window wherever the
// pointer rests.
TEST(RepositoryOverviewWindow, EachCutFolderNameReadsWholeInItsTooltip)
{
    uiApplication();
    // This name can wrap at its hyphens. The next one is 120 letters without a place to break,
    // which is the harder case for a tooltip of limited width.
    const std::string hyphened = "tests-that-run-against-the-real-server-with-long-names";
    const std::string unbroken(120, 'n');
    // Gives three long folder cells: the hyphened folder, the unbroken one inside it, and another
    // unbroken one at the top. The short src is not expected to be cut.
    TestRepo repo = datedRepository({{"Ann <ann@x>", overviewSeconds(2024, 1, 15, 9), hyphened + "/" + unbroken + "/a.c"},
                                     {"Bob <bob@x>", overviewSeconds(2024, 2, 3, 14), hyphened + "/" + unbroken + "/b.c"},
                                     {"Ann <ann@x>", overviewSeconds(2024, 2, 20, 9), "src/main.c"},
                                     {"Cid <cid@x>", overviewSeconds(2024, 2, 21, 9), unbroken + "/c.c"}});
    auto* window = RepositoryOverviewWindow::open(nullptr, statisticsModuleOf(repo));
    QPointer<RepositoryOverviewWindow> guard(window);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    ASSERT_TRUE(waitFor([&] { return window->data() != nullptr; }));
    EXPECT_LE(window->width(), window->screen()->availableGeometry().width());
    Treemap* treemap = window->treemap();
    // The layout depends on the treemap's size, so it is read only once the treemap is visible and
    // has a real width.
    ASSERT_TRUE(waitFor([&] { return treemap->isVisible() && treemap->width() > 100; })) << treemap->isVisible() << " " << treemap->width() << " " << window->width() << "x" << window->height() << " " << window->screen()->availableGeometry().width();
    const CommitsCountTree& tree = window->dataSource()->tree();
    // Takes out the zero-width spaces, which give a long name places to wrap but are no part of
    // it.
    const auto whole = [](const QLabel* label) {
        return QString(label->text()).remove(QChar(0x200B));
    };
    // The first test asks whether the widest piece that cannot wrap fits the width, the second
    // whether all the wrapped lines fit the height.
    const auto readsWhole = [](const QLabel* label) {
        return label->minimumSizeHint().width() <= label->width() && label->heightForWidth(label->width()) <= label->height();
    };

    int cut = 0;
    // Goes through the layout from the top, with `above` as the path of the folder around the
    // items. It returns void because ASSERT_TRUE needs that; a failure there leaves only the
    // current level.
    std::function<void(const std::vector<Treemap::LayoutItem>&, const Treemap::IndexPath&)> walk =
        [&](const std::vector<Treemap::LayoutItem>& items, const Treemap::IndexPath& above) {
            for (const Treemap::LayoutItem& entry : items) {
                // Files have no children and are passed over. A folder with a side below the
                // minimum is skipped together with all that lies inside it.
                if (!entry.children || std::min(entry.rect.width(), entry.rect.height()) < Treemap::minimumSide)
                    continue;
                // Extends a copy, so that the paths of neighbours do not run into each other. The
                // index stored in the entry leads to the tree's item, whatever the order of the
                // layout.
                const Treemap::IndexPath path = Treemap::IndexPath(above) << entry.index;
                const CommitsCountTree::Item* item = tree.item(path);
                ASSERT_TRUE(item);
                const QRectF header(entry.rect.topLeft(), QSizeF(entry.rect.width(), Treemap::titleHeight));
                // Asks the painter for the title it would draw in this strip, so the test finds a
                // name cut exactly where the painter cuts it.
                const auto line = TreemapCellPainter::folderTitle(treemap, item->title, item->sizeValue, header);
                if (line.title != item->title) {
                    SCOPED_TRACE(item->title.toStdString());
                    ++cut;
                    EXPECT_TRUE(line.title.endsWith(QChar(0x2026))) << line.title.toStdString();
                    // Near the cell's right end, where the tooltip has least room.
                    const QPoint at(int(header.right()) - 6, int(header.center().y()));
                    // Moves the cursor and also sends the move, so that the cursor's position and
                    // the event agree.
                    QCursor::setPos(treemap->mapToGlobal(at));
                    QTest::mouseMove(treemap, at);
                    TreemapTooltipView* tooltip = nullptr;
                    // The cast gives null until a tooltip of the right type exists, and the last
                    // value is kept for the checks below. If none comes, the folders inside this
                    // cell are skipped as well.
                    EXPECT_TRUE(waitFor([&] { return (tooltip = qobject_cast<TreemapTooltipView*>(treemap->tooltip())); }));
                    if (!tooltip)
                        continue;
                    // A child's geometry is in its parent's coordinates, so it is compared with
                    // the parent's own rectangle.
                    EXPECT_TRUE(tooltip->parentWidget()->rect().contains(tooltip->geometry()))
                        << tooltip->geometry().x() << "," << tooltip->geometry().y() << " " << tooltip->width() << "x"
                        << tooltip->height() << " in " << tooltip->parentWidget()->width() << "x" << tooltip->parentWidget()->height();
                    EXPECT_EQ(whole(tooltip->filenameLabel()), item->title);
                    EXPECT_EQ(whole(tooltip->pathLabel()), OverviewPathText::folder(tree.path(path)));
                    for (const QLabel* label : {tooltip->filenameLabel(), tooltip->pathLabel(), tooltip->descriptionLabel()})
                        EXPECT_TRUE(readsWhole(label)) << whole(label).toStdString() << " " << label->width() << "x" << label->height();
                }
                // Goes on inside the folder whether or not its own name was cut, as a cell nested
                // in it can be narrower.
                walk(*entry.children, path);
            }
        };
    walk(treemap->currentLayout(), {});
    // Guards against a pass in which no name was cut and so no tooltip was checked. Three cells
    // have long names, and two cut ones are enough, as the layout may leave one too small to be
    // visited.
    EXPECT_GE(cut, 2);
    window->close();
    EXPECT_TRUE(waitFor([&] { return !guard; }));
}
