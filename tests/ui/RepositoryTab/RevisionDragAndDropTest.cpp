/*
 * Checks which command follows when a revision row, a file or a folder is dropped on a repository
 * tab, and which drops are refused. In the row tests a recording object stands in for the
 * commands: an accepted drop leaves a line of text in its calls, a refused one leaves none. A row
 * drag goes from the selection through rowDragData, which packs the row, to acceptDrop, which
 * weighs it against the target row and position. Some tests call these steps directly, others send
 * mouse or drop events. openWithActions has to run before the fixture's other helpers, since it
 * sets the controller they use.
 */
#include "RevisionListInputSupport.h"
#include "support/ShaText.h"
#include "ui/RepositoryTab/TabTestSupport.h"

#include "RepositoryTab/RevisionDragAndDrop.h"
#include "Sheets/ErrorWindowController.h"
#include "Window/MainWindow.h"
#include "RevisionList/RevisionRowDrag.h"
#include "RevisionList/RevisionTableView.h"
#include "RevisionList/RevisionsDataSource.h"

#include <QDir>
#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QTextEdit>
#include <QUrl>

#include <fstream>

namespace krel::test {
namespace {

using Position = RevisionTableView::DropPosition;

class RevisionDragAndDropTest : public TabTest {
protected:
    // Shared with the controller, so the test can read the calls that the controller causes.
    std::shared_ptr<RecordingRevisionListActions> actions = std::make_shared<RecordingRevisionListActions>();
    RepositoryController* controller = nullptr;

    // Valid only after openWithActions; until then the controller is null.
    RevisionTableView* table() const { return controller->tableView(); }

    // Opens the fixture's tab with the recording commands.
    void openWithActions(TestRepo& repo)
    {
        controller = openTab(repo);
        // A failed ASSERT leaves only this helper, not the test. Callers wrap the call in
        // ASSERT_NO_FATAL_FAILURE so that they stop too.
        ASSERT_TRUE(controller);
        controller->setRevisionListActions(actions);
    }

    // What dragging the row carries, the row selected alone first as a drag needs.
    std::unique_ptr<QMimeData> dragOf(int row)
    {
        // Replaces the selection and does not add to it: with several rows selected, rowDragData
        // returns null.
        table()->selectionModel()->select(table()->model()->index(row, 0),
                                        QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        // Row headers arrive some time after the row itself. If this one does not come in time,
        // the result is null and the caller's check fails.
        if (!waitFor([&] {
                const auto decorated = controller->revisionsDataSource().decorated(row);
                return decorated && decorated->revisionHeader;
            }))
            return nullptr;
        // The caller owns the data that rowDragData returns; it is null when the row may not be
        // dragged.
        return std::unique_ptr<QMimeData>(controller->revisionDragAndDrop().rowDragData(row));
    }

    QStringList dropped(int from, int onto, Position position)
    {
        // Cleared first, so that the result holds the calls of this one drop.
        actions->calls.clear();
        const auto data = dragOf(from);
        EXPECT_TRUE(data);
        const bool taken = data && controller->revisionDragAndDrop().acceptDrop(data.get(), onto, position);
        // The return value and the effect must agree: a drop reported as taken has called a
        // command, and a refused one has called none.
        EXPECT_EQ(taken, !actions->calls.isEmpty());
        return actions->calls;
    }
};

// main: c0 … c9; other: o1 on c5, off main's history.
struct DropFixture {
    TestRepo repo;
    std::vector<std::string> c;
    std::string other;

    DropFixture()
    {
        // c[i] is the commit with the message "c" and i, so the parent of c[6] is c[5]. Each
        // commit writes another number to f.txt and so has a change of its own.
        for (int i = 0; i < 10; ++i)
            c.push_back(repo.commitFile("f.txt", std::to_string(i) + "\n", "c" + std::to_string(i)));
        repo.branch("other", c[5]);
        repo.checkout("other");
        other = repo.commitFile("o.txt", "o\n", "o1");
        // Leaves main checked out, as the rebases expected in the tests are those of main.
        repo.checkout("main");
    }
    QString parentOf(const std::string& commit) { return QString::fromStdString(repo.revParse(commit + "^")); }
};

TEST_F(RevisionDragAndDropTest, RowDropsStartTheRebaseWithTheRightBaseAndAction)
{
    DropFixture f;
    ASSERT_NO_FATAL_FAILURE(openWithActions(f.repo));
    const int r6 = rowOfCommit(controller, f.c[6]);
    // The newest commit is on top, so an older commit has a higher row number. The cases below
    // rely on c6, c5 and c4 lying in adjacent rows, with o1 not between them.
    ASSERT_EQ(rowOfCommit(controller, f.c[5]), r6 + 1);
    ASSERT_EQ(rowOfCommit(controller, f.c[4]), r6 + 2);
    const int r4 = r6 + 2;
    const QString c6 = QString::fromStdString(f.c[6]), c4 = QString::fromStdString(f.c[4]);
    const QString o1 = QString::fromStdString(f.other);
    const int otherRow = rowOfCommit(controller, f.other);

    struct Case {
        const char* what;
        int from, onto;
        Position position;
        QStringList expected;
    };
    // An empty list means that the drop is refused. The base is the parent of the older commit,
    // whichever of the two was dragged: for c6 and c4 it is the parent of c4, which is c3. c6
    // dropped above c5 already lies there, so nothing would move. o1 is not in main's history, so
    // its own parent c5 becomes the base.
    const Case cases[] = {
        {"above the row below: stays", r6, r6 + 1, Position::above, {}},
        {"above itself: stays", r6, r6, Position::above, {}},
        {"two rows down: move", r6, r4, Position::above,
         {"rebase main move " + c6 + " " + c4 + " onto " + f.parentOf(f.c[4])}},
        {"onto itself", r6, r6, Position::on, {}},
        {"newer onto older: fixup", r6, r4, Position::on,
         {"rebase main fixup " + c6 + " " + c4 + " onto " + f.parentOf(f.c[4])}},
        {"older onto newer: the same base", r4, r6, Position::on,
         {"rebase main fixup " + c4 + " " + c6 + " onto " + f.parentOf(f.c[4])}},
        {"off the branch: its own parent", otherRow, r6, Position::on,
         {"rebase main fixup " + o1 + " " + c6 + " onto " + f.parentOf(f.other)}},
        {"onto a row the branch cannot reach", r6, otherRow, Position::on, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(dropped(c.from, c.onto, c.position), c.expected);
    }
    // validateDrop judges the target row alone: main cannot reach o1, so its row takes nothing,
    // while the row of c4 does.
    EXPECT_FALSE(controller->revisionDragAndDrop().validateDrop(otherRow));
    EXPECT_TRUE(controller->revisionDragAndDrop().validateDrop(r4));

    // Several selected rows cannot be dragged.
    table()->selectAll();
    EXPECT_EQ(controller->revisionDragAndDrop().rowDragData(r6), nullptr);
}

TEST_F(RevisionDragAndDropTest, PressingAndMovingTheMouseOnARowDragsIt)
{
    DropFixture f;
    ASSERT_NO_FATAL_FAILURE(openWithActions(f.repo));
    const int r6 = rowOfCommit(controller, f.c[6]);
    // A row has a valid rectangle only once the table is laid out; the mouse positions below are
    // computed from it.
    ASSERT_TRUE(waitFor([&] { return table()->isVisible() && table()->visualRect(table()->model()->index(r6, 0)).isValid(); }));
    // Stays empty if no drag is requested, so the final comparison also fails when the signal
    // never came.
    std::optional<int> dragged;
    const auto watching = QObject::connect(table(), &RevisionTableView::rowDragRequested, table(),
                                           [&](int row, QMimeData**) { dragged = row; });
    const QPoint start = table()->visualRect(table()->model()->index(r6, 0)).center();
    QWidget* viewport = table()->viewport();
    QTest::mousePress(viewport, Qt::LeftButton, {}, start);
    // The first move arms the drag, the next starts it.
    QTest::mouseMove(viewport, start + QPoint(0, 2));
    // Three times the start distance is well past the threshold: with a distance of 10 the pointer
    // moves 30 pixels.
    QTest::mouseMove(viewport, start + QPoint(0, 3 * QApplication::startDragDistance()));
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, start + QPoint(0, 3 * QApplication::startDragDistance()));
    // The lambda refers to a local variable, so it must not outlive this test body.
    QObject::disconnect(watching);
    EXPECT_EQ(dragged, r6);
}

// A stash is no commit of the branch: a rebase can neither fix it up nor move it, nor put a
// commit into it. Its row neither drags nor takes a drop, so no sheet offers a rebase that
// leaves the stash out.
TEST_F(RevisionDragAndDropTest, AStashRowNeitherDragsNorTakesADrop)
{
    DropFixture f;
    f.repo.write("f.txt", "work\n");
    f.repo.stash("work");
    // Filtered to a tag rather than the branch, every row counts as reachable: the stash row must
    // still refuse.
    f.repo.tag("tip");
    // Written before the tab opens, so its first load already uses the filter.
    f.repo.write(".git/krel-settings", R"({"filterReferences":["refs/tags/tip"]})");
    ASSERT_NO_FATAL_FAILURE(openWithActions(f.repo));
    const int stashRow = rowOfCommit(controller, f.repo.revParse("stash@{0}"));
    ASSERT_GE(stashRow, 0);
    // Makes sure that the graph knows the row as a stash; otherwise the refusals below could have
    // another cause.
    ASSERT_TRUE(controller->revisionsDataSource().visualGraph()->isStash(stashRow));
    const int r6 = rowOfCommit(controller, f.c[6]);
    ASSERT_TRUE(waitFor([&] {
        return table()->isVisible() && table()->visualRect(table()->model()->index(stashRow, 0)).isValid();
    }));

    // Pressing and moving the mouse on the stash row starts no drag.
    std::optional<bool> carried;
    // Slots run in the order they were connected. This one comes after those made when the tab
    // opened, so it sees what they put into the data pointer. The optional separates two outcomes:
    // no value means no drag was requested, false means one was requested and got nothing to
    // carry.
    const auto watching = QObject::connect(table(), &RevisionTableView::rowDragRequested, table(),
                                           [&](int, QMimeData** data) { carried = *data != nullptr; });
    const QPoint start = table()->visualRect(table()->model()->index(stashRow, 0)).center();
    QWidget* viewport = table()->viewport();
    // Selects the row and then waits for its header, so that a missing header cannot be the reason
    // why nothing is carried.
    QTest::mouseClick(viewport, Qt::LeftButton, {}, start);
    ASSERT_TRUE(waitFor([&] {
        const auto decorated = controller->revisionsDataSource().decorated(stashRow);
        return decorated && decorated->revisionHeader;
    }));
    QTest::mousePress(viewport, Qt::LeftButton, {}, start);
    QTest::mouseMove(viewport, start + QPoint(0, 2));
    QTest::mouseMove(viewport, start + QPoint(0, 3 * QApplication::startDragDistance()));
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, start + QPoint(0, 3 * QApplication::startDragDistance()));
    QObject::disconnect(watching);
    EXPECT_EQ(carried, false);

    // What such a drag would have carried is refused too, and no commit drops onto the stash.
    RevisionDragAndDrop& drops = controller->revisionDragAndDrop();
    // Built by hand, because rowDragData gives nothing for this row; it puts acceptDrop's own
    // check to the test.
    const std::unique_ptr<QMimeData> stash(RevisionRowDrag::mimeData(stashRow, sha(f.repo.revParse("stash@{0}"))));
    EXPECT_FALSE(drops.acceptDrop(stash.get(), r6, Position::on));
    EXPECT_FALSE(drops.validateDrop(stashRow));
    const auto commit = dragOf(r6);
    ASSERT_TRUE(commit);
    EXPECT_FALSE(drops.acceptDrop(commit.get(), stashRow, Position::on));
    EXPECT_FALSE(drops.acceptDrop(commit.get(), stashRow, Position::above));
    EXPECT_TRUE(actions->calls.isEmpty());
}

TEST_F(RevisionDragAndDropTest, DropsThatCannotBeTrustedAreRefused)
{
    DropFixture f;
    ASSERT_NO_FATAL_FAILURE(openWithActions(f.repo));
    const int r6 = rowOfCommit(controller, f.c[6]);
    RevisionDragAndDrop& drops = controller->revisionDragAndDrop();

    QMimeData text;
    // The text is a valid row number, so it must be the kind of data that gets it refused, not its
    // content.
    text.setText(QString::number(r6));
    EXPECT_FALSE(drops.acceptDrop(&text, r6 + 2, Position::on)) << "text from elsewhere";

    // The table takes no drop event that did not start in it, whatever it carries.
    const auto own = dragOf(r6);
    ASSERT_TRUE(own);
    const QPoint onto = table()->visualRect(table()->model()->index(r6 + 2, 0)).center();
    // An event made by hand has no source widget, although its data is that of a real row drag.
    QDropEvent event(QPointF(onto), Qt::MoveAction, own.get(), Qt::LeftButton, {});
    QCoreApplication::sendEvent(table()->viewport(), &event);
    EXPECT_FALSE(event.isAccepted());

    // A drag that outlives a rebuild of the list: its row holds another commit now.
    f.repo.git({"reset", "-q", "--hard", f.c[5]});
    // Four new commits take the place of c6 to c9. The list is as long as before, so the old row
    // number still exists but no longer stands for c6.
    for (int i = 6; i < 10; ++i)
        f.repo.commitFile("f.txt", std::to_string(i) + " again\n", "again");
    controller->refreshAll();
    // rowOfCommit is negative for a commit that is not in the list, which shows that the rebuilt
    // list has arrived.
    ASSERT_TRUE(waitFor([&] { return rowOfCommit(controller, f.c[6]) < 0; }));
    ASSERT_TRUE(waitForRefresh(controller)) << "its status read holds the index lock";
    // The target is a good one, so the refusal that follows can only come from the outdated drag.
    ASSERT_TRUE(drops.validateDrop(r6 + 2));
    EXPECT_FALSE(drops.acceptDrop(own.get(), r6 + 2, Position::on));

    // A detached HEAD has no branch to rebase.
    f.repo.git({"checkout", "-q", "--detach", "main"});
    controller->refreshAll();
    ASSERT_TRUE(waitFor([&] { return !controller->document()->repositoryData()->references->activeBranch(); }));
    const int r4 = rowOfCommit(controller, f.c[4]);
    // The target is the row above, r4 - 1, which exists only if r4 is at least 1.
    ASSERT_GE(r4, 1);
    EXPECT_FALSE(drops.validateDrop(r4 - 1));
    // The row can still be dragged with a detached HEAD; it is the drop that is refused.
    const auto detached = dragOf(r4);
    ASSERT_TRUE(detached);
    EXPECT_FALSE(drops.acceptDrop(detached.get(), r4 - 1, Position::on));
    EXPECT_TRUE(actions->calls.isEmpty());

    // A tab without a repository takes no drop.
    RepositoryController empty;
    empty.setRevisionListActions(actions);
    // Well-formed row data, so that the missing repository is what has to stop the drop.
    const std::unique_ptr<QMimeData> stray(RevisionRowDrag::mimeData(0, sha(f.c[6])));
    EXPECT_FALSE(empty.revisionDragAndDrop().acceptDrop(stray.get(), 1, Position::on));
}

TEST_F(RevisionDragAndDropTest, DroppedFilesOpenAPatchOrARepository)
{
    DropFixture f;
    ASSERT_NO_FATAL_FAILURE(openWithActions(f.repo));
    TempDir dir;
    // The three names differ only in their extension, which is what decides between patch and no
    // patch.
    for (const char* name : {"x.patch", "x.PATCH", "x.txt"})
        std::ofstream(dir.file(name)) << "patch\n";
    const QString folder = QString::fromStdString(dir.path());
    const auto drop = [&](const QStringList& paths) {
        actions->calls.clear();
        QMimeData data;
        QList<QUrl> urls;
        for (const QString& path : paths)
            urls << QUrl::fromLocalFile(path);
        data.setUrls(urls);
        const QDropEvent event(QPointF(5, 5), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, {});
        // Both copy and move are offered and copy is chosen, even for files that are then refused:
        // the paths are judged only in performDrop.
        EXPECT_EQ(controller->revisionDragAndDrop().draggingEntered(event), Qt::CopyAction);
        const bool taken = controller->revisionDragAndDrop().performDrop(event);
        EXPECT_EQ(taken, !actions->calls.isEmpty());
        return actions->calls;
    };
    EXPECT_EQ(drop({folder}), QStringList{"openRepository " + folder});
    // With a patch and a folder in one drop, the patch is applied and the folder is not opened.
    EXPECT_EQ(drop({folder + "/x.patch", folder}), QStringList{"applyPatch " + folder + "/x.patch"});
    // The extension is compared with regard to case, so .PATCH is no patch.
    EXPECT_EQ(drop({folder + "/x.PATCH"}), QStringList{});
    EXPECT_EQ(drop({folder + "/x.txt"}), QStringList{});
}

// A folder dropped on the tab opens beside it; one that cannot be opened says why on the tab.
TEST_F(RevisionDragAndDropTest, ADroppedFolderOpensOrTheTabSaysWhyNot)
{
    TestRepo repo, other;
    repo.commitFile("f.txt", "x\n", "first");
    other.commitFile("g.txt", "y\n", "first");
    RepositoryController* tabController = openTab(repo);
    ASSERT_TRUE(tabController);
    KrelWindowController* tab = tabOf(tabController);
    TempDir plain;
    // Sends the enter event before the drop, as Qt does in a real drag, where a widget gets the
    // drop only after it accepted the enter. The events go to the controller itself, which uses
    // its real commands here.
    const auto dropFolder = [&](const std::string& path) {
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(QString::fromStdString(path))});
        const QPoint at = tabController->rect().center();
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(tabController, &enter);
        EXPECT_TRUE(enter.isAccepted());
        QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(tabController, &drop);
    };

    dropFolder(plain.path());
    ASSERT_TRUE(waitFor([&] { return tab->findChild<ErrorWindowController*>() != nullptr; }));
    EXPECT_TRUE(tab->findChild<ErrorWindowController*>()->errorTextView()->toPlainText().contains(
        QStringLiteral("is not a Git repository")));
    // The folder that failed must not leave a tab behind.
    EXPECT_EQ(tabPaths(tab->mainWindow()).size(), 1);

    dropFolder(other.path());
    ASSERT_TRUE(waitFor([&] { return tabPaths(tab->mainWindow()).size() == 2; }));
    // The new tab comes after the first one. Its path has symbolic links resolved, so the expected
    // path is made canonical as well.
    EXPECT_EQ(tabPaths(tab->mainWindow()).at(1), QDir(QString::fromStdString(other.path())).canonicalPath());
}

} // namespace
} // namespace krel::test
