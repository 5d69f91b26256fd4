/*
 * Checks that the file sections on a commit's summary tab open diffs in place, with the right
 * file, height, texts and controls. Each test but the first builds a small repository, commits to
 * it, and opens the commit in a shown window through showInWindow, which sets the list that rowOf
 * and clickHeader read. Sections are then opened by click, by call or by the expand button. Diffs
 * load while the event loop runs, so the tests poll with waitFor until a view exists and has
 * settled before they check it.
 */
#include "ui/RevisionDetails/RevisionTabsFixture.h"

#include "RevisionDetails/Changes/RevisionChangesTabController.h"
#include "RevisionDetails/RevisionChangedFilesOutlineView.h"
#include "RevisionDetails/RevisionSummaryTabController.h"
#include "CommitView/FileLists/FileListViewItem.h"
#include "Diff/File/FileDiffView.h"
#include "Diff/File/SubmoduleDiffView.h"
#include "Diff/Text/DiffTextView.h"
#include "RevisionList/RevisionTableView.h"
#include "RevisionList/RevisionsHeaderController.h"
#include "RevisionList/RevisionsDataSource.h"
#include "Widgets/Images/GitAvatarImageView.h"
#include "Widgets/Labels/RoundedBackgroundLabel.h"
#include "Widgets/Views/FallbackView.h"
#include "support/SubmoduledRepo.h"
#include "ui/AccessibleNames.h"

#include <QApplication>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QPushButton>

#include <map>

namespace krel::test {
namespace {

// Adds the summary tab's file list to the state inherited from RevisionTabsTest. rowOf and
// clickHeader dereference that list, so a test must set it first, through showInWindow or by hand.
class InlineDiffsTest : public RevisionTabsTest {
protected:
    int rowOf(const QString& path) const
    {
        const int row = changedFileRow(*files, path);
        // A missing path is recorded as a failure but does not stop the test: the negative row
        // still goes back to the caller.
        if (row < 0)
            ADD_FAILURE() << path.toStdString();
        return row;
    }

    // The repository's tab in a shown window, with the commit's summary on show.
    bool showInWindow(TestRepo& repo, const std::string& commit)
    {
        // Failure is reported as false because gtest's ASSERT macros can't be used in a function
        // that returns a value. Callers wrap the call in ASSERT_TRUE, so they never go on with a
        // null list.
        controller = openTab(repo);
        details = controller ? controller->commitDetailsContainer()->findChild<RevisionDetailsController*>() : nullptr;
        if (!details)
            return false;
        details->window()->show();
        // The commit is selected only once the window is exposed, since simulated clicks and the
        // isVisible checks depend on a window that is really on screen.
        if (!QTest::qWaitForWindowExposed(details->window()) || !showCommit(commit))
            return false;
        files = details->summaryTab()->changedFilesView();
        return true;
    }

    // Clicks the file's section header, as the user opens its diff.
    QModelIndex clickHeader(const QString& path)
    {
        const QModelIndex index = files->headerModel()->index(rowOf(path));
        const QRect header = files->visualRect(index);
        // An open section's row covers its diff as well as its header, so the centre of the row
        // could land in the diff. Five pixels below the top edge stays on the header in either
        // state.
        QTest::mouseClick(files->viewport(), Qt::LeftButton, {}, QPoint(header.center().x(), header.top() + 5));
        return index;
    }

    // Not owned here, and null until a test has its commit on show.
    RevisionChangedFilesOutlineView* files = nullptr;
};

TEST_F(InlineDiffsTest, SectionsOpenTheirDiffsGrowThePageAndRevealInChanges)
{
    auto& f = revisionTabsRepo();
    // A fatal assertion inside openRepository only leaves that function; this wrapper makes it end
    // the test too.
    ASSERT_NO_FATAL_FAILURE(openRepository());
    ASSERT_TRUE(showCommit(f.changes));
    files = details->summaryTab()->changedFilesView();

    // A rename reads old→new; an added file only its path.
    EXPECT_EQ(files->headerModel()->index(rowOf("renamed.txt")).data().toString(), QStringLiteral("old.txt→renamed.txt"));
    EXPECT_EQ(files->headerModel()->index(rowOf("new.txt")).data().toString(), QStringLiteral("new.txt"));

    const int row = rowOf("a.txt");
    const int collapsedHeight = files->sizeHint().height();
    files->setRowExpanded(row, true);
    ASSERT_TRUE(files->diffView(row));
    // The view exists as soon as the row expands, but its height comes later. Reading sizeHint
    // before then would measure an unfinished row.
    ASSERT_TRUE(waitFor([&] { return files->diffHeight("a.txt") > 1; }));
    const int expandedHeight = files->sizeHint().height();
    // The diff's height is rounded up to whole pixels: at 120.4 the list must grow by 121 plus
    // diffLinesHeight.
    EXPECT_EQ(expandedHeight, collapsedHeight + int(std::ceil(files->diffHeight("a.txt")))
                                  + RevisionChangedFilesOutlineView::diffLinesHeight);
    // sizeHint answers at once, while the widget's real height follows when the layout runs, hence
    // the wait.
    EXPECT_TRUE(waitFor([&] { return files->height() == expandedHeight; }));
    const auto& content = files->diffView(row)->content();
    // The content must be present and its load successful before value() may be read.
    ASSERT_TRUE(content && content->ok());
    EXPECT_EQ(content->value()->changedFile().path(), QStringLiteral("a.txt"));

    // The path collapses it again, and the diff is released.
    files->setRowExpanded(row, false);
    EXPECT_FALSE(files->diffView(row));
    EXPECT_EQ(files->sizeHint().height(), collapsedHeight);
    EXPECT_TRUE(waitFor([&] { return files->height() == collapsedHeight; }));

    files->clickRevealButton(rowOf("adir/inner.txt"));
    EXPECT_EQ(details->activeTab(), RevisionDetailsController::changesTab);
    const FileListViewItem* selected = details->changesTabController()->focusedItem();
    ASSERT_TRUE(selected);
    EXPECT_EQ(selected->path(), QStringLiteral("adir/inner.txt"));
}

// Expand All on a commit of many files opens their diffs a batch at a time: each arrives with its
// own file, and a row collapsed before its turn stays collapsed.
TEST_F(InlineDiffsTest, ExpandAllOnManyFilesOpensEveryDiffInTurn)
{
    TestRepo repo;
    std::map<std::string, std::string> before, after;
    // Names run from f1000.txt to f1119.txt. Equal width keeps alphabetical and numerical order
    // the same.
    for (int k = 0; k < 120; ++k) {
        const std::string name = "f" + std::to_string(1000 + k) + ".txt";
        before[name] = "one\n";
        after[name] = "two " + name + "\n";
    }
    repo.commit("before", before);
    const std::string changed = repo.commit("after", after);
    ASSERT_TRUE(showInWindow(repo, changed));
    ASSERT_EQ(files->headerModel()->rowCount(), 120);

    details->summaryTab()->expandAllFilesButton()->click();
    const int last = 119;
    // Follows the click with no wait between, so the row is collapsed before the later batches get
    // to it.
    files->setRowExpanded(last, false);
    const auto& headers = files->headerModel()->headers();
    // Compares the loaded file with the path in the row's own header, so a diff delivered to the
    // wrong row counts as not shown.
    const auto shown = [&](int row) {
        FileDiffView* view = files->diffView(row);
        return view && view->content() && view->content()->ok() &&
               view->content()->value()->changedFile().path() == headers[size_t(row)].changedFileObject.path();
    };
    EXPECT_TRUE(waitFor([&] {
        // Every poll starts again at row 0, so rows 0 to 118 must all be open at the same moment,
        // not merely one after another.
        for (int row = 0; row < last; ++row)
            if (!shown(row))
                return false;
        return true;
    }));
    EXPECT_FALSE(files->isRowExpanded(last));
    EXPECT_FALSE(files->diffView(last));
    // With 119 of 120 rows open, the button still offers to expand.
    EXPECT_EQ(details->summaryTab()->expandAllFilesButton()->text(), QStringLiteral("Expand All"));
}

// A just-added submodule has no commits between; its two header rows still get their height
// instead of being drawn over each other.
TEST_F(InlineDiffsTest, AnAddedSubmodulesHeaderShowsWhole)
{
    SubmoduledRepo fixture("lib");
    ASSERT_TRUE(showInWindow(fixture.repo, fixture.repo.revParse("HEAD")));
    clickHeader("lib");
    SubmoduleDiffView* pane = nullptr;
    ASSERT_TRUE(waitFor([&] {
        FileDiffView* diff = files->diffView(rowOf("lib"));
        pane = diff ? diff->findChild<SubmoduleDiffView*>() : nullptr;
        // Less than one pixel between actual and preferred height means the layout has settled, so
        // the header's height can be judged.
        return pane && pane->isVisible() && std::abs(pane->height() - pane->preferredHeight()) < 1;
    }));
    EXPECT_EQ(pane->revisionsDataSource().rowCount(), 0);
    EXPECT_GE(pane->headerController()->height(), pane->headerController()->sizeHint().height());
    // Named as git names it, with no list of commits between and no author for the missing side.
    const std::string shown = fixture.repo.git({"show", "--submodule", "--format=", "HEAD", "--", "lib"});
    ASSERT_NE(shown.find("(new submodule)"), std::string::npos) << shown;
    EXPECT_EQ(pane->titleLabel()->text(), "Submodule 'lib' added");
    EXPECT_EQ(pane->headerController()->revisionCustomLabel()->text(), "(new submodule)");
    // isHidden is true only if the widget itself was hidden; a negated isVisible would also pass
    // if just a parent were out of sight.
    EXPECT_TRUE(pane->headerController()->authorAvatarImageView()->isHidden());
    EXPECT_EQ(pane->headerController()->otherRevisionShaLabel()->text(),
              QString::fromStdString(fixture.library.revParse("HEAD").substr(0, 7)));
    EXPECT_TRUE(pane->tableView()->isHidden());
}

// With a large font the page keeps to the pane's width: a long e-mail address gives way and the
// submodule's Open Submodule button stays whole, left of the scroll bar.
TEST_F(InlineDiffsTest, ASubmodulesButtonsStayInSightWithALargeFont)
{
    // Changes the font of the whole application, so the destructor puts it back even when an
    // ASSERT leaves the test early. It must be set before the window is built, and the member
    // initializer saves the old font before the constructor body replaces it.
    struct LargeFont {
        const QFont before = QApplication::font();
        LargeFont()
        {
            QFont large = before;
            large.setPointSizeF(before.pointSizeF() * 2);
            QApplication::setFont(large);
        }
        ~LargeFont() { QApplication::setFont(before); }
    } largeFont;
    SubmoduledRepo fixture("lib");
    fixture.moveSubmodule(1);
    TestRepo& repo = fixture.repo;
    repo.git({"add", "lib"});
    // The -c option sets the long address for this one commit only.
    repo.git({"-c", "user.email=maintainers@users.noreply.a-rather-long-host-name.example", "commit", "-q", "-m",
              "move lib"});
    ASSERT_TRUE(showInWindow(repo, repo.revParse("HEAD")));
    details->window()->resize(1024, 700);
    files->setRowExpanded(rowOf("lib"), true);
    SubmoduleDiffView* pane = nullptr;
    ASSERT_TRUE(waitFor([&] {
        FileDiffView* diff = files->diffView(rowOf("lib"));
        pane = diff ? diff->findChild<SubmoduleDiffView*>() : nullptr;
        return pane && pane->openSubmoduleButton()->isVisible();
    }));
    auto* area = details->summaryTab()->findChild<QScrollArea*>();
    ASSERT_TRUE(area);
    // Lets pending layout work finish, so that the button's position is read after it has settled.
    QCoreApplication::processEvents();
    QPushButton* button = pane->openSubmoduleButton();
    // The viewport ends where the vertical scroll bar starts.
    const int left = button->mapTo(area->viewport(), QPoint()).x();
    EXPECT_GE(left, 0);
    // In a viewport 980 pixels wide, a button of 150 may start at 830 at most.
    EXPECT_LE(left + button->width(), area->viewport()->width());
    // Without this, a page wider than the pane could pass as long as the button happened to be in
    // view.
    EXPECT_FALSE(area->horizontalScrollBar()->isVisible());
}

// The commits between a submodule's two recorded commits show whole, the last row too.
TEST_F(InlineDiffsTest, ASubmoduleThatMovedShowsEveryCommitBetween)
{
    SubmoduledRepo fixture("lib");
    fixture.moveSubmodule(3);
    TestRepo& repo = fixture.repo;
    repo.git({"add", "lib"});
    const std::string moved = repo.commit("move lib");
    ASSERT_TRUE(showInWindow(repo, moved));
    files->setRowExpanded(rowOf("lib"), true);
    SubmoduleDiffView* pane = nullptr;
    ASSERT_TRUE(waitFor([&] {
        FileDiffView* diff = files->diffView(rowOf("lib"));
        pane = diff ? diff->findChild<SubmoduleDiffView*>() : nullptr;
        // A move of 3 is listed as 4 rows, so the last one has index 3.
        return pane && pane->revisionsDataSource().rowCount() == 4 && std::abs(pane->height() - pane->preferredHeight()) < 1;
    }));
    QTableView* table = pane->tableView();
    EXPECT_GE(table->viewport()->height(), 4 * table->rowHeight(3));
    // Checks the last row's bottom edge as well as the total height. With rows of 24 pixels it
    // ends at 72 + 24 = 96, which must lie inside the viewport.
    EXPECT_LE(table->rowViewportPosition(3) + table->rowHeight(3), table->viewport()->height());
}

// A commit records a library commit the submodule never fetched: its page's Update Submodule
// fetches it, and the page then shows the submodule's change.
TEST_F(InlineDiffsTest, ASubmodulesPageLoadsAgainOnceItsUpdateHasFetchedTheCommit)
{
    SubmoduledRepo fixture("lib");
    TestRepo& repo = fixture.repo;
    const std::string recorded = fixture.recordUnfetchedCommit();
    ASSERT_TRUE(showInWindow(repo, repo.revParse("HEAD")));
    clickHeader("lib");
    // The page may be deleted once the submodule's diff replaces it. QPointer then turns null,
    // where a raw pointer would dangle in the last check.
    QPointer<FallbackView> page;
    ASSERT_TRUE(waitFor([&] {
        FileDiffView* diff = files->diffView(rowOf("lib"));
        page = diff ? diff->findChild<FallbackView*>() : nullptr;
        return page && page->isVisible() && page->button()->isVisible();
    }));
    ASSERT_EQ(page->button()->text(), "Update Submodule");

    // Must come before the click that starts the fetch; the result is held until the test ends.
    const auto allowed = allowLocalSubmoduleClones();
    QTest::mouseClick(page->button(), Qt::LeftButton);
    SubmoduleDiffView* pane = nullptr;
    ASSERT_TRUE(waitFor([&] {
        FileDiffView* diff = files->diffView(rowOf("lib"));
        pane = diff ? diff->findChild<SubmoduleDiffView*>() : nullptr;
        return pane && pane->isVisible() && pane->content();
    }));
    // Looks in the submodule's own working directory: the update must have checked the recorded
    // commit out, not just fetched it.
    EXPECT_EQ(TestRepo::at(repo.file("lib")).revParse("HEAD"), recorded);
    EXPECT_EQ(pane->titleLabel()->text(), "Submodule 'lib' changed");
    EXPECT_EQ(pane->behindAheadLabel()->text(), "1\u2191");
    EXPECT_TRUE(page.isNull() || !page->isVisible());
}

// Binary, image and LFS files open to a diff as tall as any other, not to an empty row.
TEST_F(InlineDiffsTest, BinaryImageAndLfsSectionsOpenToAVisibleDiff)
{
    TestRepo repo;
    const std::string pointer = "version https://git-lfs.github.com/spec/v1\noid sha256:";
    // The explicit length of 5 keeps the bytes after "one": a plain literal would end at the NUL,
    // and it is the NUL that makes git treat the file as binary. The LFS object id needs 64 hex
    // digits, here one digit repeated.
    repo.commit("root", {{".gitattributes", "big.bin filter=lfs diff=lfs merge=lfs -text\n"},
                         {"data.bin", std::string("one\0\1", 5)},
                         {"pic.png", "\x89PNG one"},
                         {"big.bin", pointer + std::string(64, '1') + "\nsize 10\n"}});
    const std::string changes = repo.commit("changes", {{"data.bin", std::string("two\0\2", 5)},
                                                        {"pic.png", "\x89PNG two"},
                                                        {"big.bin", pointer + std::string(64, '2') + "\nsize 20\n"}});
    ASSERT_TRUE(showInWindow(repo, changes));
    for (const QString& path : {QStringLiteral("data.bin"), QStringLiteral("pic.png"), QStringLiteral("big.bin")}) {
        SCOPED_TRACE(path.toStdString());
        const QModelIndex index = clickHeader(path);
        ASSERT_TRUE(files->isRowExpanded(index.row()));
        EXPECT_TRUE(waitFor([&] {
            FileDiffView* diff = files->diffView(index.row());
            // The view and its row are measured separately, since a tall view could still sit in a
            // row that never grew.
            return diff && diff->isVisible() && diff->height() > 100
                && files->visualRect(index).height() >= RevisionChangedFilesOutlineView::headerRowHeight + 100;
        })) << files->visualRect(index).height();
    }
}

// An inline diff lies in a row of the list: a reader reaches its controls, "Load LFS Image" of an
// image checked in as an LFS pointer among them.
TEST_F(InlineDiffsTest, AReaderReachesTheControlsOfAnOpenDiff)
{
    TestRepo repo;
    const std::string pointer = "version https://git-lfs.github.com/spec/v1\noid sha256:";
    repo.commit("root", {{"pic.png", pointer + std::string(64, '1') + "\nsize 10\n"}});
    const std::string changed = repo.commit("changed", {{"pic.png", pointer + std::string(64, '2') + "\nsize 20\n"}});
    ASSERT_TRUE(showInWindow(repo, changed));
    const QModelIndex index = clickHeader(QStringLiteral("pic.png"));
    QPushButton* load = nullptr;
    ASSERT_TRUE(waitFor([&] {
        FileDiffView* diff = files->diffView(index.row());
        // Until the diff exists the loop runs over an empty list, so load stays null and the wait
        // goes on.
        for (QPushButton* button : diff ? diff->findChildren<QPushButton*>() : QList<QPushButton*>())
            if (button->text() == QStringLiteral("Load LFS Image") && button->isVisible())
                load = button;
        return load;
    }));
    // Runs after the button has appeared, so the search covers it. Joining the names makes a
    // failure list the controls that lack one.
    EXPECT_EQ(unnamedControls(details->window()).join(", ").toStdString(), "");
}

// git prints a link become a file as the link's removal and the file's creation: both show.
TEST_F(InlineDiffsTest, ALinkBecomeAFileShowsTheOldTargetAndTheNewContent)
{
    TestRepo repo;
    repo.commitFile("base.txt", "base\n", "base");
    // Git stores a link's target path as its content, so "old-target" is the text the diff must
    // show as removed. The target need not exist.
    ASSERT_TRUE(QFile::link(QStringLiteral("old-target"), QString::fromStdString(repo.file("entry"))));
    repo.git({"add", "entry"});
    repo.git({"commit", "-q", "-m", "link"});
    // The link has to go first, because writing to "entry" would follow it and create its target
    // instead.
    repo.remove("entry");
    const std::string changes = repo.commit("file", {{"entry", "now a file\n"}});
    ASSERT_TRUE(showInWindow(repo, changes));
    const QModelIndex index = clickHeader(QStringLiteral("entry"));
    // Declared outside the lambda so that a failure prints the last text seen.
    QString text;
    EXPECT_TRUE(waitFor([&] {
        FileDiffView* diff = files->diffView(index.row());
        auto* view = diff ? diff->findChild<DiffTextView*>() : nullptr;
        text = view ? view->text() : QString();
        return text.contains(QLatin1String("old-target")) && text.contains(QLatin1String("now a file"));
    })) << text.toStdString();
    // 120000 is git's mode for a symbolic link and 100644 for a regular file, so both halves
    // appear under a single mode change.
    EXPECT_TRUE(text.startsWith(QStringLiteral(" changed file mode 120000 \u2192 100644\n"))) << text.toStdString();
}

} // namespace
} // namespace krel::test
