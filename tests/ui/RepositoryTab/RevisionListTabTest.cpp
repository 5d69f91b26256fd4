/*
 * Drives the revision list of a repository tab on real temporary repositories and compares its
 * rows, selection, labels and bars with git's output or with the commits the test made. A test
 * builds its history first, opens the tab, acts on the table, the window or the document, and then
 * waits before it reads. The two tests of the first page open the repository through the window
 * manager themselves, because they must be connected to the model's reset before the first
 * delivery, which openTab has already waited past. The fixture holds the shared ways to act on an
 * open tab, and keeps the last target the controller announced so that a test can tell what a
 * refresh showed.
 */
#include "TabTestSupport.h"
#include "support/ShaText.h"

#include "Git/Diff/RevisionDiffTarget.h"
#include "RevisionList/RevisionTableModel.h"
#include "RevisionList/RevisionTableView.h"
#include "RevisionList/RevisionListStatusBar.h"
#include "RevisionList/RevisionTextDelegate.h"
#include "RevisionList/Search/ContextSearchBarView.h"
#include "ui/Avatars/AvatarServer.h"

#include <QLayout>
#include "Git/Commands/Refresh/Refresh.h"
#include "RevisionList/RevisionsDataSource.h"
#include "Window/WindowManager.h"

#include <QFile>
#include <QItemSelectionModel>
#include <QTest>

#include <map>
#include <set>

namespace krel::test {
namespace {

class RevisionListTabTest : public TabTest {
protected:
    // Null until watch has connected and a signal has come. A test resets it before the step it
    // checks, so that a target announced earlier cannot pass for the new one.
    std::shared_ptr<const RevisionDiffTarget> shown;
    QMetaObject::Connection connection;

    void watch(RepositoryController* controller)
    {
        // The lambda writes into the fixture, so the handle is kept for TearDown to cut. There is
        // room for one handle: a second call would overwrite it and leave the first connection in
        // place.
        connection = QObject::connect(controller, &RepositoryController::selectedRevisionsShown,
                                      [this](std::shared_ptr<const RevisionDiffTarget> target) { shown = target; });
    }

    void TearDown() override
    {
        // Tests that never call watch leave a default-made handle here, for which disconnect just
        // answers false. Cutting it before the base class tears down keeps signals sent during
        // that step from reaching the lambda.
        QObject::disconnect(connection);
        TabTest::TearDown();
    }

    static QList<Sha> selected(RepositoryController* controller) { return controller->tableView()->selectedCommits(); }

    // Replaces the table's selection with the given rows; an empty list leaves nothing selected.
    static void selectRows(RepositoryController* controller, const QList<int>& rows)
    {
        RevisionTableView* table = controller->tableView();
        QItemSelection selection;
        // Each row goes in as one range from column 0 to the last column, so that it counts as a
        // wholly selected row.
        for (int row : rows)
            selection.select(table->model()->index(row, 0),
                             table->model()->index(row, RevisionTableModel::ColumnCount - 1));
        // One call with the merged ranges changes the selection in a single step. Selecting row by
        // row would let listeners see the states in between, such as one commit where the test
        // means a pair.
        table->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
    }

    static void refresh(RepositoryController* controller, const RefreshSelection& selection)
    {
        // The subdomains are marked stale before the refresh is asked for, so that commits made by
        // git outside the tab are read as well. A wait that fails below ends only this helper, not
        // the test that called it.
        controller->document()->invalidatedSubdomains = Subdomain::all;
        controller->document()->refresh(selection, true);
        ASSERT_TRUE(waitForRefresh(controller));
    }
};

TEST_F(RevisionListTabTest, OpeningShowsEveryCommitWithHeadSelectedAndItsHeaderLoaded)
{
    TestRepo repo;
    repo.commitFile("a.txt", "one\n", "first");
    repo.branch("side");
    repo.checkout("side");
    repo.commitFile("b.txt", "two\n", "on side");
    repo.checkout("main");
    repo.commitFile("c.txt", "three\n", "on main");
    const std::string head = repo.merge({"side"}, "merge side");

    RepositoryController* controller = openTab(repo);
    ASSERT_TRUE(controller);
    // Both sides list the same four commits: first, one on each branch, and the merge. Topological
    // order puts no parent before its children, so the merge, which is HEAD, must be row 0.
    const std::vector<std::string> commits = repo.lines({"rev-list", "--topo-order", "--all"});
    RevisionTableView* table = controller->tableView();
    ASSERT_EQ(table->model()->rowCount(), int(commits.size()));
    EXPECT_EQ(selected(controller), QList<Sha>{sha(head)});

    const QModelIndex headSubject = table->model()->index(0, RevisionTableModel::Subject);
    // The row count is checked at once, but the subject is waited for: a row may stand in the list
    // before its commit's text has been read.
    ASSERT_TRUE(waitFor([&] { return headSubject.data().toString() == QStringLiteral("merge side"); }));
    EXPECT_EQ(table->model()->index(0, RevisionTableModel::ShaColumn).data().toString(),
              QString::fromStdString(head.substr(0, 7)));
}

// A history longer than the list's first page, with a side line merged back near its top.
void longHistory(TestRepo& repo, int count, int mergeAt)
{
    // The history goes to git as one fast-import stream instead of thousands of separate commits.
    // Marks 1 to count are main's commits and count + 1 is the side commit, so they cannot clash.
    // With 12500 and 12400 the side commit is mark 12501, starts from mark 12390 and is merged by
    // commit 12400. mergeAt must be above 10, since the side line starts ten commits earlier.
    std::string stream;
    for (int i = 1; i <= count; ++i) {
        // The times rise by one second a commit from a fixed start, so the dates are the same on
        // each run.
        const std::string committer = "committer C <c@e> " + std::to_string(1700000000 + i) + " +0000\n";
        // The side commit is written before main's commit of the same turn, because that commit's
        // merge line names its mark. The 5 counts the bytes of "side" and its line end.
        if (i == mergeAt)
            stream += "commit refs/heads/side\nmark :" + std::to_string(count + 1) + "\n" + committer
                      + "data 5\nside\nfrom :" + std::to_string(i - 10) + "\n\n";
        // Main's commits carry no "from" line: fast-import then continues from the branch's tip,
        // which makes them a single line. The delimited form of data reads up to END, so the
        // message length need not be counted.
        stream += "commit refs/heads/main\nmark :" + std::to_string(i) + "\n" + committer + "data <<END\nCommit "
                  + std::to_string(i) + "\nEND\n" + (i == mergeAt ? "merge :" + std::to_string(count + 1) + "\n" : "")
                  + "\n";
    }
    repo.git({"fast-import", "--quiet"}, stream);
}

// The tab shows the walk's first page before the walk has gone through the rest, then the whole
// list; each as git lists it, with HEAD selected in both.
TEST_F(RevisionListTabTest, OpeningShowsTheFirstPageBeforeTheWholeListAndBothEqualGit)
{
    TestRepo repo;
    longHistory(repo, 12500, 12400);
    const std::vector<std::string> gitOrder = repo.lines({"rev-list", "--topo-order", "--all"});
    const Sha head = sha(repo.revParse("HEAD"));

    // One list as it was delivered. The rows and the flag are taken at the model's reset; the
    // selection is filled in later, when it changes.
    struct Shown {
        std::vector<std::string> rows;
        bool firstPageOnly;
        QList<Sha> selected;
    };
    std::vector<Shown> lists;
    RepositoryController* controller = nullptr;
    // A reset that leaves the graph empty is passed over, so that only lists with rows count
    // towards the two expected below.
    const auto record = [&] {
        const auto& graph = *controller->revisionsDataSource().visualGraph();
        if (graph.rowCount() == 0)
            return;
        Shown shown{{}, controller->document()->repositoryData()->firstPageOnly, {}};
        for (int64_t row = 0; row < graph.rowCount(); ++row)
            shown.rows.push_back(graph.sha(row).hexString().toStdString());
        lists.push_back(std::move(shown));
    };
    // The selection follows the reset: it is read once the delivery has run.
    const auto recordSelection = [&] {
        // Only the newest list is filled, and only while it has no selection: the first one made
        // after its reset is kept, and later changes do not overwrite it.
        if (!lists.empty() && lists.back().selected.isEmpty())
            lists.back().selected = selected(controller);
    };
    // Set before the result is looked at, so a failed open ends the first wait too and is then
    // reported by the check of the controller.
    std::optional<WindowManager::OpenResult> opened;
    // Called in the turn that starts the refresh: no delivery can come before the watch.
    manager().openRepository(q(repo.path()), nullptr, [&](const WindowManager::OpenResult& result) {
        opened = result;
        if (!result.ok())
            return;
        controller = result.value()->repositoryController();
        QObject::connect(controller->tableView()->model(), &QAbstractItemModel::modelReset, controller, record);
        QObject::connect(controller->tableView()->selectionModel(), &QItemSelectionModel::selectionChanged,
                         controller, recordSelection);
    });
    ASSERT_TRUE(waitFor([&] { return opened.has_value(); }));
    ASSERT_TRUE(controller);
    // The data is null until the first delivery, hence the check before the flag is read. The wait
    // for the refresh that follows lets a surplus delivery arrive and be counted.
    ASSERT_TRUE(waitFor([&] { return controller->document()->repositoryData() && !controller->document()->repositoryData()->firstPageOnly; }));
    ASSERT_TRUE(waitForRefresh(controller));

    // Exactly two: a first page that was skipped and a list delivered once more both fail here.
    // The indexing below relies on it.
    ASSERT_EQ(lists.size(), 2u);
    EXPECT_TRUE(lists[0].firstPageOnly);
    // Asserted before the next line steps as many entries into git's list, which holds 12501. The
    // first page must be that list's exact beginning, not merely a part of it.
    ASSERT_EQ(lists[0].rows.size(), size_t(git::repository::revisionPageSize));
    EXPECT_EQ(lists[0].rows, std::vector(gitOrder.begin(), gitOrder.begin() + std::ptrdiff_t(lists[0].rows.size())));
    EXPECT_EQ(lists[0].selected, QList<Sha>{head});
    EXPECT_FALSE(lists[1].firstPageOnly);
    EXPECT_EQ(lists[1].rows, gitOrder);
    EXPECT_EQ(selected(controller), QList<Sha>{head});
    // The references' dates, read after the first page, came with the whole list.
    const auto& branches = controller->document()->repositoryData()->references->localBranches();
    // The branches are main and side. By the stream's times their tips are dated 1700012500 and
    // 1700012400, and git's %ct gives the same seconds since the epoch.
    ASSERT_EQ(branches.size(), 2);
    for (const auto& branch : branches)
        EXPECT_EQ(branch->committerDate().toSecsSinceEpoch(),
                  std::stoll(repo.git({"log", "-1", "--format=%ct", branch->fullReference().toStdString()})))
            << branch->name().toStdString();
}

// The first page of a repository opened fresh already carries every branch and tag label that
// falls on it, as git places them.
TEST_F(RevisionListTabTest, TheFirstPageOfAFreshOpenShowsItsBranchAndTagLabels)
{
    TestRepo repo;
    longHistory(repo, 12500, 12400);
    // The offsets put three references near the top and the tag "beyond" 11000 commits down, where
    // it must fall outside the first page. The history's own merge is main~100, so the page also
    // has to reach side.
    repo.git({"branch", "topic", "main~3"});
    repo.git({"tag", "light", "main~20"});
    repo.git({"tag", "-a", "-m", "release", "annotated", "main~40"});
    repo.git({"tag", "-a", "-m", "deep", "beyond", "main~11000"});
    // Names are grouped by commit in a set, so the order of the labels on one row does not matter.
    std::map<std::string, std::set<QString>> expected;
    const std::vector<std::string> firstPage = repo.lines({"rev-list", "--topo-order", "--all", "-n",
                                                           std::to_string(git::repository::revisionPageSize)});
    for (const std::string& line : repo.lines({"for-each-ref", "--format=%(refname:short) %(objectname) %(*objectname)"})) {
        // The last field is the commit in either case. A branch or a light tag has nothing to
        // peel, so skipping empty parts leaves its own id last; an annotated tag has a third
        // field, the commit it points to.
        const QStringList fields = QString::fromStdString(line).split(u' ', Qt::SkipEmptyParts);
        const std::string commit = fields.last().toStdString();
        if (std::find(firstPage.begin(), firstPage.end(), commit) != firstPage.end())
            expected[commit].insert(fields.first());
    }
    // Checks the test's own setup: each of the five names sits on a commit of its own, and
    // "beyond" has been left out.
    ASSERT_EQ(expected.size(), 5u); // main, side, topic, light, annotated

    // Empty until the first page has been recorded, which tells "never seen" from "seen without
    // labels".
    std::optional<std::map<std::string, std::set<QString>>> labels;
    RepositoryController* controller = nullptr;
    const auto recordFirstPage = [&] {
        const RepositoryDataPtr data = controller->document()->repositoryData();
        QAbstractItemModel* model = controller->tableView()->model();
        // Takes the first reset that shows rows of a first page and ignores the rest; otherwise
        // the whole list, delivered later, could supply labels the first page lacked.
        if (labels || !data || !data->firstPageOnly || model->rowCount() == 0)
            return;
        const auto& graph = *controller->revisionsDataSource().visualGraph();
        labels.emplace();
        for (int row = 0; row < model->rowCount(); ++row) {
            // The label comes from the table's model and the id from the graph, so the two are
            // taken to agree on what a row is.
            const auto* revision = RevisionTableModel::decoratedRevision(model->index(row, RevisionTableModel::Subject));
            for (const DecoratedReference& label : revision->references)
                (*labels)[graph.sha(row).hexString().toStdString()].insert(label.reference->name());
        }
    };
    manager().openRepository(q(repo.path()), nullptr, [&](const WindowManager::OpenResult& result) {
        if (!result.ok())
            return;
        controller = result.value()->repositoryController();
        QObject::connect(controller->tableView()->model(), &QAbstractItemModel::modelReset, controller, recordFirstPage);
    });
    ASSERT_TRUE(waitFor([&] { return controller != nullptr; }));
    ASSERT_TRUE(waitForRefresh(controller));
    ASSERT_TRUE(labels.has_value());
    // Compared as whole maps, so a label on a commit where git has none fails just as a missing
    // one does.
    EXPECT_EQ(*labels, expected);
}

// A branch deleted or reset leaves the commits only it reached in the tab's commit cache: the
// list read again on F5 must not count them as children of the commits it still shows.
TEST_F(RevisionListTabTest, F5AfterABranchIsDeletedOrResetListsWhatGitLists)
{
    TestRepo repo;
    // Six commits on main, with "gone" leaving at main 2 and adding two of its own: eight rows at
    // the start.
    for (int i = 0; i < 6; ++i)
        repo.commit("main " + std::to_string(i));
    repo.branch("gone", "HEAD~3");
    repo.checkout("gone");
    repo.commit("gone one");
    repo.commit("gone two");
    repo.checkout("main");
    // The case needs a repository without git's commit-graph file, from which parents could be
    // read instead of from the commits.
    ASSERT_FALSE(QFile::exists(q(repo.gitDir() + "/objects/info/commit-graph")));
    RepositoryController* controller = openTab(repo);
    ASSERT_TRUE(controller);
    MainWindow* window = tabOf(controller)->mainWindow();
    // F5 is sent to the window as a key, and shortcuts answer only in an active window.
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    const auto listed = [controller] {
        std::vector<std::string> rows;
        const auto& graph = *controller->revisionsDataSource().visualGraph();
        for (int64_t row = 0; row < graph.rowCount(); ++row)
            rows.push_back(graph.sha(row).hexString().toStdString());
        return rows;
    };
    EXPECT_EQ(listed(), repo.lines({"rev-list", "--topo-order", "--all"}));

    // The changes build on each other in the same tab: deleting the branch leaves six commits, and
    // the reset then leaves four.
    const struct {
        const char* name;
        std::vector<std::string> command;
    } changes[] = {
        {"a branch deleted", {"branch", "-D", "gone"}},
        {"the checked-out branch reset", {"reset", "-q", "--hard", "HEAD~2"}},
    };
    for (const auto& change : changes) {
        SCOPED_TRACE(change.name);
        repo.git(change.command);
        const std::vector<std::string> expected = repo.lines({"rev-list", "--topo-order", "--all"});
        QTest::keyClick(window, Qt::Key_F5);
        // The outcome of the wait is not checked, since the comparison after it repeats the
        // condition and prints both lists when they differ.
        waitFor([&] { return listed() == expected; });
        EXPECT_EQ(listed(), expected);
    }
}

TEST_F(RevisionListTabTest, RefreshKeepsTheSelectedCommitsAndShowsTheirRange)
{
    TestRepo repo;
    const std::string first = repo.commitFile("a.txt", "one\n", "first");
    const std::string second = repo.commitFile("b.txt", "two\n", "second");
    repo.commitFile("c.txt", "three\n", "third");
    RepositoryController* controller = openTab(repo);
    ASSERT_TRUE(controller);
    watch(controller);

    // Rows 1 and 2 are "second" and "first". The commit made outside pushes them to rows 2 and 3,
    // so a selection kept by row number would name the wrong commits.
    selectRows(controller, {1, 2});
    repo.commitFile("d.txt", "four\n", "made outside");
    // Drops the range announced by the selection itself, so that the one checked below must come
    // from the refresh.
    shown.reset();
    refresh(controller, RefreshSelection::keep());

    EXPECT_EQ(selected(controller), (QList<Sha>{sha(second), sha(first)}));
    // The cast gives null both for a target of another kind and for none at all, so one check
    // covers both.
    const auto* range = dynamic_cast<const RevisionDiffTarget::Range*>(shown.get());
    ASSERT_TRUE(range);
    EXPECT_EQ(range->sha(), sha(second));
    EXPECT_EQ(range->src(), sha(first));
}

TEST_F(RevisionListTabTest, SelectionAfterARefresh)
{
    TestRepo repo;
    const std::string first = repo.commitFile("a.txt", "one\n", "first");
    const std::string second = repo.commitFile("b.txt", "two\n", "second");
    RepositoryController* controller = openTab(repo);
    ASSERT_TRUE(controller);

    struct Case {
        const char* name;
        RefreshSelection selection;
        QList<int> selectedBefore;
        QList<Sha> expected;
    };
    // Each case starts from a selection other than the expected one, so a call that changed
    // nothing would fail. Row 0 is "second", which is HEAD, and row 1 is "first".
    const Case cases[] = {
        {"keep without a selection selects HEAD", RefreshSelection::keep(), {}, {sha(second)}},
        {"head", RefreshSelection::head(), {1}, {sha(second)}},
        {"given commits", RefreshSelection::of({sha(first)}), {0}, {sha(first)}},
        {"an empty list selects the first row", RefreshSelection::of({}), {1}, {sha(second)}},
        {"a commit no longer shown selects the first row",
         RefreshSelection::of({sha("0123456789012345678901234567890123456789")}),
         {1},
         {sha(second)}},
    };
    for (const Case& c : cases) {
        selectRows(controller, c.selectedBefore);
        // Delivering the document's present data once more leaves the rows alone and puts only the
        // selection rule to work.
        controller->document()->setRepositoryData(controller->document()->repositoryData(), c.selection);
        EXPECT_EQ(selected(controller), c.expected) << c.name;
    }
}

TEST_F(RevisionListTabTest, CollapsingAMergeKeepsTheSelectionAndFallsBackToTheFirstRow)
{
    TestRepo repo;
    repo.commitFile("a.txt", "one\n", "first");
    repo.branch("side");
    repo.checkout("side");
    const std::string sideCommit = repo.commitFile("b.txt", "two\n", "on side");
    repo.checkout("main");
    const std::string mainCommit = repo.commitFile("c.txt", "three\n", "on main");
    const std::string merge = repo.merge({"side"}, "merge side");
    RepositoryController* controller = openTab(repo);
    ASSERT_TRUE(controller);
    const auto& graph = controller->revisionsDataSource().visualGraph();
    const int rows = int(graph->rowCount());

    // The row lookup is dereferenced unchecked, so the commit must be in the visible graph. Main's
    // commit is the merge's first parent and stays when the merge is collapsed.
    selectRows(controller, {int(*graph->row(sha(mainCommit)))});
    controller->collapseMerge(sha(merge));
    EXPECT_LT(controller->tableView()->model()->rowCount(), rows);
    EXPECT_EQ(selected(controller), QList<Sha>{sha(mainCommit)});

    // The side commit is hidden while the merge is collapsed; it has to be expanded again before
    // the commit's row can be looked up.
    controller->expandMerge(sha(merge));
    selectRows(controller, {int(*controller->revisionsDataSource().visualGraph()->row(sha(sideCommit)))});
    controller->collapseMerge(sha(merge));
    // Collapsing takes the selected side commit out of the list, so the selection falls to the
    // first row, the merge.
    EXPECT_EQ(selected(controller), QList<Sha>{sha(merge)});
}

TEST_F(RevisionListTabTest, StatusBarAndSearchBarStandAboveTheTableAndFollowTheFilter)
{
    TestRepo repo;
    repo.commitFile("a.txt", "one\n", "first");
    repo.tag("v1.0");
    repo.commitFile("b.txt", "two\n", "second");
    RepositoryController* controller = openTab(repo);
    ASSERT_TRUE(controller);
    QLayout* layout = controller->revisionListContainer()->layout();
    EXPECT_EQ(layout->itemAt(0)->widget(), controller->revisionListStatusBar());
    EXPECT_EQ(layout->itemAt(1)->widget(), controller->contextSearchBarView());
    EXPECT_EQ(layout->itemAt(2)->widget(), controller->tableView());
    // Without a filter the bar is in the layout but takes no height.
    EXPECT_EQ(controller->revisionListStatusBar()->heightConstraint(), 0);

    // The filter is written to the settings and shows after a refresh. The tag stands on the first
    // commit, which has no parent, so a single row is left.
    controller->document()->gitModule()->settings().modify(
        [](RepositorySettings::Values& values) { values.filterReferences = {QStringLiteral("refs/tags/v1.0")}; });
    controller->refreshAll();
    ASSERT_TRUE(waitForRefresh(controller));
    EXPECT_EQ(controller->revisionListStatusBar()->heightConstraint(), RevisionListStatusBar::totalHeight);
    EXPECT_EQ(controller->tableView()->model()->rowCount(), 1);
}

// Enough commits, their authors taking turns, for the list to scroll.
void commitInTurns(TestRepo& repo, const std::vector<UserIdentity>& authors, int count)
{
    std::string stream;
    for (int i = 0; i < count; ++i) {
        // The authors alternate by remainder, so the list must not be empty. With two of them the
        // even commits go to the first and the odd ones to the second.
        const UserIdentity& author = authors[size_t(i) % authors.size()];
        const std::string person = author.name.toStdString() + " <" + author.email.toStdString() + "> "
                                   + std::to_string(1700000000 + i) + " +0000\n";
        // This form of data needs the exact length in bytes: "commit 7" with its line end is 9.
        const std::string message = "commit " + std::to_string(i) + "\n";
        stream += "commit refs/heads/main\nauthor " + person + "committer " + person + "data "
                  + std::to_string(message.size()) + "\n" + message + "\n";
    }
    repo.git({"fast-import", "--quiet"}, stream);
}

TEST_F(RevisionListTabTest, AuthorsShowTheirAvatarOrTheirInitialsAndScrollingFetchesNothingAgain)
{
    // The request counts below are exact, so these addresses must not have been asked for by
    // another test. The server is given a picture for the first one only.
    const UserIdentity known{QStringLiteral("Known Author"), AvatarServer::uniqueEmail(QStringLiteral("known"))};
    const UserIdentity unknown{QStringLiteral("Unknown Author"), AvatarServer::uniqueEmail(QStringLiteral("unknown"))};
    AvatarServer avatars({{known.email, Qt::red}});
    TestRepo repo;
    commitInTurns(repo, {known, unknown}, 120);
    RepositoryController* controller = openTab(repo);
    ASSERT_TRUE(controller);
    RevisionTableView* table = controller->tableView();
    QWidget* viewport = table->viewport();
    // Rows 1 and 2: neither is selected.
    const auto avatarOf = [&](int row) {
        return RevisionTextDelegate::avatarRect(table->visualRect(table->model()->index(row, RevisionTableModel::Author)));
    };
    const auto authorOf = [&](int row) { return table->model()->index(row, RevisionTableModel::Author).data().toString(); };
    ASSERT_TRUE(waitFor([&] { return !authorOf(2).isEmpty(); }));
    // The two rows have different authors, so one is known and 3 minus its number is the other: 1
    // gives 2, and 2 gives 1.
    const int knownRow = authorOf(1) == known.name ? 1 : 2;
    const int unknownRow = 3 - knownRow;

    EXPECT_TRUE(waitFor([&] { return showsColour(viewport, avatarOf(knownRow), Qt::red); }));
    ASSERT_TRUE(waitFor([&] { return avatars.requestsFor(unknown.email) == 2; }));
    EXPECT_TRUE(waitFor([&] { return showsInitials(viewport, avatarOf(unknownRow), unknown); }));

    QTest::keyClick(table, Qt::Key_End);
    // Row 0 has left the view once its bottom edge is above the viewport's top.
    ASSERT_TRUE(waitFor([&] { return table->visualRect(table->model()->index(0, 0)).bottom() < 0; }));
    // Painting at once makes sure the last rows are really drawn before the list scrolls back.
    viewport->repaint();
    QTest::keyClick(table, Qt::Key_Home);
    ASSERT_TRUE(waitFor([&] { return table->visualRect(table->model()->index(0, 0)).top() >= 0; }));
    // Not waited for: the picture must be there as soon as the row is back. The counts then show
    // that neither the found avatar nor the missing one was asked for again.
    EXPECT_TRUE(showsColour(viewport, avatarOf(knownRow), Qt::red));
    EXPECT_EQ(avatars.requestsFor(known.email), 1);
    EXPECT_EQ(avatars.requestsFor(unknown.email), 2);
}

} // namespace
} // namespace krel::test
