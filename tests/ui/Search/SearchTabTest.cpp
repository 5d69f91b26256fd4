/*
 * Drives the Search tab through its own widgets and checks what it lists against git log run
 * directly on the same repository. A typical test opens a tab, calls submit to pick type and scope
 * and press Return, waits for searchFinished, then compares results with gitSearch as ordered
 * lists of FoundCommit. Both helpers give commits with their files in the same form, so one
 * comparison covers ids, files and order. The remaining tests look at what surrounds a search:
 * selection in the revision list, recent queries on disk, cancelling, the result cap, errors and
 * avatars. The tests that need a special history build their own TestRepo.
 */
#include "SearchTestSupport.h"
#include "support/Processes.h"
#include "support/ShaText.h"

#include "Jobs/Job.h"
#include "RevisionDetails/RevisionDetailsController.h"
#include "RevisionList/RevisionTableView.h"
#include "RevisionList/RevisionsDataSource.h"
#include "Search/SearchResultDelegate.h"
#include "Search/SearchResultsModel.h"
#include "Search/SearchTabController.h"
#include "Sheets/ErrorWindowController.h"
#include "Sidebar/SidebarController.h"
#include "Widgets/TextFields/FilterTextField.h"
#include "Widgets/TextFields/TextFieldWithFirstResponderEvent.h"
#include "Widgets/Views/InputEventHandlerTreeView.h"
#include "ui/Avatars/AvatarServer.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>

#include <filesystem>

namespace krel::test {
namespace {

using SearchType = RevisionSearchQuery::Type;
using Scope = RevisionSearchQuery::Scope;

// One commit as the results list it: its id and the paths below it.
struct FoundCommit {
    // The full hexadecimal hash, so that it compares equal to what git prints for %H.
    std::string id;
    // In listed order, and empty for message and author searches, which list commits alone.
    std::vector<std::string> files;
    // Comparing two vectors of these checks the order of commits and files too, not just which
    // ones were found.
    friend bool operator==(const FoundCommit&, const FoundCommit&) = default;
};

// GoogleTest finds this overload by its argument type and uses it in failure messages; without it
// a mismatch would print as raw bytes. The hash is cut to seven characters for reading, while
// equality still uses all of it.
void PrintTo(const FoundCommit& commit, std::ostream* out)
{
    *out << commit.id.substr(0, 7);
    for (const auto& file : commit.files)
        *out << " " << file;
}

// gitSearch and recentQueries read the repository that repo() returns. A test that opens a
// TestRepo of its own has to ask that repository for its expected values instead.
class SearchTabTest : public SearchTest {
protected:
    // Returns null when the repository tab did not open, so callers assert on the result before
    // they use it.
    SearchTabController* openSearchTab()
    {
        RepositoryController* controller = openTab(repo());
        return controller ? searchTabOf(controller) : nullptr;
    }

    // Triggers the first action whose title matches exactly, without opening the menu. A missing
    // title records a failure but does not end the test, so the steps after it still run.
    static void choose(QMenu* menu, const QString& title)
    {
        for (QAction* action : menu->actions()) {
            if (action->text() == title) {
                action->trigger();
                return;
            }
        }
        ADD_FAILURE() << "no menu item " << title.toStdString();
    }

    // Clicks the sidebar's Search button.
    static void showSearchTab(SearchTabController* tab)
    {
        QTest::mouseClick(tab->window()->findChild<SidebarController*>()->searchRadioButton(), Qt::LeftButton);
    }

    // The titles must equal the menu's own texts, since choose compares them exactly.
    static QString typeTitle(SearchType type)
    {
        switch (type) {
        case SearchType::message:
            return QStringLiteral("Commit Message");
        case SearchType::author:
            return QStringLiteral("Author");
        case SearchType::diffPath:
            return QStringLiteral("Path");
        case SearchType::diffContent:
            return QStringLiteral("Diff Content");
        }
        // Reached only for a value outside the four enumerators; the switch has no default, so a
        // compiler can warn when a new type is added.
        return {};
    }

    // Waits until the search that `work` starts has ended.
    static bool waitForSearch(SearchTabController* tab, const std::function<void()>& work)
    {
        // The connection is made before the work runs, so a search that ends inside work() is
        // noticed as well. It is cut again before returning because the lambda writes to a local
        // variable by reference, and a later search would otherwise write to a dead one.
        bool finished = false;
        const auto connection = QObject::connect(tab, &SearchTabController::searchFinished, [&] { finished = true; });
        work();
        const bool ok = waitFor([&] { return finished; });
        QObject::disconnect(connection);
        drainPostedWork();
        return ok;
    }

    // Chooses the type and scope in the pop-up, types the text and presses Return.
    static bool submit(SearchTabController* tab, SearchType type, Scope scope, const QString& text)
    {
        // Type and scope are set on each call, so a search does not inherit the choice of the one
        // before it.
        QMenu* menu = tab->searchTypePopUpButton()->menu();
        choose(menu, typeTitle(type));
        choose(menu, scope == Scope::repository ? QStringLiteral("Repository") : QStringLiteral("Current Branch"));
        TextFieldWithFirstResponderEvent* field = tab->searchTextField()->textField();
        field->setText(text);
        // Return is pressed inside the waited work, when the signal is already connected.
        return waitForSearch(tab, [&] { QTest::keyClick(field, Qt::Key_Return); });
    }

    // Reads the model rather than the painted view: top-level rows are commits, and the rows below
    // each are its files. Rows deleted from the list are therefore missing here too.
    static std::vector<FoundCommit> results(SearchTabController* tab)
    {
        SearchResultsModel* model = tab->resultsModel();
        std::vector<FoundCommit> found;
        for (int row = 0; row < model->rowCount(); ++row) {
            const QModelIndex index = model->index(row, 0);
            FoundCommit commit{model->revision(index).revision()->sha().hexString().toStdString(), {}};
            for (int file = 0; file < model->rowCount(index); ++file)
                commit.files.push_back(model->index(file, 0, index).data().toString().toStdString());
            found.push_back(commit);
        }
        return found;
    }

    // The search run by hand: git log with the query's options, each commit with the files it lists.
    static std::vector<FoundCommit> gitSearch(SearchType type, Scope scope, const std::string& text)
    {
        // Each commit line starts with "#", which tells it from the file names that --name-only
        // prints below it. The limit of 1000 is the one the tab stops at, so both sides are cut
        // alike.
        std::vector<std::string> args{"log", "--no-show-signature", "--max-count=1000", "--format=#%H"};
        std::vector<std::string> pathspec;
        // Message, author and path ignore case, while -G does not. Message and author add no
        // --name-only, so their commits come back without files.
        switch (type) {
        case SearchType::message:
            args.insert(args.end(), {"--grep=" + text, "--regexp-ignore-case"});
            break;
        case SearchType::author:
            args.insert(args.end(), {"--author=" + text, "--regexp-ignore-case"});
            break;
        case SearchType::diffContent:
            // The text is the separate argument after -G, and git reads it as a pattern; a caller
            // who means it literally has to pass it escaped.
            args.insert(args.end(), {"--name-only", "-G", text});
            break;
        case SearchType::diffPath:
            args.push_back("--name-only");
            // The icase prefix makes the path match whatever its case, so "SRC" finds files below
            // src. It is kept apart from the options because it has to follow the "--".
            pathspec.push_back(":(icase)" + text);
            break;
        }
        // With no revision named, git log starts at HEAD, which is the current branch. Repository
        // scope names HEAD as well as the refs, so commits reachable only from a detached HEAD
        // count too.
        if (scope == Scope::repository)
            args.insert(args.end(), {"HEAD", "--branches", "--remotes", "--tags"});
        // Ends the revisions, so that what follows can only be read as a path.
        args.push_back("--");
        args.insert(args.end(), pathspec.begin(), pathspec.end());
        std::vector<FoundCommit> found;
        for (const std::string& line : repo().lines(args)) {
            // A "#" line opens a new commit and each later non-empty line is a file of it. For
            // example "#ab12", an empty line and "src/a.cpp" give one commit ab12 with one file.
            // The empty line between the two is skipped.
            if (line.starts_with('#'))
                found.push_back({line.substr(1), {}});
            else if (!line.empty())
                found.back().files.push_back(line);
        }
        return found;
    }

    // Reads the settings file itself, so it shows what was saved and not what the tab holds in
    // memory. Each entry becomes type/scope/text, as in "author/currentBranch/parser", and a file
    // without the key gives an empty list.
    static QStringList recentQueries()
    {
        const QJsonObject settings = QJsonDocument::fromJson(q(fileBytes(repo().file(".git/krel-settings")))
                                                                 .toUtf8()).object();
        QStringList entries;
        for (const QJsonValue& value : settings.value(QStringLiteral("recentRevisionSearchQueries")).toArray()) {
            const QJsonObject entry = value.toObject();
            entries << entry.value("type").toString() + u'/' + entry.value("scope").toString() + u'/'
                    + entry.value("searchString").toString();
        }
        return entries;
    }

    // Fills a fresh menu and leaves out separators, hidden actions and blank titles. The heading
    // and the clearing entry remain, so the first query is at index 1.
    static QStringList recentMenuTitles(SearchTabController* tab)
    {
        QMenu menu;
        tab->updateRecentQueriesMenu(&menu);
        QStringList titles;
        for (QAction* action : menu.actions()) {
            if (action->isVisible() && !action->isSeparator() && !action->text().isEmpty())
                titles << action->text();
        }
        return titles;
    }
};

// Runs four types in two scopes, eight searches in one tab. "PARSER" and "SRC" are typed in
// capitals to show that case is ignored for messages and paths.
TEST_F(SearchTabTest, EachTypeAndScopeListsWhatGitLogListsInItsOrder)
{
    SearchTabController* tab = openSearchTab();
    ASSERT_TRUE(tab);
    const struct {
        SearchType type;
        std::string text;
    } cases[] = {{SearchType::message, "PARSER"}, {SearchType::author, "bob"}, {SearchType::diffContent, "needle"}, {SearchType::diffPath, "SRC"}};
    for (const auto& c : cases) {
        for (const Scope scope : {Scope::repository, Scope::currentBranch}) {
            ASSERT_TRUE(submit(tab, c.type, scope, q(c.text))) << c.text;
            const auto expected = gitSearch(c.type, scope, c.text);
            // Two empty lists would compare equal, so a search that git itself answers with
            // nothing must not count as a pass.
            ASSERT_FALSE(expected.empty()) << c.text;
            EXPECT_EQ(results(tab), expected) << c.text << " scope " << int(scope);
            EXPECT_EQ(tab->resultsLabel()->text(), QStringLiteral("%1 results").arg(expected.size()));
            EXPECT_FALSE(tab->isSearchInProgress());
        }
    }
}

// The first half ties the results to the revision list: the first hit is selected there and each
// hit is marked. The second half starts a search while another is running.
TEST_F(SearchTabTest, TheFirstResultSelectsItsCommitAndANewSearchReplacesTheOld)
{
    SearchTabController* tab = openSearchTab();
    ASSERT_TRUE(tab);
    RepositoryController* controller = tab->repositoryController();
    ASSERT_TRUE(submit(tab, SearchType::message, Scope::repository, QStringLiteral("the")));
    const auto found = results(tab);
    ASSERT_GE(found.size(), 2u);
    EXPECT_EQ(controller->tableView()->selectedCommits(), QList<Sha>{sha(found[0].id)});
    EXPECT_EQ(controller->revisionsDataSource().sidebarSearch->matches.size(), qsizetype(found.size()));

    // Holds on to the first job after the tab has gone over to the second, so that its cancelled
    // state can still be read.
    std::shared_ptr<Job> replaced;
    // Both searches start in the same piece of work, with no event loop run by the test between
    // them, so the second meets the first while it is still the active one.
    ASSERT_TRUE(waitForSearch(tab, [&] {
        tab->search(RevisionSearchQuery{SearchType::diffPath, Scope::repository, QStringLiteral("src")});
        replaced = tab->activeSearchJob();
        tab->search(RevisionSearchQuery{SearchType::author, Scope::repository, QStringLiteral("alice")});
    }));
    EXPECT_TRUE(replaced->monitor()->isCanceled());
    EXPECT_EQ(results(tab), gitSearch(SearchType::author, Scope::repository, "alice"));
    EXPECT_EQ(controller->revisionsDataSource().sidebarSearch->query.searchString, QStringLiteral("alice"));
}

// Two steps down and two back up need at least three results. The first Down lands on the second
// result because the search has already selected the first.
TEST_F(SearchTabTest, DownAndUpStepFromTheFirstResult)
{
    SearchTabController* tab = openSearchTab();
    ASSERT_TRUE(tab);
    RepositoryController* controller = tab->repositoryController();
    showSearchTab(tab);
    ASSERT_TRUE(submit(tab, SearchType::message, Scope::repository, QStringLiteral("the")));
    const auto found = results(tab);
    ASSERT_GE(found.size(), 3u);
    InputEventHandlerTreeView* outline = tab->outlineView();
    // Nothing in the test clicks the results, so this also checks that focus moves there by itself
    // once the search is done.
    ASSERT_TRUE(waitFor([&] { return outline->hasFocus(); }));

    QTest::keyClick(outline, Qt::Key_Down);
    EXPECT_EQ(controller->tableView()->selectedCommits(), QList<Sha>{sha(found[1].id)});
    QTest::keyClick(outline, Qt::Key_Down);
    EXPECT_EQ(controller->tableView()->selectedCommits(), QList<Sha>{sha(found[2].id)});
    QTest::keyClick(outline, Qt::Key_Up);
    QTest::keyClick(outline, Qt::Key_Up);
    EXPECT_EQ(controller->tableView()->selectedCommits(), QList<Sha>{sha(found[0].id)});
}

// A found commit the list does not show, as past the loaded commits of a long history.
TEST_F(SearchTabTest, AResultTheListDoesNotShowStillShowsInTheDetails)
{
    // The repository's filter hides a side branch that the search still reaches, so one of the two
    // hits has no row in the revision list.
    TestRepo filtered;
    const std::string side = withSideBranchFilteredOut(filtered);
    const std::string second = filtered.revParse("main");
    RepositoryController* controller = openTab(filtered);
    ASSERT_TRUE(controller);
    ASSERT_EQ(controller->revisionsDataSource().rowCount(), 2) << "the filter hides the side branch";
    SearchTabController* tab = searchTabOf(controller);
    showSearchTab(tab);
    const RevisionDetailsController* details = tabOf(controller)->revisionDetails();

    // Both found; the listed one comes first or second as git orders them.
    ASSERT_TRUE(submit(tab, SearchType::message, Scope::repository, QStringLiteral("o")));
    const std::vector<FoundCommit> found = results(tab);
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(filtered.lines({"log", "--all", "--grep=o", "--format=%H"}),
              (std::vector<std::string>{found[0].id, found[1].id}));
    // The position is looked up rather than fixed, because either commit may come first in git's
    // order.
    const int sideRow = found[0].id == side ? 0 : 1;
    InputEventHandlerTreeView* view = tab->outlineView();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(view->model()->index(sideRow, 0)).center());
    ASSERT_TRUE(waitFor([&] { return details->target() && details->target()->sha() == sha(side); }));
    // The side commit has no row to select, so the list stays on the tip of main while the details
    // show the clicked commit.
    EXPECT_EQ(controller->tableView()->selectedCommits(), QList<Sha>{sha(second)});
}

// A branch without commits yet has no history of its own: the other branches are still searched,
// and the branch alone finds nothing, without an error.
TEST_F(SearchTabTest, ABranchWithoutCommitsYetIsSearchedWithoutAnError)
{
    // After checkout --orphan, HEAD names a branch that does not exist yet and resolves to no
    // commit, while the first commit is still reachable from its own branch.
    TestRepo orphan;
    orphan.commit("Fix the parser");
    orphan.git({"checkout", "-q", "--orphan", "fresh"});
    RepositoryController* controller = openTab(orphan);
    ASSERT_TRUE(controller);
    SearchTabController* tab = searchTabOf(controller);
    showSearchTab(tab);

    ASSERT_TRUE(submit(tab, SearchType::message, Scope::repository, QStringLiteral("PARSER")));
    // Asks with --all instead of through gitSearch, which reads another repository and names HEAD,
    // and HEAD cannot be resolved here.
    const std::vector<std::string> inBranches = orphan.lines({"log", "--all", "--format=%H", "-i", "--grep=PARSER"});
    ASSERT_EQ(inBranches.size(), 1u);
    EXPECT_EQ(results(tab), (std::vector<FoundCommit>{{inBranches[0], {}}}));
    ASSERT_TRUE(submit(tab, SearchType::message, Scope::currentBranch, QStringLiteral("PARSER")));
    EXPECT_TRUE(results(tab).empty());
    EXPECT_EQ(tab->resultsLabel()->text(), QStringLiteral("0 results"));
    EXPECT_FALSE(tabOf(controller)->findChild<ErrorWindowController*>());
}

// Commits dated before 1970: git prints no time for one and wraps the other's into 64 bits. Both
// are found, with their dates, by a search that lists commits alone and by one that lists files.
TEST_F(SearchTabTest, CommitsDatedBefore1970AreFoundWithTheirDates)
{
    // The second raw time is 2^64 - 3600, which read as a signed 64-bit number is -3600, an hour
    // before 1970. Its +0100 zone changes how the time is displayed, not the seconds compared
    // here.
    TestRepo old;
    old.commit("first", {{"f.txt", "1\n"}});
    const std::map<std::string, qint64> early{
        {old.commitAtRawTime("negative", "-100000000 +0000", {{"f.txt", "2\n"}}), -100000000},
        {old.commitAtRawTime("wrapped", "18446744073709548016 +0100", {{"f.txt", "3\n"}}), -3600}};
    RepositoryController* controller = openTab(old);
    ASSERT_TRUE(controller);
    SearchTabController* tab = searchTabOf(controller);
    showSearchTab(tab);
    for (const auto& [type, text] : {std::pair{SearchType::author, QStringLiteral("Early")}, {SearchType::diffPath, QStringLiteral("f.txt")}}) {
        ASSERT_TRUE(submit(tab, type, Scope::currentBranch, text));
        std::map<std::string, qint64> shown;
        SearchResultsModel* model = tab->resultsModel();
        for (int row = 0; row < model->rowCount(); ++row) {
            const Revision& revision = *model->revision(model->index(row, 0)).revision();
            // The path search also finds the commit that created f.txt; only the two early ones
            // are kept for the comparison.
            if (early.contains(revision.sha().hexString().toStdString()))
                shown[revision.sha().hexString().toStdString()] = revision.header().authorDate.toSecsSinceEpoch();
        }
        EXPECT_EQ(shown, early) << text.toStdString();
    }
}

// Passed to git log as an argument of its own, --output=x would be an option that sends the output
// to a file named x. The text must instead be looked for in all four types.
TEST_F(SearchTabTest, AnOptionLikeTextIsSearchedAsText)
{
    SearchTabController* tab = openSearchTab();
    ASSERT_TRUE(tab);
    for (const SearchType type : {SearchType::message, SearchType::author, SearchType::diffContent, SearchType::diffPath}) {
        ASSERT_TRUE(submit(tab, type, Scope::repository, QStringLiteral("--output=x"))) << int(type);
        EXPECT_EQ(results(tab), gitSearch(type, Scope::repository, "--output=x")) << int(type);
    }
    // The results are now those of the last type in the loop, diffPath, and no path matches the
    // text.
    EXPECT_EQ(results(tab).size(), 0u);
    // Had git taken the text as an option, the file would appear in the directory it ran in, so
    // both the working tree and the git directory are checked.
    EXPECT_FALSE(std::filesystem::exists(repo().file("x")));
    EXPECT_FALSE(std::filesystem::exists(repo().gitDir() + "/x"));
    // The message search is repeated because its earlier results have been replaced. One commit
    // does contain the text, which shows that it was searched for and not dropped.
    ASSERT_TRUE(submit(tab, SearchType::message, Scope::repository, QStringLiteral("--output=x")));
    EXPECT_EQ(results(tab).size(), 1u);
}

// Widths mean something only after layout, hence the wait for a visible tab wider than 100 pixels.
// The field may then fall short of the tab by at most 20 pixels, and its text area must hold a
// typical phrase.
TEST_F(SearchTabTest, TheQueryFieldTakesTheWidthOfTheSidebar)
{
    SearchTabController* tab = openSearchTab();
    ASSERT_TRUE(tab);
    showSearchTab(tab);
    ASSERT_TRUE(waitFor([&] { return tab->isVisible() && tab->width() > 100; }));
    QMenu* menu = tab->searchTypePopUpButton()->menu();
    choose(menu, "Commit Message");
    EXPECT_GE(tab->searchTextField()->width(), tab->width() - 20);
    EXPECT_GE(tab->searchTextField()->textField()->width(),
              tab->searchTextField()->textField()->fontMetrics().horizontalAdvance("Commit message"));
}

// git reads the text after -G as an extended regular expression. Unescaped, "f(2)[0]" would match
// "f20", a group followed by a one-character set, and "needle = f(" would be an error for its open
// group. The escaped column is the pattern gitSearch needs to find the typed characters
// themselves.
TEST_F(SearchTabTest, DiffContentIsSearchedAsTheLiteralText)
{
    SearchTabController* tab = openSearchTab();
    ASSERT_TRUE(tab);
    // Unescaped, each of these is a pattern git rejects or reads differently.
    const struct {
        std::string typed;
        std::string escaped;
    } cases[] = {{"f(2)[0]", "f\\(2\\)\\[0\\]"},
                 {"needle = f(", "needle = f\\("},
                 {"f(2)[0];$", "f\\(2\\)\\[0\\];\\$"}};
    for (const auto& c : cases) {
        ASSERT_TRUE(submit(tab, SearchType::diffContent, Scope::repository, q(c.typed))) << c.typed;
        EXPECT_EQ(results(tab), gitSearch(SearchType::diffContent, Scope::repository, c.escaped)) << c.typed;
        // The label has no singular form: the first case finds one commit and reads "1 results".
        EXPECT_EQ(tab->resultsLabel()->text(), QStringLiteral("%1 results").arg(results(tab).size())) << c.typed;
        EXPECT_FALSE(tabOf(tab->repositoryController())->findChild<ErrorWindowController*>()) << c.typed;
    }
    EXPECT_EQ(results(tab).size(), 0u); // "$" is a character, not the end of the line
    ASSERT_TRUE(submit(tab, SearchType::diffContent, Scope::repository, QStringLiteral("f(2)[0]")));
    EXPECT_EQ(results(tab).size(), 1u);
}

// A long search shows its progress and stops, git with it, at Cancel; what it found stays.
TEST_F(SearchTabTest, CancelStopsALongDiffContentSearch)
{
    // Builds a history that is slow to search by content: 40 commits, each replacing all 60000
    // lines of one file, so git has to compare the whole file at every step.
    TestRepo slow;
    std::string stream;
    for (int commit = 0; commit < 40; ++commit) {
        std::string content;
        for (int line = 0; line < 60000; ++line)
            content += "line " + std::to_string(line * 7919 % 100003 + commit) + " of " + std::to_string(commit) + "\n";
        // fast-import reads exactly as many bytes as each data line announces: 7 for "change" with
        // its newline, and content.size() for the file. No parent is named, so each commit builds
        // on the one before it on main.
        stream += "commit refs/heads/main\ncommitter A <a@example.org> " + std::to_string(1600000000 + commit) +
                  " +0000\ndata 7\nchange\nM 644 inline big.txt\ndata " + std::to_string(content.size()) + "\n" +
                  content + "\n";
    }
    slow.git({"fast-import", "--quiet"}, stream);
    // fast-import writes only objects and refs; the reset brings the index and the working tree in
    // line with them.
    slow.git({"reset", "-q", "--hard", "main"});
    RepositoryController* controller = openTab(slow);
    ASSERT_TRUE(controller);
    SearchTabController* tab = searchTabOf(controller);
    ASSERT_TRUE(tab);
    showSearchTab(tab);
    // The steps of submit are taken one by one here, because submit would wait for the search to
    // end.
    choose(tab->searchTypePopUpButton()->menu(), "Diff Content");
    // The process's own: another run of this test on the machine searches too.
    const QString needle = QStringLiteral("no-such-line-%1(").arg(QCoreApplication::applicationPid());
    tab->searchTextField()->textField()->setText(needle);
    QTest::keyClick(tab->searchTextField()->textField(), Qt::Key_Return);
    ASSERT_TRUE(waitFor([&] { return tab->cancelSearchButton()->isVisible(); }));
    EXPECT_EQ(tab->resultsLabel()->text(), "Searching…");
    // The tab escapes the bracket before it calls git, so the process is recognised by the escaped
    // form: for process 4242 the needle "no-such-line-4242(" appears as "no-such-line-4242\(".
    const std::string escapedNeedle = needle.chopped(1).toStdString() + "\\(";
    const auto gitSearching = [&] {
        for (const std::string& line : processCommandLines())
            if (line.find("-G") != std::string::npos && line.find(escapedNeedle) != std::string::npos)
                return true;
        return false;
    };
    // Waiting until git really runs makes the later check for its absence meaningful.
    EXPECT_TRUE(waitFor(gitSearching));

    QTest::mouseClick(tab->cancelSearchButton(), Qt::LeftButton);
    // Checked straight after the click with no waiting, so Cancel has to update the tab at once,
    // whether or not git has ended.
    EXPECT_FALSE(tab->isSearchInProgress());
    EXPECT_FALSE(tab->cancelSearchButton()->isVisible());
    EXPECT_EQ(tab->resultsLabel()->text(), "0 results (cancelled)");
    // The process ends in its own time, so its disappearance is waited for.
    EXPECT_TRUE(waitFor([&] { return !gitSearching(); }));
    // Whatever the cancelled search still had queued runs now, and must not overwrite the label.
    drainPostedWork();
    EXPECT_EQ(tab->resultsLabel()->text(), "0 results (cancelled)");
}

// git finds more than the list holds: the label says the list is cut.
TEST_F(SearchTabTest, ASearchCutAtItsCapSaysSo)
{
    // Holds 1118 matching commits, 118 more than the tab lists. They carry no files, since a
    // message search needs none.
    TestRepo many;
    std::string stream;
    // The "data <<END" form reads up to a line holding just END, so no byte count is needed. The
    // messages run from "match 0" to "match 1117".
    for (int i = 0; i < 1118; ++i)
        stream += "commit refs/heads/main\ncommitter C <c@e> " + std::to_string(1700000000 + i)
            + " +0000\ndata <<END\nmatch " + std::to_string(i) + "\nEND\n\n";
    many.git({"fast-import", "--quiet"}, stream);
    many.git({"reset", "-q", "--hard", "main"});
    // Shows that git alone finds every one of them, so a list of 1000 is due to the tab's limit
    // and not to the history.
    ASSERT_EQ(many.lines({"log", "--format=%H", "--grep=match"}).size(), 1118u);
    RepositoryController* controller = openTab(many);
    ASSERT_TRUE(controller);
    SearchTabController* tab = searchTabOf(controller);
    ASSERT_TRUE(tab);
    ASSERT_TRUE(submit(tab, SearchType::message, Scope::repository, QStringLiteral("match")));
    EXPECT_EQ(results(tab).size(), 1000u);
    EXPECT_EQ(tab->resultsLabel()->text(), "1000 results (the search stops at 1000)");
    // Whole in the sidebar at its narrowest (150 px): it wraps rather than being cut.
    EXPECT_LE(tab->resultsLabel()->minimumSizeHint().width(), 150 - 12);
}

// A lone "[" opens a set that is never closed, and git refuses it as a pattern. Message text
// reaches git as a pattern, unlike diff content, which is escaped first.
TEST_F(SearchTabTest, AFailedSearchShowsGitsErrorInsteadOfNoResults)
{
    SearchTabController* tab = openSearchTab();
    ASSERT_TRUE(tab);
    ASSERT_TRUE(submit(tab, SearchType::message, Scope::repository, QStringLiteral("[")));
    EXPECT_NE(tab->resultsLabel()->text(), QStringLiteral("0 results"));
    EXPECT_FALSE(tab->isSearchInProgress());
    ErrorWindowController* sheet = nullptr;
    // The assignment inside the condition keeps the sheet that ends the wait, for use below.
    ASSERT_TRUE(waitFor([&] { return (sheet = tabOf(tab->repositoryController())->findChild<ErrorWindowController*>()); }));
    // The expected text comes from running the same faulty pattern directly, so the test does not
    // depend on the wording of one git version. It is trimmed because git ends it with a newline,
    // and the sheet may say more around it.
    const std::string gitError = repo().tryGit({"log", "--grep=[", "--regexp-ignore-case"}).err;
    ASSERT_FALSE(gitError.empty());
    EXPECT_TRUE(sheet->error().description().contains(q(gitError).trimmed())) << sheet->error().description().toStdString();
}

// The five searches leave four entries: the second "parser" message query moves the first to the
// front instead of adding a copy. Author queries differing in scope alone are kept as two.
TEST_F(SearchTabTest, RecentQueriesAreKeptNewestFirstWithoutCopiesUpToTen)
{
    SearchTabController* tab = openSearchTab();
    ASSERT_TRUE(tab);
    ASSERT_TRUE(submit(tab, SearchType::message, Scope::repository, QStringLiteral("parser")));
    ASSERT_TRUE(submit(tab, SearchType::message, Scope::repository, QStringLiteral("lexer")));
    ASSERT_TRUE(submit(tab, SearchType::message, Scope::repository, QStringLiteral("parser")));
    ASSERT_TRUE(submit(tab, SearchType::author, Scope::repository, QStringLiteral("parser")));
    ASSERT_TRUE(submit(tab, SearchType::author, Scope::currentBranch, QStringLiteral("parser")));
    EXPECT_EQ(recentQueries(), (QStringList{"author/currentBranch/parser", "author/repository/parser",
                                            "message/repository/parser", "message/repository/lexer"}));
    // The menu title leaves out the scope, so the two author entries look the same. Index 0 is the
    // heading.
    EXPECT_EQ(recentMenuTitles(tab).mid(1, 2),
              (QStringList{"Author\t \"parser\"", "Author\t \"parser\""}));

    // Six more on top of the four make exactly ten, so nothing has been dropped yet and the
    // oldest, "lexer", is still last.
    for (int i = 0; i < 6; ++i)
        tab->addRecentQuery(RevisionSearchQuery{SearchType::diffPath, Scope::repository, QString::number(i)});
    ASSERT_EQ(recentQueries().size(), 10);
    EXPECT_EQ(recentQueries().last(), QStringLiteral("message/repository/lexer"));
    // One more pushes out "lexer", and the older "parser" message query becomes the last.
    tab->addRecentQuery(RevisionSearchQuery{SearchType::diffContent, Scope::repository, QStringLiteral("eleventh")});
    EXPECT_EQ(recentQueries().size(), 10);
    EXPECT_EQ(recentQueries().first(), QStringLiteral("diffContent/repository/eleventh"));
    EXPECT_EQ(recentQueries().last(), QStringLiteral("message/repository/parser"));

    tab->clearRecentQueries();
    EXPECT_TRUE(recentQueries().isEmpty());
}

// Three of the five entries are malformed: a type in the wrong case, an unknown scope and a
// missing text. Each is dropped without losing the valid ones around it.
TEST_F(SearchTabTest, AMalformedRecentQueryIsDroppedAndChoosingOneRunsIt)
{
    // Written before the tab opens, so that the tab meets these entries as settings saved earlier.
    writeFile(repo().file(".git/krel-settings"), R"({"recentRevisionSearchQueries":[
        {"type":"Message","scope":"repository","searchString":"a"},
        {"type":"author","scope":"repository","searchString":"bob"},
        {"type":"message","scope":"everywhere","searchString":"b"},
        {"type":"message","scope":"repository"},
        {"type":"message","scope":"currentBranch","searchString":"lexer"}]})");
    SearchTabController* tab = openSearchTab();
    ASSERT_TRUE(tab);
    EXPECT_EQ(recentMenuTitles(tab),
              (QStringList{"   Recent Queries:", "Author\t \"bob\"", "Message\t \"lexer\"", "Clear Recents"}));

    // The menu behind recentMenuTitles is gone once that returns, so a second one is filled here
    // to choose from.
    QMenu menu;
    tab->updateRecentQueriesMenu(&menu);
    ASSERT_TRUE(waitForSearch(tab, [&] { choose(&menu, QStringLiteral("Message\t \"lexer\"")); }));
    EXPECT_EQ(tab->revisionSearchType(), SearchType::message);
    EXPECT_EQ(tab->revisionSearchScope(), Scope::currentBranch);
    EXPECT_EQ(tab->searchTextField()->textField()->text(), QStringLiteral("lexer"));
    EXPECT_EQ(tab->searchTypePopUpButton()->text(), QStringLiteral("Commit Message"));
    EXPECT_EQ(results(tab), gitSearch(SearchType::message, Scope::currentBranch, "lexer"));
    // Running the entry moves it from last to first, and the saved list no longer holds the
    // malformed ones.
    EXPECT_EQ(recentQueries(), (QStringList{"message/currentBranch/lexer", "author/repository/bob"}));
}

// The results list can be thinned out by hand, while the marks in the revision list keep showing
// all that was found.
TEST_F(SearchTabTest, DeleteRemovesResultRowsButNotTheMarks)
{
    SearchTabController* tab = openSearchTab();
    ASSERT_TRUE(tab);
    RepositoryController* controller = tab->repositoryController();
    ASSERT_TRUE(submit(tab, SearchType::diffPath, Scope::repository, QStringLiteral("src")));
    auto found = results(tab);
    ASSERT_GE(found.size(), 3u);
    // Taken before any row is deleted, as the count that has to stay the same.
    const qsizetype marks = controller->revisionsDataSource().sidebarSearch->matches.size();
    SearchResultsModel* model = tab->resultsModel();
    InputEventHandlerTreeView* outline = tab->outlineView();

    // A file row selects its commit; a selection mixing commits and files is refused.
    const QModelIndex file = model->index(0, 0, model->index(1, 0));
    outline->selectionModel()->select(file, QItemSelectionModel::ClearAndSelect);
    EXPECT_EQ(controller->tableView()->selectedCommits(), QList<Sha>{sha(found[1].id)});
    // Adds a commit row to the selected file row. The change is undone, leaving the file selected,
    // so the Delete below acts on that file alone.
    outline->selectionModel()->select(model->index(0, 0), QItemSelectionModel::Select);
    EXPECT_EQ(outline->selectionModel()->selectedRows(), QModelIndexList{file});

    QTest::keyClick(outline, Qt::Key_Delete);
    // Only the file goes; its commit stays in the list, even if it has no files left.
    found[1].files.erase(found[1].files.begin());
    EXPECT_EQ(results(tab), found);

    outline->selectionModel()->select(model->index(0, 0), QItemSelectionModel::ClearAndSelect);
    outline->selectionModel()->select(model->index(2, 0), QItemSelectionModel::Select);
    QTest::keyClick(outline, Qt::Key_Backspace);
    // Erases index 2 before index 0, because the other way round the later commit would have moved
    // to index 1.
    found.erase(found.begin() + 2);
    found.erase(found.begin());
    EXPECT_EQ(results(tab), found);
    EXPECT_EQ(tab->resultsLabel()->text(), QStringLiteral("%1 results").arg(found.size()));
    EXPECT_EQ(controller->revisionsDataSource().sidebarSearch->matches.size(), marks);
}

// The local server has a red picture for one author and none for the other, so one row must turn
// red and the other must show initials.
TEST_F(SearchTabTest, CommitRowsShowTheAuthorsAvatarOrInitials)
{
    const UserIdentity known{QStringLiteral("Known Author"), AvatarServer::uniqueEmail(QStringLiteral("known"))};
    const UserIdentity unknown{QStringLiteral("Unknown Author"), AvatarServer::uniqueEmail(QStringLiteral("unknown"))};
    AvatarServer avatars({{known.email, Qt::red}});
    TestRepo own;
    for (const UserIdentity& author : {known, unknown}) {
        // Only the author is set per commit, so the rows have to take the avatar from the author
        // and not from the committer. The commits are empty because an author search lists no
        // files.
        own.git({"commit", "-q", "--allow-empty", "-m", "by " + author.name.toStdString(),
                 "--author=" + author.name.toStdString() + " <" + author.email.toStdString() + ">"});
    }
    RepositoryController* controller = openTab(own);
    ASSERT_TRUE(controller);
    SearchTabController* tab = searchTabOf(controller);
    showSearchTab(tab);
    ASSERT_TRUE(submit(tab, SearchType::author, Scope::repository, QStringLiteral("author")));
    SearchResultsModel* model = tab->resultsModel();
    ASSERT_EQ(model->rowCount(), 2);
    InputEventHandlerTreeView* outline = tab->outlineView();
    // Both commit rows must be on screen before their pixels are read, so the view has to be
    // taller than two rows.
    ASSERT_TRUE(waitFor([&] { return outline->isVisible() && outline->viewport()->height() > 2 * SearchResultDelegate::rowHeight; }));
    // Finds the row by author and works out its rectangle anew on each call, so a layout change
    // during a wait does no harm. An author without a row gives an empty rectangle.
    const auto avatarOf = [&](const UserIdentity& author) {
        for (int row = 0; row < model->rowCount(); ++row) {
            const QModelIndex index = model->index(row, 0);
            if (model->revision(index).revision()->header().author == author)
                return SearchResultDelegate::avatarRect(outline->visualRect(index));
        }
        return QRect();
    };

    EXPECT_TRUE(waitFor([&] { return showsColour(outline->viewport(), avatarOf(known), Qt::red); }));
    // The initials are checked only after both requests for the unknown address have been made, so
    // they are not merely what the row showed before any lookup.
    ASSERT_TRUE(waitFor([&] { return avatars.requestsFor(unknown.email) == 2; }));
    EXPECT_TRUE(waitFor([&] { return showsInitials(outline->viewport(), avatarOf(unknown), unknown); }));
    // Repeated painting during the waits above must not ask again for a picture that was already
    // served.
    EXPECT_EQ(avatars.requestsFor(known.email), 1);
}

} // namespace
} // namespace krel::test
