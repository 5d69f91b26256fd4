/*
 * Runs real context searches on test repositories through the find bar and compares the marked
 * commits, the count and the selection with what is expected. openWithBar opens a tab, typeAndWait
 * enters a text and waits for its search, and the small readers take the outcome from the data
 * source, the bar and the table. Searches end asynchronously, so a check for something that must
 * not happen first lets the job finish and drains the posted work.
 */
#include "support/ShaText.h"
#include "ui/Search/SearchTestSupport.h"

#include "Jobs/Job.h"
#include "RevisionList/RevisionTableView.h"
#include "RevisionList/RevisionsDataSource.h"
#include "RevisionList/Search/ContextSearchBarView.h"
#include "Search/ContextSearchController.h"
#include "Sheets/ErrorWindowController.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QToolButton>

#include <algorithm>
#include <filesystem>

namespace krel::test {
namespace {

class ContextSearchTest : public SearchTest {
protected:
    // Returns null if the tab didn't open, so callers assert the result before they use it.
    RepositoryController* openWithBar(TestRepo& repository)
    {
        RepositoryController* controller = openTab(repository);
        if (controller)
            controller->toggleFindPanel();
        return controller;
    }

    // Gives an empty set both without a search and for a search that found nothing. Tests that
    // have to tell these apart read contextSearch() itself.
    static QSet<Sha> marked(RepositoryController* controller)
    {
        const auto& search = controller->revisionsDataSource().contextSearch();
        return search ? search->matches : QSet<Sha>();
    }

    static QString countText(RepositoryController* controller)
    {
        return controller->contextSearchBarView()->matchesCountLabel()->text();
    }

    // Replaces the field's text by typing and waits for the search this starts. The typing is
    // passed as a callback, so that runContextSearch is already in control when the first key
    // arrives.
    static bool typeAndWait(RepositoryController* controller, const QString& text)
    {
        QLineEdit* field = controller->contextSearchBarView()->searchTextField();
        return runContextSearch(controller, [&] {
            field->clear();
            // One key event per character, as typing sends them; QTest's key clicks know ASCII only.
            for (const QChar character : text) {
                // The key code can be 0 because a line edit inserts the event's text, not its key.
                QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(character));
                QCoreApplication::sendEvent(field, &press);
            }
        });
    }

    static int selectedRow(RepositoryController* controller)
    {
        const QList<int> rows = controller->tableView()->selectedRowNumbers();
        // -1 stands for no selection as well as for several rows, so a comparison with a row
        // number also proves that just one row is selected.
        return rows.size() == 1 ? rows.first() : -1;
    }

    // The rows of the marked commits, ascending.
    static QList<int> matchRows(RepositoryController* controller)
    {
        const RevisionsDataSource& source = controller->revisionsDataSource();
        QList<int> rows;
        // Walking the rows from the top gives the ascending order that the jump tests rely on.
        for (int64_t row = 0; row < source.rowCount(); ++row) {
            if (marked(controller).contains(source.visualGraph()->sha(row)))
                rows.append(int(row));
        }
        return rows;
    }
};

TEST_F(ContextSearchTest, MarksExactlyTheListedCommitsWhoseIdAuthorMessageOrReferenceHoldsTheText)
{
    RepositoryController* controller = openWithBar(repo());
    ASSERT_TRUE(controller);
    // Nine digits in upper case: the id has to match as a prefix and without regard to case.
    const QString upperIdPrefix = q(repo().revParse("side~1")).left(9).toUpper();
    // "h <alice" runs from the end of an author's name into the address, so the two have to be
    // searched as one text. " the" keeps its leading blank as part of the search.
    const QString cases[] = {QStringLiteral("PARSER"), QStringLiteral("bob@example.org"), QStringLiteral("h <alice"),
                             QStringLiteral("crème"), QStringLiteral("widget"), QStringLiteral("Krel Test"),
                             QStringLiteral("RELEASE-p"), QStringLiteral(" the"), upperIdPrefix,
                             QStringLiteral("nothing like it")};
    for (const QString& text : cases) {
        ASSERT_TRUE(typeAndWait(controller, text)) << text.toStdString();
        const QSet<Sha> expected = expectedContextMatches(repo(), controller, text);
        EXPECT_EQ(marked(controller), expected) << text.toStdString();
        const QString count = expected.size() == 1 ? QStringLiteral("1 match") : QStringLiteral("%1 matches").arg(expected.size());
        EXPECT_EQ(countText(controller), count) << text.toStdString();
        // Holds for the text without matches too: its search stays set with an empty result,
        // unlike after a reset.
        EXPECT_EQ(controller->revisionsDataSource().contextSearch()->searchString, text);
    }
    // The Latin-1 message, the id prefix and the tag name each found something.
    for (const QString& text : {QStringLiteral("crème"), upperIdPrefix, QStringLiteral("RELEASE-p")})
        EXPECT_FALSE(expectedContextMatches(repo(), controller, text).isEmpty()) << text.toStdString();

    // Blanks reset at once: no marks, no count.
    QLineEdit* field = controller->contextSearchBarView()->searchTextField();
    field->clear();
    // No waiting here, since a blank text resets within the key press.
    QTest::keyClicks(field, "  ");
    EXPECT_FALSE(controller->revisionsDataSource().contextSearch());
    EXPECT_TRUE(countText(controller).isEmpty());
}

TEST_F(ContextSearchTest, FindsAnAuthorByTheNameTheListShows)
{
    TestRepo renamed;
    // Neither commit holds the name Alice Smith; only the mailmap below links it to the first
    // one's address.
    renamed.git({"commit", "-q", "--allow-empty", "--author=Al <al@old.example>", "-m", "first"});
    renamed.git({"commit", "-q", "--allow-empty", "--author=Bea <bea@example.org>", "-m", "second"});
    // Written before the tab opens, so the list can use the mapping from its first load.
    renamed.write(".mailmap", "Alice Smith <alice@example.org> <al@old.example>\n");
    RepositoryController* controller = openWithBar(renamed);
    ASSERT_TRUE(controller);

    ASSERT_TRUE(typeAndWait(controller, QStringLiteral("alice smith")));
    const std::vector<std::string> byGit = renamed.lines({"log", "--all", "--author=Alice Smith", "--format=%H"});
    // Makes sure that git applies the mailmap and finds one commit, which also makes front() valid
    // below.
    ASSERT_EQ(byGit.size(), 1u);
    EXPECT_EQ(marked(controller), QSet<Sha>{sha(byGit.front())});
    EXPECT_EQ(countText(controller), QStringLiteral("1 match"));
}

TEST_F(ContextSearchTest, TypingQuicklyRunsOneSearchForTheWholeText)
{
    RepositoryController* controller = openWithBar(repo());
    ASSERT_TRUE(controller);
    QStringList requested;
    // Turns a reset into a visible entry, so that an unexpected one would show up in the list.
    QObject::connect(controller->contextSearchBarView(), &ContextSearchBarView::searchRequested, contextSearchOf(controller),
                     [&](const std::optional<QString>& text) { requested << text.value_or(QStringLiteral("<reset>")); });
    ASSERT_TRUE(typeAndWait(controller, QStringLiteral("lex")));
    // "l" and "le" are missing because each key starts the delay anew.
    EXPECT_EQ(requested, QStringList{QStringLiteral("lex")});
    EXPECT_EQ(marked(controller), expectedContextMatches(repo(), controller, QStringLiteral("lex")));
}

TEST_F(ContextSearchTest, AReplacedOrHiddenSearchMarksNothingLate)
{
    RepositoryController* controller = openWithBar(repo());
    ASSERT_TRUE(controller);
    ContextSearchController* search = contextSearchOf(controller);

    // Typing on: the first search is cancelled before it could apply anything.
    ASSERT_TRUE(runContextSearch(controller, [&] {
        // Called directly, past the typing delay, so that the second search follows while the
        // first is still under way.
        search->refreshContextSearch(QStringLiteral("parser"));
        search->refreshContextSearch(QStringLiteral("lexer"));
    }));
    // Gives results of the first search that are still queued the chance to arrive before the
    // marks are checked.
    drainPostedWork();
    EXPECT_EQ(controller->revisionsDataSource().contextSearch()->searchString, QStringLiteral("lexer"));
    EXPECT_EQ(marked(controller), expectedContextMatches(repo(), controller, QStringLiteral("lexer")));

    // Hiding the bar: the running search's parts are dropped.
    search->refreshContextSearch(QStringLiteral("parser"));
    // Holding the job keeps it alive after the controller lets go of it, so its status can still
    // be read.
    const std::shared_ptr<Job> job = search->activeSearchJob();
    ASSERT_TRUE(job);
    QTest::keyClick(controller->contextSearchBarView()->searchTextField(), Qt::Key_Escape);
    EXPECT_TRUE(job->monitor()->isCanceled());
    // Cancelling only asks the job to stop. The test waits for its end, as anything it posts until
    // then must be ignored too.
    ASSERT_TRUE(waitFor([&] { return job->status() == Job::Status::finished; }));
    drainPostedWork();
    EXPECT_FALSE(controller->revisionsDataSource().contextSearch());
    EXPECT_TRUE(countText(controller).isEmpty());
    EXPECT_FALSE(controller->contextSearchBarView()->busyIndicator()->isVisible());
}

TEST_F(ContextSearchTest, ReturnShiftReturnAndTheJumpButtonsStepThroughMatchesInRowOrder)
{
    RepositoryController* controller = openWithBar(repo());
    ASSERT_TRUE(controller);
    const QString text = QStringLiteral("e");
    ASSERT_TRUE(typeAndWait(controller, text));
    const QList<int> rows = matchRows(controller);
    // With four matches there is a third one at or after the start row chosen below, and one
    // before it to step back to.
    ASSERT_GE(rows.size(), 4);

    // A new search moves the selection to the first match at or after the selected row.
    const int start = rows[1] + 1;
    // One row below the second match. With matches in rows 0, 2, 3 and 5 the start is row 3, which
    // is itself the match to expect.
    controller->tableView()->selectRowsAndScroll({start});
    ASSERT_TRUE(typeAndWait(controller, text));
    const int first = *std::find_if(rows.begin(), rows.end(), [&](int row) { return row >= start; });
    EXPECT_EQ(selectedRow(controller), first);

    ContextSearchBarView* bar = controller->contextSearchBarView();
    QLineEdit* field = bar->searchTextField();
    const int at = int(rows.indexOf(first));
    QTest::keyClick(field, Qt::Key_Return);
    // If `first` is already the last match, the fallback expects the selection to stay where it
    // is.
    EXPECT_EQ(selectedRow(controller), rows.value(at + 1, first));
    QTest::keyClick(field, Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(selectedRow(controller), first);
    QTest::mouseClick(bar->previousMatchButton(), Qt::LeftButton);
    // The index is valid: the start lies beyond rows[1], so `at` is 2.
    EXPECT_EQ(selectedRow(controller), rows[at - 1]);
    QTest::mouseClick(bar->nextMatchButton(), Qt::LeftButton);
    EXPECT_EQ(selectedRow(controller), first);

    // From the first row there is nothing before it; from the last nothing after it.
    controller->tableView()->selectRowsAndScroll({0});
    QTest::keyClick(field, Qt::Key_Return, Qt::ShiftModifier);
    // The selection stays put instead of wrapping round to the last match.
    EXPECT_EQ(selectedRow(controller), 0);
    controller->tableView()->selectRowsAndScroll({rows.last()});
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(selectedRow(controller), rows.last());
}

TEST_F(ContextSearchTest, AFailedSearchShowsTheErrorAndLeavesNoMarks)
{
    TestRepo broken;
    broken.commit("first", {{"a.txt", "1\n"}});
    const std::string lost = broken.commit("second", {{"a.txt", "2\n"}});
    broken.commit("third", {{"a.txt", "3\n"}});
    RepositoryController* controller = openWithBar(broken);
    ASSERT_TRUE(controller);
    ASSERT_TRUE(typeAndWait(controller, QStringLiteral("third")));
    // There have to be marks now, so that their absence after the failure proves that they were
    // removed.
    ASSERT_EQ(marked(controller).size(), 1);

    // Git keeps a loose object in a folder named by the first two digits of its id, in a file
    // named by the rest. Without this file the commit can't be read.
    std::filesystem::remove(broken.gitDir() + "/objects/" + lost.substr(0, 2) + "/" + lost.substr(2));
    ASSERT_TRUE(typeAndWait(controller, QStringLiteral("zzz")));
    EXPECT_FALSE(controller->revisionsDataSource().contextSearch());
    EXPECT_TRUE(countText(controller).isEmpty());
    ErrorWindowController* sheet = nullptr;
    // The sheet may open after the search has ended. The condition also stores the pointer it
    // finds, for the check below.
    ASSERT_TRUE(waitFor([&] { return (sheet = tabOf(controller)->findChild<ErrorWindowController*>()); }));
    EXPECT_TRUE(sheet->error().description().contains(QStringLiteral("search commits"))) << sheet->error().description().toStdString();
}

TEST_F(ContextSearchTest, ASearchInSlicesEndsAsOneSearchOfEveryRow)
{
    TestRepo large;
    std::string stream;
    for (int i = 1; i <= 500; ++i) {
        // Every 41st commit is a needle: 41, 82 and so on up to 492, which makes 12 in 500.
        const std::string message = (i % 41 == 0 ? "needle " : "commit ") + std::to_string(i) + "\n";
        // fast-import reads the message by its byte count, newline included: "commit 1\n" is 9. No
        // parent is named, so each commit follows the previous one on the branch, and the times
        // rise by one second to keep the order definite.
        stream += "commit refs/heads/main\ncommitter C <c@example.org> " + std::to_string(1700000000 + i)
            + " +0000\ndata " + std::to_string(message.size()) + "\n" + message + "\n";
    }
    large.git({"fast-import", "--quiet"}, stream);
    // fast-import writes only objects and refs; this brings the index and the working tree in line
    // with main.
    large.git({"reset", "-q", "--hard", "main"});
    RepositoryController* controller = openWithBar(large);
    ASSERT_TRUE(controller);
    ASSERT_EQ(controller->revisionsDataSource().rowCount(), 500);
    // Small slices cut these rows as the default ones cut a large list: growing, then capped.
    auto* search = controller->findChild<ContextSearchController*>();
    ASSERT_TRUE(search);
    // Set before the search starts, so that 500 rows need several slices.
    search->sliceSizes = {8, 64};

    // The slices start at the selected row and wrap round to the top.
    controller->tableView()->selectRowsAndScroll({250});
    ASSERT_TRUE(typeAndWait(controller, QStringLiteral("NEEDLE")));
    EXPECT_EQ(marked(controller), expectedContextMatches(large, controller, QStringLiteral("NEEDLE")));
    // One total for the whole search, not the count of the last slice.
    EXPECT_EQ(countText(controller), QStringLiteral("12 matches"));
    const QList<int> rows = matchRows(controller);
    // The slices above row 250 also find matches, but the selection has to go to the first one
    // from the start row on. With the newest commit in row 0 that is row 254, commit 246.
    EXPECT_EQ(selectedRow(controller), *std::find_if(rows.begin(), rows.end(), [](int row) { return row >= 250; }));
}

} // namespace
} // namespace krel::test
