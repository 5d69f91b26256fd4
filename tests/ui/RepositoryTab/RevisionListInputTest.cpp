#include "RevisionListInputSupport.h"
#include "support/ShaText.h"
#include "ui/DrawnPixels.h"
#include "ui/RepositoryTab/TabTestSupport.h"
#include "ui/WithContextMenus.h"

#include "Appearance/Theme.h"
#include "Git/Diff/RevisionDiffTarget.h"
#include "RepositoryTab/RepositoryDocument.h"
#include "RepositoryTab/RevisionListInput.h"
#include "RevisionList/Graph/RevisionListGraphPainter.h"
#include "RevisionList/RevisionTableView.h"
#include "RevisionList/RevisionsDataSource.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QSplitter>
#include <QGuiApplication>

namespace krel::test {
namespace {

class RevisionListInputTest : public TabTest {
protected:
    std::shared_ptr<RecordingRevisionListActions> actions = std::make_shared<RecordingRevisionListActions>();

    RepositoryController* openWithActions(const TestRepo& repo)
    {
        RepositoryController* controller = openTab(repo);
        if (controller)
            controller->setRevisionListActions(actions);
        return controller;
    }

    static bool headerLoaded(RepositoryController* controller, int row)
    {
        return waitFor([&] {
            const auto decorated = controller->revisionsDataSource().decorated(row);
            return decorated && decorated->revisionHeader;
        });
    }

    static void selectRows(RepositoryController* controller, const QList<int>& rows)
    {
        RevisionTableView* table = controller->tableView();
        QItemSelection selection;
        for (int row : rows)
            selection.select(table->model()->index(row, 0), table->model()->index(row, RevisionTableModel::ColumnCount - 1));
        table->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
        if (!rows.isEmpty())
            table->selectionModel()->setCurrentIndex(table->model()->index(rows.front(), 0), QItemSelectionModel::NoUpdate);
    }

    // A point on the row's subject text, past the graph and labels.
    static QPoint subjectPoint(RepositoryController* controller, int row)
    {
        const QRect rect = controller->tableView()->visualRect(controller->tableView()->model()->index(row, 0));
        return QPoint(rect.right() - 4, rect.center().y());
    }

    // A point on the row's label for `name` (branches), or on its last label.
    static std::optional<QPoint> labelPoint(RepositoryController* controller, int row, const QString& name)
    {
        const QRect rect = controller->tableView()->visualRect(controller->tableView()->model()->index(row, 0));
        const auto decorated = controller->revisionsDataSource().decorated(row);
        const int width = int(RevisionListGraphPainter::intrinsicWidth(*decorated));
        if (name.isEmpty())
            return QPoint(rect.left() + width - 6, rect.center().y());
        for (int x = 0; x < width; ++x)
            if (const auto branch = RevisionListGraphPainter::branchAt(*decorated, x); branch && branch->name() == name)
                return QPoint(rect.left() + x, rect.center().y());
        return std::nullopt;
    }

    static void doubleClick(RepositoryController* controller, QPoint point)
    {
        QTest::mouseDClick(controller->tableView()->viewport(), Qt::LeftButton, {}, point);
    }

    static void press(RepositoryController* controller, Qt::Key key, Qt::KeyboardModifiers modifiers = {})
    {
        QTest::keyClick(controller->tableView(), key, modifiers);
    }
};

// main: first (origin/main) — main one (tag v1) — merge side (main), with side one and side two
// (side) merged, and a stash on top.
struct InputFixture {
    TestRepo repo;
    std::string first, sideOne, sideTwo, mainOne, merge;

    InputFixture()
    {
        first = repo.commitFile("a.txt", "1\n", "first");
        repo.git({"remote", "add", "origin", "/nonexistent"});
        repo.git({"update-ref", "refs/remotes/origin/main", first});
        repo.branch("side");
        repo.checkout("side");
        sideOne = repo.commitFile("s.txt", "1\n", "side one");
        sideTwo = repo.commitFile("s.txt", "2\n", "side two");
        repo.checkout("main");
        mainOne = repo.commitFile("m.txt", "1\n", "main one");
        repo.tag("v1");
        merge = repo.merge({"side"}, "merge side");
        repo.write("a.txt", "stashed\n");
        repo.stash("work");
    }
};

TEST_F(RevisionListInputTest, DoubleClicksAndKeysStartTheirCommands)
{
    InputFixture f;
    RepositoryController* controller = openWithActions(f.repo);
    ASSERT_TRUE(controller);
    const std::string stash = f.repo.revParse("refs/stash");
    const int stashRow = rowOfCommit(controller, stash);
    const int mergeRow = rowOfCommit(controller, f.merge);
    const int mainOneRow = rowOfCommit(controller, f.mainOne);
    const int sideOneRow = rowOfCommit(controller, f.sideOne);
    const int sideTwoRow = rowOfCommit(controller, f.sideTwo);
    const int firstRow = rowOfCommit(controller, f.first);
    for (int row : {stashRow, mergeRow, mainOneRow, sideOneRow, sideTwoRow, firstRow})
        ASSERT_TRUE(row >= 0 && headerLoaded(controller, row)) << row;

    struct Case {
        const char* what;
        std::function<void()> input;
        QStringList expected;
    };
    const auto key = [&](QList<int> rows, Qt::Key k) {
        return [=] {
            selectRows(controller, rows);
            press(controller, k);
        };
    };
    const auto onSubject = [&](int row) { return [=] { doubleClick(controller, subjectPoint(controller, row)); }; };
    const auto onLabel = [&](int row, QString name) {
        return [=] {
            const auto point = labelPoint(controller, row, name);
            ASSERT_TRUE(point) << name.toStdString();
            doubleClick(controller, *point);
        };
    };
    const QString q0 = QString::fromStdString(f.merge), qMainOne = QString::fromStdString(f.mainOne);
    const Case cases[] = {
        {"stash row", onSubject(stashRow), {"applyStash stash@{0}"}},
        {"branch row", onSubject(mergeRow), {"checkoutBranch refs/heads/main"}},
        {"remote branch row", onSubject(firstRow), {"checkoutBranch refs/remotes/origin/main"}},
        {"plain commit", onSubject(sideOneRow), {"checkoutDetached " + QString::fromStdString(f.sideOne)}},
        {"branch label", onLabel(sideTwoRow, "side"), {"checkoutBranch refs/heads/side"}},
        {"remote label", onLabel(firstRow, "origin/main"), {"checkoutBranch refs/remotes/origin/main"}},
        // A tag label checks nothing out itself; the row's own double click offers its commit.
        {"tag label", onLabel(mainOneRow, ""), {"checkoutDetached " + qMainOne}},
        {"return on one row", key({mergeRow}, Qt::Key_Return), {"show " + q0}},
        {"return on two rows", key({mainOneRow, mergeRow}, Qt::Key_Return), {"show " + q0 + ".." + qMainOne}},
        {"return on three rows", key({mergeRow, mainOneRow, firstRow}, Qt::Key_Enter), {}},
        {"delete on a stash", key({stashRow}, Qt::Key_Backspace), {"removeStashes stash@{0}"}},
        {"delete on a commit", key({mergeRow}, Qt::Key_Delete), {"removeReferences refs/heads/main"}},
        {"delete on two commits", key({mergeRow, mainOneRow}, Qt::Key_Delete), {}},
        {"delete on nothing", key({}, Qt::Key_Delete), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        actions->calls.clear();
        c.input();
        EXPECT_EQ(actions->calls, c.expected);
    }

    // Without the commands the same inputs do nothing.
    const auto recorder = actions;
    controller->setRevisionListActions(nullptr);
    recorder->calls.clear();
    doubleClick(controller, subjectPoint(controller, stashRow));
    selectRows(controller, {mergeRow});
    press(controller, Qt::Key_Return);
    EXPECT_TRUE(recorder->calls.isEmpty());
}

// A stash that a branch also points at is one row of the list, showing the stash's label and the
// branch's; the branch label still takes its double-click.
TEST_F(RevisionListInputTest, AStashABranchPointsAtIsOneRowWithBothLabels)
{
    InputFixture f;
    f.repo.git({"branch", "kept", "stash@{0}"});
    RepositoryController* controller = openWithActions(f.repo);
    ASSERT_TRUE(controller);
    const std::string stash = f.repo.revParse("refs/stash");
    const int row = rowOfCommit(controller, stash);
    ASSERT_TRUE(row >= 0 && headerLoaded(controller, row));
    RevisionTableView* table = controller->tableView();
    QList<int> rowsOfStash;
    for (int r = 0; r < table->model()->rowCount(); ++r) {
        if (table->model()->index(r, RevisionTableModel::ShaColumn).data().toString().toStdString() == stash.substr(0, 7))
            rowsOfStash << r;
    }
    EXPECT_EQ(rowsOfStash, QList<int>{row});

    const QImage drawn = table->viewport()->grab(table->visualRect(table->model()->index(row, 0))).toImage();
    const QColor stashLabel = Theme::shared().revisionListStashBackgroundColor.color(table->palette());
    bool showsStashLabel = false;
    for (int y = 0; y < drawn.height() && !showsStashLabel; ++y)
        for (int x = 0; x < drawn.width() && !showsStashLabel; ++x)
            showsStashLabel = similarColours(drawn.pixelColor(x, y), stashLabel);
    EXPECT_TRUE(showsStashLabel);
    const auto onBranch = labelPoint(controller, row, "kept");
    ASSERT_TRUE(onBranch);
    doubleClick(controller, *onBranch);
    EXPECT_EQ(actions->calls, QStringList{"checkoutBranch refs/heads/kept"});
}

// A bisect's marks read good, bad or neither: a skipped commit is not drawn as a bad one.
TEST_F(RevisionListInputTest, BisectMarksShowGoodBadOrNeither)
{
    TestRepo repo;
    for (int i = 0; i < 5; ++i)
        repo.commitFile("a.txt", std::to_string(i), "c" + std::to_string(i));
    repo.git({"bisect", "start", "main", "main~4"});
    const std::string skipped = repo.revParse("HEAD");
    repo.git({"bisect", "skip"});
    ASSERT_FALSE(repo.git({"for-each-ref", "refs/bisect/skip-*"}).empty());
    RepositoryController* controller = openWithActions(repo);
    ASSERT_TRUE(controller);
    RevisionTableView* table = controller->tableView();
    const QPalette palette = table->palette();
    const QColor good = Theme::shared().revisionListBisectGoodBackgroundColor.color(palette);
    const QColor bad = Theme::shared().revisionListBisectBadBackgroundColor.color(palette);
    auto shows = [&](int row, const QColor& colour) {
        const QImage drawn = table->viewport()->grab(table->visualRect(table->model()->index(row, 0))).toImage();
        for (int y = 0; y < drawn.height(); ++y)
            for (int x = 0; x < drawn.width(); ++x)
                if (similarColours(drawn.pixelColor(x, y), colour))
                    return true;
        return false;
    };
    const struct {
        const char* mark;
        std::string commit;
        bool good, bad;
    } cases[] = {{"good", repo.revParse("main~4"), true, false},
                 {"bad", repo.revParse("main"), false, true},
                 {"skip", skipped, false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mark);
        const int row = rowOfCommit(controller, c.commit);
        ASSERT_TRUE(row >= 0 && headerLoaded(controller, row));
        const auto labels = controller->revisionsDataSource().decorated(row)->references;
        ASSERT_TRUE(std::any_of(labels.begin(), labels.end(), [&](const DecoratedReference& label) {
            return label.reference->fullReference().startsWith(QStringLiteral("refs/bisect/") + c.mark);
        }));
        EXPECT_EQ(shows(row, good), c.good);
        EXPECT_EQ(shows(row, bad), c.bad);
    }
}

// Right after opening, the list has the keys and Down goes on from the commit it shows selected.
TEST_F(RevisionListInputTest, AnOpenedRepositoryTakesTheArrowKeysFromItsHead)
{
    TestRepo repo;
    repo.commitFile("a.txt", "0", "first");
    repo.commitFile("a.txt", "1", "second");
    RepositoryController* controller = openTab(repo);
    ASSERT_TRUE(controller);
    MainWindow* window = tabOf(controller)->mainWindow();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    RevisionTableView* table = controller->tableView();
    ASSERT_TRUE(waitFor([&] { return QApplication::focusWidget() == table; })) << "the revision list takes the keys";
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    const QModelIndexList selected = table->selectionModel()->selectedRows();
    ASSERT_EQ(selected.size(), 1);
    EXPECT_EQ(controller->revisionsDataSource().visualGraph()->sha(selected.front().row()).hexString().toStdString(),
              repo.revParse("main~1"));
}

TEST_F(RevisionListInputTest, HomeAndEndSelectTheEndsAndTabLeavesTheList)
{
    InputFixture f;
    RepositoryController* controller = openWithActions(f.repo);
    ASSERT_TRUE(controller);
    RevisionTableView* table = controller->tableView();
    table->window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(table->window()));
    table->setFocus();
    std::optional<Sha> shown;
    QObject::connect(controller, &RepositoryController::selectedRevisionsShown, table,
                     [&](const std::shared_ptr<const RevisionDiffTarget>& target) { shown = target->sha(); });
    const int last = table->model()->rowCount() - 1;
    ASSERT_EQ(last, rowOfCommit(controller, f.first));
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int row;
    } cases[] = {{Qt::Key_End, {}, last},
                 {Qt::Key_Home, {}, 0},
                 {Qt::Key_End, Qt::ControlModifier, last},
                 {Qt::Key_Home, Qt::ControlModifier, 0}};
    for (const auto& c : cases) {
        selectRows(controller, {2});
        shown.reset();
        press(controller, c.key, c.modifiers);
        EXPECT_EQ(table->selectedRowNumbers(), QList<int>{c.row}) << c.key << " " << c.modifiers;
        EXPECT_EQ(shown, controller->revisionsDataSource().visualGraph()->sha(c.row)) << c.key << " " << c.modifiers;
    }
    EXPECT_EQ(controller->revisionsDataSource().visualGraph()->sha(last), sha(f.repo.revParse("main^{/first}")));

    selectRows(controller, {2});
    press(controller, Qt::Key_Tab);
    EXPECT_NE(QApplication::focusWidget(), table);
    EXPECT_EQ(table->selectedRowNumbers(), QList<int>{2});
}

// On the first (or last) commit already, with the list scrolled away by the scroll bar, Home (or
// End) brings that commit back into sight.
TEST_F(RevisionListInputTest, HomeOnTheFirstCommitScrolledAwayBringsItBack)
{
    TestRepo repo;
    std::string stream = "reset refs/heads/main\n";
    for (int i = 0; i < 200; ++i)
        stream += "commit refs/heads/main\ncommitter C <c@e> " + std::to_string(1700000000 + i) + " +0000\ndata <<END\nCommit "
            + std::to_string(i) + "\nEND\n\n";
    repo.git({"fast-import", "--quiet"}, stream);
    repo.git({"reset", "-q", "--hard", "main"});
    RepositoryController* controller = openWithActions(repo);
    ASSERT_TRUE(controller);
    RevisionTableView* table = controller->tableView();
    table->window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(table->window()));
    table->setFocus();
    QScrollBar* bar = table->verticalScrollBar();
    const int last = table->model()->rowCount() - 1;
    for (const auto& [key, row] : {std::pair{Qt::Key_Home, 0}, std::pair{Qt::Key_End, last}}) {
        selectRows(controller, {row});
        bar->setValue(key == Qt::Key_Home ? bar->maximum() : bar->minimum());
        ASSERT_FALSE(table->viewport()->rect().intersects(table->visualRect(table->model()->index(row, 0))));
        press(controller, key);
        EXPECT_EQ(table->selectedRowNumbers(), QList<int>{row});
        EXPECT_TRUE(table->viewport()->rect().contains(table->visualRect(table->model()->index(row, 0)))) << key;
    }
}

// End on a long fresh list lays out the pages it shows, not every row above them, and their
// graph, reachability and ahead/behind marks are those of a walk through every row.
TEST_F(RevisionListInputTest, EndOnALongListLaysOutOnlyThePagesItShows)
{
    TestRepo repo;
    // 3,000 commits: a side branch forks every 7th commit and merges back three later, so lanes
    // open and close all the way down; a local branch ahead of its upstream marks the top rows.
    std::string stream = "reset refs/heads/main\n";
    for (int i = 0; i < 3000; ++i) {
        const std::string mark = std::to_string(i + 1);
        stream += "commit refs/heads/" + std::string(i % 7 == 2 || i % 7 == 3 ? "side" : "main") + "\nmark :" + mark
            + "\ncommitter C <c@e> " + std::to_string(1700000000 + i) + " +0000\ndata <<END\nCommit " + mark + "\nEND\n";
        if (i % 7 == 2)
            stream += "from :" + std::to_string(i) + "\n";
        else if (i % 7 == 4)
            stream += "from :" + std::to_string(i - 2) + "\nmerge :" + std::to_string(i) + "\n";
        stream += "\n";
    }
    repo.git({"fast-import", "--quiet"}, stream);
    repo.git({"reset", "-q", "--hard", "main"});
    repo.git({"remote", "add", "origin", "/nonexistent"});
    repo.git({"update-ref", "refs/remotes/origin/main", "main~5"});
    repo.git({"branch", "-q", "--set-upstream-to=origin/main", "main"});
    RepositoryController* controller = openWithActions(repo);
    ASSERT_TRUE(controller);
    RevisionTableView* table = controller->tableView();
    const int last = table->model()->rowCount() - 1;
    ASSERT_GT(last, 10 * int(RevisionsDataSource::pageSize));

    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, subjectPoint(controller, 1));
    press(controller, Qt::Key_End);
    ASSERT_EQ(table->selectedRowNumbers(), QList<int>{last});
    table->viewport()->repaint();

    const auto& shown = controller->revisionsDataSource().decoratedRevisions();
    const auto decorated = std::count_if(shown.begin(), shown.end(), [](const auto& row) { return row != nullptr; });
    EXPECT_LE(decorated, 4 * RevisionsDataSource::pageSize);
    ASSERT_TRUE(shown.back());

    // The same list decorated from its first row down.
    RevisionsDataSource whole;
    const RepositoryDocument& document = *controller->document();
    whole.reload(*document.repositoryData(), document.repositoryData()->revisionStorage, document.gitModule(),
                 document.jobQueue());
    for (int64_t row = 0; row <= last; row += RevisionsDataSource::pageSize)
        whole.ensureDecoration(row);
    int compared = 0;
    for (size_t row = 0; row < shown.size(); ++row) {
        if (!shown[row])
            continue;
        const DecoratedRevision& expected = *whole.decoratedRevisions()[row];
        EXPECT_EQ(shown[row]->graphInfo.lines, expected.graphInfo.lines) << row;
        EXPECT_EQ(shown[row]->graphInfo.currentCommitColumn, expected.graphInfo.currentCommitColumn) << row;
        EXPECT_EQ(shown[row]->isReachable, expected.isReachable) << row;
        EXPECT_EQ(shown[row]->aheadBehind, expected.aheadBehind) << row;
        ++compared;
    }
    EXPECT_GT(compared, 0);
    const int head = rowOfCommit(controller, repo.revParse("main"));
    ASSERT_GE(head, 0);
    EXPECT_EQ(whole.decoratedRevisions()[size_t(head)]->aheadBehind, DecoratedRevision::AheadBehindState::Ahead);
}

// 260 commits: more than the first page of headers the list reads.
void commitMoreThanAHeaderPage(TestRepo& repo)
{
    std::string stream;
    for (int i = 0; i < 260; ++i)
        stream += "commit refs/heads/main\ncommitter C <c@e> " + std::to_string(1700000000 + i)
            + " +0000\ndata <<END\nCommit " + std::to_string(i) + "\nEND\n\n";
    repo.git({"fast-import", "--quiet"}, stream);
    repo.git({"reset", "-q", "--hard", "main"});
}

TEST_F(RevisionListInputTest, CopyWaitsForHeadersNotLoadedYet)
{
    TestRepo repo;
    commitMoreThanAHeaderPage(repo);
    RepositoryController* controller = openWithActions(repo);
    ASSERT_TRUE(controller);
    // Rows of the second header page have not been read yet.
    const QList<int> rows{0, 1, 250};
    const std::vector<std::string> ids = repo.lines({"rev-list", "--topo-order", "main"});
    ASSERT_LE(controller->revisionsDataSource().decoratedRevisions().size(), 250u);

    QGuiApplication::clipboard()->clear();
    selectRows(controller, rows);
    press(controller, Qt::Key_C, Qt::ControlModifier);
    QString expected;
    for (int row : rows)
        expected += QString::fromStdString(repo.revParse(ids[size_t(row)])) + '\n';
    expected.chop(1);
    ASSERT_TRUE(waitFor([&] { return !QGuiApplication::clipboard()->text().isEmpty(); }));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), expected);

    press(controller, Qt::Key_C, Qt::ControlModifier | Qt::AltModifier);
    ASSERT_TRUE(waitFor([&] { return QGuiApplication::clipboard()->text() != expected; }));
    const QStringList lines = QGuiApplication::clipboard()->text().split('\n');
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[2], QString::fromStdString(ids[250].substr(0, 7)) + " - Commit 9");
}

using RevisionListMenuTest = WithContextMenus<RevisionListInputTest>;

// The menu's copy of several commits reads the headers not loaded yet, as the keyboard's does.
TEST_F(RevisionListMenuTest, TheMenusCopyOfSeveralCommitsWaitsForHeadersNotLoadedYet)
{
    TestRepo repo;
    commitMoreThanAHeaderPage(repo);
    RepositoryController* controller = openWithActions(repo);
    ASSERT_TRUE(controller);
    const std::vector<std::string> ids = repo.lines({"rev-list", "--topo-order", "main"});
    // Rows of the second header page have not been read yet.
    ASSERT_LE(controller->revisionsDataSource().decoratedRevisions().size(), 250u);
    selectRows(controller, {0, 250});

    QGuiApplication::clipboard()->clear();
    RevisionTableView* table = controller->tableView();
    const QPoint point = table->visualRect(table->model()->index(0, RevisionTableModel::Subject)).center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, point, table->viewport()->mapToGlobal(point));
    QApplication::sendEvent(table->viewport(), &event);
    auto* menu = table->findChild<QMenu*>(QStringLiteral("RevisionListContextMenu"));
    ASSERT_TRUE(menu && menu->isVisible());
    QAction* copyInfo = nullptr;
    for (QAction* item : menu->actions())
        if (item->text() == "Copy Commit Info")
            copyInfo = item;
    ASSERT_TRUE(copyInfo);
    copyInfo->trigger();
    menu->hide();
    ASSERT_TRUE(waitFor([&] { return !QGuiApplication::clipboard()->text().isEmpty(); }));
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(),
              ids[0].substr(0, 7) + " - Commit 259\n" + ids[250].substr(0, 7) + " - Commit 9");
}

TEST_F(RevisionListInputTest, ArrowsWalkAndFoldMerges)
{
    InputFixture f;
    RepositoryController* controller = openWithActions(f.repo);
    ASSERT_TRUE(controller);
    const int rowCount = int(controller->revisionsDataSource().rowCount());
    const int mergeRow = rowOfCommit(controller, f.merge);

    selectRows(controller, {mergeRow});
    press(controller, Qt::Key_Left);
    EXPECT_TRUE(controller->revisionsDataSource().visualGraph()->isCollapsed(mergeRow));
    // The side commits stay: the side branch still points at them.
    EXPECT_EQ(controller->tableView()->selectedCommits(), QList<Sha>{sha(f.merge)});
    press(controller, Qt::Key_Right);
    EXPECT_FALSE(controller->revisionsDataSource().visualGraph()->isCollapsed(mergeRow));
    EXPECT_EQ(int(controller->revisionsDataSource().rowCount()), rowCount);

    selectRows(controller, {rowOfCommit(controller, f.sideOne)});
    press(controller, Qt::Key_Left);
    EXPECT_EQ(controller->tableView()->selectedCommits(), QList<Sha>{sha(f.merge)});
}

TEST_F(RevisionListInputTest, CollapseAllListsTheFirstParentsAndHiddenCommitsCannotBeSelected)
{
    TestRepo repo;
    repo.commitFile("a.txt", "1\n", "first");
    repo.branch("topic");
    repo.checkout("topic");
    const std::string topic = repo.commitFile("t.txt", "1\n", "topic");
    repo.checkout("main");
    repo.commitFile("a.txt", "2\n", "second");
    const std::string merge = repo.merge({"topic"}, "merge topic");
    repo.git({"branch", "-D", "topic"});
    RepositoryController* controller = openWithActions(repo);
    ASSERT_TRUE(controller);

    const auto listed = [&] {
        std::vector<std::string> ids;
        const auto& graph = *controller->revisionsDataSource().visualGraph();
        for (int64_t row = 0; row < graph.rowCount(); ++row)
            ids.push_back(graph.sha(row).hexString().toStdString());
        return ids;
    };
    controller->enableCollapseAllMode();
    EXPECT_EQ(listed(), repo.lines({"rev-list", "--first-parent", "--topo-order", "HEAD"}));

    controller->showCommitView(false);
    const QList<Sha> before = controller->tableView()->selectedCommits();
    controller->selectRevisions({sha(topic)});
    EXPECT_TRUE(controller->contentSplitView()->isHidden()) << "the view stays";
    EXPECT_EQ(controller->tableView()->selectedCommits(), before);

    // A single commit the list does not show still goes to the details pane.
    std::shared_ptr<const RevisionDiffTarget> shown;
    QObject::connect(controller, &RepositoryController::selectedRevisionsShown,
                     [&](std::shared_ptr<const RevisionDiffTarget> target) { shown = target; });
    controller->selectRevision(sha(topic));
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->sha(), sha(topic));
    EXPECT_EQ(controller->tableView()->selectedCommits(), before);

    controller->toggleShowFirstParent();
    EXPECT_EQ(listed(), repo.lines({"rev-list", "--topo-order", "HEAD"}));
    controller->selectRevisions({sha(topic), sha(merge)});
    EXPECT_FALSE(controller->contentSplitView()->isHidden());
    EXPECT_EQ(controller->tableView()->selectedCommits(), (QList<Sha>{sha(merge), sha(topic)}));
}

// A branch of a 240-character name: its label is cut in the middle and leaves the row's subject
// in sight, where it took the whole cell.
TEST_F(RevisionListInputTest, ALongBranchLabelLeavesTheSubjectInSight)
{
    TestRepo repo;
    repo.commitFile("a.txt", "1\n", "the subject");
    repo.branch(std::string(240, 'b'));
    RepositoryController* controller = openTab(repo);
    ASSERT_TRUE(controller);
    controller->window()->resize(1024, 768);
    controller->window()->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(controller->window()));
    ASSERT_TRUE(headerLoaded(controller, 0));
    const QRect cell = controller->tableView()->visualRect(controller->tableView()->model()->index(0, 0));
    const qreal labels = RevisionListGraphPainter::intrinsicWidth(*controller->revisionsDataSource().decorated(0));
    const int subject = QFontMetrics(controller->tableView()->font()).horizontalAdvance(QStringLiteral("the subject"));
    EXPECT_GE(cell.width() - labels, subject) << cell.width() << " wide, labels " << labels;
}

} // namespace
} // namespace krel::test
