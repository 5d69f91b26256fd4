/*
 * Drives the blame window through the command that opens it and through its own widgets, and
 * compares what it shows with git's log and blame of the same repository. `openBlame` starts the
 * command, takes the newest window and waits until its history and its blame have loaded. Tests
 * then move by pop-up, link, back and forward, and since loading is asynchronous they wait for the
 * expected sha and for `settled` before they read the table. `shownLineShas` unrolls the table's
 * rows into one sha per line, the form in which git's answer is built too.
 */
#include "ui/History/HistoryTestSupport.h"
#include "Commands/CommandSupport.h"
#include "ui/DrawnPixels.h"
#include "git/Support/GermanGitMessages.h"

#include "Commands/History/Blame.h"
#include "Commands/MenuCommand.h"
#include "Diff/Text/DiffTextView.h"
#include "Diff/Text/Layouts/SplitTextDiffView.h"
#include "History/Blame/BlameTableModel.h"
#include "History/Blame/BlameTableView.h"
#include "History/Blame/BlameWindow.h"
#include "History/Common/RevisionTimelineView.h"
#include "Widgets/Labels/FilepathLabel.h"
#include "Widgets/Views/FallbackView.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QScreen>
#include <QScrollBar>
#include <QSettings>
#include <QToolButton>

#include <filesystem>

namespace krel::test {
namespace {

// Five revisions of a file and a file that was binary before it became text.
struct BlameFixture {
    // Has to outlive the tab's use of it, so each test keeps the fixture as a local for its whole
    // length.
    TestRepo repo;
    std::vector<std::string> revisions; // oldest first

    BlameFixture()
    {
        // Enough lines for the text to scroll.
        std::string text;
        for (int i = 0; i < 30; ++i)
            text += "base " + std::to_string(i) + "\n";
        for (int i = 0; i < 5; ++i) {
            text += "line " + std::to_string(i) + "\n";
            revisions.push_back(repo.commitFile("f.txt", text, "change " + std::to_string(i)));
        }
        // The length is given because the text starts with a zero byte, which would end a plain C
        // string at once. That byte is also what makes git take the file for binary.
        repo.commitFile("data.bin", std::string("\0\1\2\3binary", 10), "binary");
        repo.commitFile("data.bin", "now\ntext\n", "text");
        repo.commitFile("data.bin", "now\ntext\nmore\n", "more text");
    }
};

// Gives no old path, so a rename in the file's past has to be found from the history.
ChangedFile fileAt(const QString& path)
{
    return ChangedFile(std::nullopt, path, ChangedFile::Status::modified, ChangedFile::Status::none, false);
}

class BlameWindowTest : public HistoryWindowTest {
protected:
    BlameWindow* openBlame(RepositoryController* controller, const QString& path,
                           const std::optional<Sha>& sha = std::nullopt)
    {
        // A value is returned, which rules out the ASSERT macros here. Failures are recorded with
        // EXPECT, and callers assert the pointer before they use it.
        Blame::execute(CommandSupport::hostOf(controller), fileAt(path), sha);
        BlameWindow* window = lastWindow<BlameWindow>();
        EXPECT_TRUE(window);
        if (window) {
            EXPECT_TRUE(settled(window));
        }
        return window;
    }

    // The history is there and no blame is running.
    static bool settled(BlameWindow* window)
    {
        // A window can be idle before its history has arrived, so the pop-up must be enabled as
        // well. The queue is waited for last, and only if the window got that far in time.
        return waitFor([window] { return window->revisionsPopUp()->isEnabled() && !window->isBusy(); }) &&
               waitForQueue(window->jobQueue());
    }

    // Taken from the window's list of revisions, newest first, whose indexes are those of the
    // pop-up's items.
    static std::vector<std::string> popUpShas(BlameWindow* window)
    {
        std::vector<std::string> shas;
        for (const RevisionWithFiles& entry : window->revisions())
            shas.push_back(entry.revision()->sha().hexString().toStdString());
        return shas;
    }

    static Sha shownSha(BlameWindow* window)
    {
        const auto& navigation = window->navigation();
        // With nothing shown yet the index is -1, which turns into a huge `size_t` that `at`
        // rejects by throwing. A wait that may run that early has to check the index first.
        return navigation.items().at(size_t(navigation.currentIndex())).sha;
    }
};

TEST_F(BlameWindowTest, OpensAtTheNewestRevisionWithRowsBesideTheirLines)
{
    BlameFixture fixture;
    RepositoryController* controller = openTab(fixture.repo);
    ASSERT_TRUE(controller);
    BlameWindow* window = openBlame(controller, QStringLiteral("f.txt"));
    ASSERT_TRUE(window);
    EXPECT_EQ(window->windowTitle(), "f.txt - Blame");
    EXPECT_EQ(popUpShas(window), shasOf(fixture.repo, {"log", "--follow", "--format=%H", "HEAD", "--", "f.txt"}));
    EXPECT_EQ(window->revisionsPopUp()->currentIndex(), 0);
    // An item starts with six digits of the sha and a tab, seven characters in all.
    EXPECT_EQ(window->revisionsPopUp()->itemText(0).left(7), QString::fromStdString(fixture.revisions.back().substr(0, 6)) + '\t');
    EXPECT_EQ(shownSha(window), sha(fixture.revisions.back()));
    EXPECT_FALSE(window->backButton()->isEnabled());
    EXPECT_FALSE(window->forwardButton()->isEnabled());
    EXPECT_EQ(window->timeline()->activeRevisionSha, sha(fixture.revisions.back()));

    // One row per commit of the context lines and one for the added line; each row as tall as its lines.
    const auto& items = window->table()->blameModel().items();
    // The rows run from oldest to newest commit here, because each commit appended its lines at
    // the end: 31 lines of the first, then one row for each of the other four.
    ASSERT_EQ(items.size(), 5u);
    const qreal lineHeight = window->diffView()->textView()->lineHeight();
    for (size_t row = 0; row < items.size(); ++row) {
        EXPECT_EQ(items[row].revision->sha(), sha(fixture.revisions[row]));
        // Section sizes are whole pixels while the line height is fractional, hence the tolerance
        // of one pixel.
        EXPECT_NEAR(window->table()->verticalHeader()->sectionSize(int(row)), items[row].lineCount * lineHeight, 1.0);
    }

    // Scrolling either side moves the other to the same offset.
    window->resize(600, 160);
    // Lets the new size reach the layout, as the scroll bars' ranges depend on it.
    QCoreApplication::processEvents();
    QScrollBar* text = window->diffView()->textView()->verticalScrollBar();
    QScrollBar* table = window->table()->verticalScrollBar();
    // With a smaller range `setValue(40)` would be cut short and the comparison would prove
    // little.
    ASSERT_GT(text->maximum(), 40);
    text->setValue(40);
    EXPECT_EQ(table->value(), 40);
    // A different offset than before, so that a text view that did not follow would still stand at
    // 40.
    table->setValue(10);
    EXPECT_EQ(text->value(), 10);

    const std::unique_ptr<QMenu> menu = window->makeRowMenu(0);
    QStringList titles;
    for (QAction* action : menu->actions())
        titles << (action->isSeparator() ? QStringLiteral("-") : action->text());
    EXPECT_EQ(titles, (QStringList{"Open in Separate Window", "Reveal in Krel", "-", "Save as…", "-", "Copy Commit SHA",
                                   "Copy Commit Info"}));
    // Its items start their commands as every context-menu item does: seen, and here stopped, on the way.
    std::vector<MenuInvocation> started;
    MenuCommands::observer = [&](const MenuInvocation& invocation) {
        started.push_back(invocation);
        return false;
    };
    // The separator counts as an action, so index 3 is "Save as…".
    menu->actions()[3]->trigger();
    // The observer is static and refers to the local `started`, so it has to go before the test
    // ends.
    MenuCommands::observer = nullptr;
    // The command gets the commit of the clicked row, here the oldest, not the revision the window
    // shows.
    EXPECT_EQ(started, (std::vector<MenuInvocation>{{"SaveFile", "execute",
                                                     {QStringLiteral("f.txt"), items[0].revision->sha().hexString()}}}));
    // A row past the last one gives an empty menu rather than none.
    EXPECT_TRUE(window->makeRowMenu(int(items.size()))->isEmpty());
}

// A merge the file differs in from every parent (both sides merged) is the newest revision of
// the file at that merge, as git log and git blame tell it, not the newest commit before it.
TEST_F(BlameWindowTest, AtAMergeThatChangedTheFileItOpensOnThatMerge)
{
    TestRepo repo;
    // The merge's own sha, which the pop-up, the navigation and the timeline must all point at.
    const std::string merge = repo.mergeChangingBothSides("f.txt");
    RepositoryController* controller = openTab(repo);
    ASSERT_TRUE(controller);
    BlameWindow* window = openBlame(controller, QStringLiteral("f.txt"));
    ASSERT_TRUE(window);
    EXPECT_EQ(popUpShas(window), shasOf(repo, {"log", "--format=%H", "HEAD", "--", "f.txt"}));
    EXPECT_EQ(window->revisionsPopUp()->currentIndex(), 0);
    EXPECT_EQ(shownSha(window), sha(merge));
    EXPECT_EQ(window->timeline()->activeRevisionSha, sha(merge));
}

TEST_F(BlameWindowTest, OpensWholeOnItsScreenAndRowsStayBesideTheLastLines)
{
    TestRepo repo;
    std::string text;
    for (int i = 0; i < 80; ++i)
        text += "line " + std::to_string(i) + (i == 3 ? std::string(400, 'x') : std::string()) + "\n";
    repo.commitFile("long.txt", text, "first");
    text += "added\n";
    repo.commitFile("long.txt", text, "second");
    RepositoryController* controller = openTab(repo);
    ASSERT_TRUE(controller);
    // A frame remembered from an earlier window would be restored; without it the window opens at
    // the size and place it chooses itself.
    QSettings().remove(BlameWindow::frameAutosaveName);
    BlameWindow* window = openBlame(controller, QStringLiteral("long.txt"));
    ASSERT_TRUE(window);
    const QRect available = window->screen()->availableGeometry();
    EXPECT_TRUE(available.contains(window->frameGeometry()));

    // The long line gives the text a horizontal scroll bar, and a shorter viewport than the table's.
    window->resize(600, 300);
    QCoreApplication::processEvents();
    DiffTextView* textView = window->diffView()->textView();
    ASSERT_TRUE(textView->horizontalScrollBar()->isVisible());
    textView->setFocus();
    QTest::keyClick(textView, Qt::Key_End, Qt::ControlModifier);
    QScrollBar* textBar = textView->verticalScrollBar();
    ASSERT_GT(textBar->value(), 0);
    // The horizontal scroll bar takes height from the text only, so the text can scroll further
    // than a table with a plain range could. Equal values show that the table's range was extended
    // to match.
    EXPECT_EQ(window->table()->verticalScrollBar()->value(), textBar->value());
    const int lastRow = window->table()->model()->rowCount() - 1;
    // Both edges are in viewport coordinates. `bottom()` names the last pixel inside the
    // rectangle, so one is added to get the edge; the text's edge is its height less the scrolled
    // offset.
    const int rowBottom = window->table()->visualRect(window->table()->model()->index(lastRow, 0)).bottom() + 1;
    const int textBottom = int(std::ceil(textView->contentHeight())) - textBar->value();
    EXPECT_NEAR(rowBottom, textBottom, 1.0);
}

// Counts the paints of one widget.
class PaintCount : public QObject {
public:
    explicit PaintCount(QWidget* widget) { widget->installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        // The comparison adds one for a paint and nothing for other events. Returning false lets
        // the widget handle the event as usual.
        paints += event->type() == QEvent::Paint;
        return false;
    }
};

TEST_F(BlameWindowTest, TheTextStopsRepaintingOnceItWasScrolled)
{
    BlameFixture fixture;
    RepositoryController* controller = openTab(fixture.repo);
    ASSERT_TRUE(controller);
    BlameWindow* window = openBlame(controller, QStringLiteral("f.txt"));
    ASSERT_TRUE(window);
    // Short enough for the text to scroll: the strip of changes lies over its scroll bar.
    window->resize(600, 160);
    QCoreApplication::processEvents();
    DiffTextView* textView = window->diffView()->textView();
    QScrollBar* bar = textView->verticalScrollBar();
    ASSERT_TRUE(bar->isVisible());
    // Installed only now, so that the paints of opening and resizing are not counted.
    PaintCount count(bar);
    textView->setFocus();
    QTest::keyClick(textView, Qt::Key_End, Qt::ControlModifier);
    ASSERT_GT(bar->value(), 0);
    // Each round paints what the last one asked for; a repaint that asks for another never ends.
    for (int round = 0; round < 20; ++round)
        QCoreApplication::sendPostedEvents();
    // At least one paint shows that the scrolling was drawn at all. A few follow-ups are allowed,
    // while a bar that asks for a new paint in every round would come near twenty.
    EXPECT_GE(count.paints, 1);
    EXPECT_LE(count.paints, 3);
}

// The shown revision's lines as git blames them: context and added lines in that revision, deleted
// lines in its parent under the name the file had there.
std::vector<std::string> gitBlameOfShownLines(TestRepo& repo, const std::string& rev, const std::string& path,
                                              const std::string& parentPath)
{
    // Only header lines pass the test: 40 hex digits and then a space. A source line starts with a
    // tab and drops out.
    const auto blameOf = [&](const std::string& at, const std::string& file) {
        std::vector<std::string> shas;
        for (const std::string& line : repo.lines({"blame", "--line-porcelain", at, "--", file}))
            if (line.size() > 40 && line[40] == ' ' && line.find_first_not_of("0123456789abcdef") == 40)
                shas.push_back(line.substr(0, 40));
        return shas;
    };
    // Needs a revision with a parent that holds the file under `parentPath`; for a commit that
    // added the file there is nothing to blame at `rev~`.
    const std::vector<std::string> now = blameOf(rev, path), before = blameOf(rev + "~", parentPath);
    std::vector<std::string> expected;
    size_t oldLine = 0, newLine = 0;
    bool body = false;
    // Both names are passed so that a rename stays one diff with deleted and added lines. Where
    // they are the same, the second changes nothing.
    for (const std::string& line :
         repo.lines({"show", "-M", "--format=", "--unified=100000", rev, "--", path, parentPath})) {
        body = body || line.rfind("@@", 0) == 0;
        // Once the first hunk has begun, content lines start with a space, plus or minus, so an
        // `@` in front can only be a hunk header.
        if (!body || line.empty() || line[0] == '@' || line[0] == '\\')
            continue;
        if (line[0] == '-')
            expected.push_back(before.at(oldLine++));
        else {
            expected.push_back(now.at(newLine++));
            // Adds one for a context line and nothing for an added one, since only context exists
            // in the parent too.
            oldLine += line[0] == ' ';
        }
    }
    return expected;
}

// Rows become one entry per line, with "none" holding the place of a line without a commit so that
// later lines stay aligned. Rows of 31, 1, 1, 1 and 2 lines give 36 entries, of which the last is
// dropped, leaving the file's 35.
std::vector<std::string> shownLineShas(BlameWindow* window)
{
    std::vector<std::string> shas;
    for (const BlameItem& item : window->table()->blameModel().items())
        for (int i = 0; i < item.lineCount; ++i)
            shas.push_back(item.revision ? item.revision->sha().hexString().toStdString() : std::string("none"));
    // The last row reaches one line below the text.
    if (!shas.empty())
        shas.pop_back();
    return shas;
}

TEST_F(BlameWindowTest, ARenamedFilesLinksBlameEachRevisionUnderItsNameAndBackReturns)
{
    TestRepo repo;
    std::string text;
    // Twenty lines keep the file similar enough after a one-line edit for git to see the move as a
    // rename.
    for (int i = 1; i <= 20; ++i)
        text += "row " + std::to_string(i) + "\n";
    const std::string added = repo.commitFile("r1.txt", text, "add");
    // Space, both kinds of quotes and a non-ASCII letter: characters that git by default quotes or
    // escapes in paths it prints.
    const std::string path = "sub dir/it's \"q\" \xc3\xb1.txt";
    // `git mv` does not create the target's folder.
    std::filesystem::create_directories(std::filesystem::path(repo.path()) / "sub dir");
    repo.git({"mv", "r1.txt", path});
    // Replaces the first match, which has to exist: `replace` throws on the position `find` gives
    // for none. The line end in the searched text keeps it to a whole line ending.
    const auto replace = [&](const std::string& from, const std::string& to) { text.replace(text.find(from), from.size(), to); };
    replace("row 5\n", "ROW FIVE\n");
    const std::string moved = repo.commit("move with edit", {{path, text}});
    replace("row 15\n", "ROW FIFTEEN\n");
    const std::string edited = repo.commitFile(path, text, "edit");
    RepositoryController* controller = openTab(repo);
    ASSERT_TRUE(controller);
    BlameWindow* window = openBlame(controller, QString::fromStdString(path));
    ASSERT_TRUE(window);
    // The commit under the first name is listed too, so the history goes on past the rename.
    EXPECT_EQ(popUpShas(window), (std::vector<std::string>{edited, moved, added}));
    EXPECT_EQ(shownLineShas(window), gitBlameOfShownLines(repo, edited, path, path));

    // The row of the renaming commit links to it: blamed under the name the file had before.
    BlameTableView* table = window->table();
    // This refers to the model's own list, so `row` is for use before the click below loads
    // another revision.
    const auto& items = table->blameModel().items();
    const auto row = std::find_if(items.begin(), items.end(), [&](const BlameItem& item) {
        return item.revision && item.revision->sha() == sha(moved);
    });
    ASSERT_NE(row, items.end());
    // The link's rectangle is in viewport coordinates, so the click goes to the viewport and not
    // to the table itself.
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->linkRect(int(row - items.begin())).center());
    ASSERT_TRUE(waitFor([&] { return shownSha(window) == sha(moved); }));
    ASSERT_TRUE(settled(window));
    EXPECT_EQ(window->revisionsPopUp()->currentIndex(), 1);
    // Deleted lines of the renaming commit are blamed in its parent, where only "r1.txt" exists.
    EXPECT_EQ(shownLineShas(window), gitBlameOfShownLines(repo, moved, path, "r1.txt"));

    QTest::mouseClick(window->backButton(), Qt::LeftButton);
    // Waits for the pop-up to return to the newest entry, which shows that going back moves the
    // selection along with the text.
    ASSERT_TRUE(waitFor([&] { return window->revisionsPopUp()->currentIndex() == 0; }));
    ASSERT_TRUE(settled(window));
    EXPECT_EQ(shownSha(window), sha(edited));
    EXPECT_EQ(shownLineShas(window), gitBlameOfShownLines(repo, edited, path, path));
    EXPECT_TRUE(window->forwardButton()->isEnabled());
}

// A revision that only renamed the file, or only changed its mode, changed no line: picked in the
// pop-up it shows the whole file, each line blamed as git blames it there.
TEST_F(BlameWindowTest, ARevisionThatChangedNoLineShowsTheWholeFileBlamed)
{
    TestRepo repo;
    const std::string first = repo.commitFile("old.txt", "one\ntwo\n", "add");
    const std::string second = repo.commitFile("old.txt", "one\ntwo\nthree\n", "grow");
    repo.git({"mv", "old.txt", "new name.txt"});
    const std::string renamed = repo.commit("rename only");
    // Sets the mode in the index alone; the plain commit that follows records it without any
    // change of content.
    repo.git({"update-index", "--chmod=+x", "new name.txt"});
    repo.git({"commit", "-q", "-m", "mode only"});
    const std::string chmodded = repo.revParse("HEAD");
    RepositoryController* controller = openTab(repo);
    ASSERT_TRUE(controller);
    BlameWindow* window = openBlame(controller, QStringLiteral("new name.txt"));
    ASSERT_TRUE(window);
    ASSERT_EQ(popUpShas(window), (std::vector<std::string>{chmodded, renamed, second, first}));
    EXPECT_FALSE(window->isShowingError());
    // The two newest commits touched no line, so neither may appear: the first two lines belong to
    // the first commit and the third to the second.
    EXPECT_EQ(shownLineShas(window), (std::vector<std::string>{first, first, second}));

    // Down in the pop-up picks the rename.
    window->revisionsPopUp()->setFocus();
    QTest::keyClick(window->revisionsPopUp(), Qt::Key_Down);
    ASSERT_TRUE(waitFor([&] { return shownSha(window) == sha(renamed); }));
    ASSERT_TRUE(settled(window));
    EXPECT_FALSE(window->isShowingError()) << window->fallbackView()->subtitleLabel()->text().toStdString();
    EXPECT_EQ(window->pathLabel()->filepath(), "new name.txt");
    EXPECT_TRUE(window->diffView()->textView()->text().contains(QStringLiteral("three")));
    std::vector<std::string> gitBlame;
    // `-l` prints full ids and `--root` keeps git from putting a caret before those of a root
    // commit, which would shift the 40 characters cut out here.
    for (const std::string& line : repo.lines({"blame", "--root", "-l", "-s", renamed, "--", "new name.txt"}))
        gitBlame.push_back(line.substr(0, 40));
    EXPECT_EQ(shownLineShas(window), gitBlame);
    // Guards the comparison above: two lists that were both empty or both wrong would agree as
    // well.
    EXPECT_EQ(gitBlame, (std::vector<std::string>{first, first, second}));
}

// A revision that added the file, the root commit among them, has nothing before it to blame: its
// lines are its own, also for a user whose git answers in German.
TEST_F(BlameWindowTest, TheRevisionThatAddedTheFileBlamesEveryLineToItself)
{
    TestRepo repo;
    const std::string root = repo.commitFile("f.txt", "one\n", "add f");
    const std::string grown = repo.commit("grow f, add g", {{"f.txt", "one\ntwo\n"}, {"g.txt", "g\n"}});
    // Made before the tab opens and kept to the end of the test, so that it covers the git calls
    // of every window below.
    const GermanGitMessages german;
    RepositoryController* controller = openTab(repo);
    ASSERT_TRUE(controller);
    struct Case {
        QString path;
        int downPresses; // in the revisions pop-up, from the newest
        std::string added;
    };
    // "g.txt" has one revision, the one that added it, so no key is needed. "f.txt" has two, and
    // one step down reaches the root.
    for (const Case& c : {Case{"g.txt", 0, grown}, Case{"f.txt", 1, root}}) {
        BlameWindow* window = openBlame(controller, c.path);
        ASSERT_TRUE(window);
        window->revisionsPopUp()->setFocus();
        for (int i = 0; i < c.downPresses; ++i)
            QTest::keyClick(window->revisionsPopUp(), Qt::Key_Down);
        // Also ends on an error, so that a failed blame is reported with its text instead of
        // running into the time limit. The index is checked before `shownSha`, which throws while
        // nothing is shown.
        ASSERT_TRUE(waitFor([&] {
            return window->isShowingError() || (window->navigation().currentIndex() >= 0 && shownSha(window) == sha(c.added));
        })) << c.path.toStdString();
        ASSERT_TRUE(settled(window));
        ASSERT_FALSE(window->isShowingError())
            << c.path.toStdString() << ": " << window->fallbackView()->subtitleLabel()->text().toStdString();
        std::vector<std::string> gitBlame;
        for (const std::string& line : repo.lines({"blame", "--root", "-l", "-s", c.added, "--", c.path.toStdString()}))
            gitBlame.push_back(line.substr(0, 40));
        // Each file has a single line at the revision that added it, so git must name that commit
        // exactly once.
        EXPECT_EQ(gitBlame, std::vector<std::string>{c.added});
        EXPECT_EQ(shownLineShas(window), gitBlame) << c.path.toStdString();
        window->close();
    }
}

TEST_F(BlameWindowTest, ThePopUpListsEachRevisionsMessageBesideItsId)
{
    BlameFixture fixture;
    RepositoryController* controller = openTab(fixture.repo);
    ASSERT_TRUE(controller);
    BlameWindow* window = openBlame(controller, QStringLiteral("f.txt"));
    ASSERT_TRUE(window);
    window->resize(1100, 500);
    QComboBox* popUp = window->revisionsPopUp();
    QTest::mouseClick(popUp, Qt::LeftButton);
    QAbstractItemView* list = popUp->view();
    ASSERT_TRUE(waitFor([&] { return list->isVisible(); }));
    // Ink in the row between the id and the middle of the list: the message follows the id.
    const QRect row = list->visualRect(popUp->model()->index(0, 0));
    const QImage image = list->viewport()->grab(row).toImage();
    // Sampled right of the middle, beyond the short message, while the search below stops at the
    // middle.
    const QColor background = image.pixelColor(image.width() * 3 / 5, image.height() / 2);
    // The id's width is estimated from six zeros plus a margin, and the search starts four spaces
    // further on, so that the id's own ink is not taken for the message.
    const int idEnd = list->fontMetrics().horizontalAdvance(QStringLiteral("000000")) + 12;
    bool inked = false;
    for (int x = idEnd + list->fontMetrics().horizontalAdvance(QStringLiteral("    ")); x < image.width() / 2 && !inked; ++x)
        for (int y = 0; y < image.height() && !inked; ++y)
            inked = !similarColours(image.pixelColor(x, y), background);
    EXPECT_TRUE(inked);
    popUp->hidePopup();
}

TEST_F(BlameWindowTest, BlameAtARevisionListsTheCheckedOutBranchThatHoldsIt)
{
    BlameFixture fixture;
    // A second branch at the same tip: the checked-out one wins although it sorts later.
    fixture.repo.branch("another");
    RepositoryController* controller = openTab(fixture.repo);
    ASSERT_TRUE(controller);
    // The second-oldest commit, which both branches contain.
    BlameWindow* window = openBlame(controller, QStringLiteral("f.txt"), sha(fixture.revisions[1]));
    ASSERT_TRUE(window);
    EXPECT_EQ(popUpShas(window), shasOf(fixture.repo, {"log", "--follow", "--format=%H", "main", "--", "f.txt"}));
    EXPECT_EQ(shownSha(window), sha(fixture.revisions[1]));
    // The list runs newest first, so of five revisions the one at index 1 from the oldest is at 4
    // - 1 = 3.
    EXPECT_EQ(window->revisionsPopUp()->currentIndex(), 3);
}

TEST_F(BlameWindowTest, BackAndForwardWalkTheVisitedRevisions)
{
    BlameFixture fixture;
    RepositoryController* controller = openTab(fixture.repo);
    ASSERT_TRUE(controller);
    BlameWindow* window = openBlame(controller, QStringLiteral("f.txt"));
    ASSERT_TRUE(window);
    // Waits for the sha first: right after the choice the window may still look settled with the
    // revision it showed before.
    const auto visit = [&](int index) {
        window->revisionChosen(index);
        EXPECT_TRUE(waitFor([&] { return shownSha(window) == window->revisions()[size_t(index)].revision()->sha(); }));
        EXPECT_TRUE(settled(window));
    };
    // A is the newest, shown at opening; then B and C.
    visit(1);
    visit(2);
    // False goes back, true would go forward. Two steps lead from C over B to A.
    window->go(false);
    ASSERT_TRUE(settled(window));
    window->go(false);
    ASSERT_TRUE(settled(window));
    EXPECT_FALSE(window->backButton()->isEnabled());
    EXPECT_TRUE(window->forwardButton()->isEnabled());
    EXPECT_EQ(window->revisionsPopUp()->currentIndex(), 0);
    visit(3);
    std::vector<Sha> visited;
    for (const BlameArgs& args : window->navigation().items())
        visited.push_back(args.sha);
    // A choice made after going back drops what lay ahead: B and C are gone, and A is followed by
    // the entry at index 3, which is `revisions[1]`.
    EXPECT_EQ(visited, (std::vector<Sha>{sha(fixture.revisions[4]), sha(fixture.revisions[1])}));
    EXPECT_FALSE(window->forwardButton()->isEnabled());
    // Choosing the shown revision again adds nothing.
    visit(3);
    EXPECT_EQ(window->navigation().items().size(), 2u);
}

TEST_F(BlameWindowTest, QuickPicksStartOneBlameForTheLast)
{
    BlameFixture fixture;
    RepositoryController* controller = openTab(fixture.repo);
    ASSERT_TRUE(controller);
    BlameWindow* window = openBlame(controller, QStringLiteral("f.txt"));
    ASSERT_TRUE(window);
    const int before = window->blameCount();
    // The three choices come without a return to the event loop, so the first two are replaced
    // before a blame can start for them.
    window->revisionChosen(1);
    window->revisionChosen(2);
    window->revisionChosen(3);
    ASSERT_TRUE(waitFor([&] { return shownSha(window) == sha(fixture.revisions[1]); }));
    ASSERT_TRUE(settled(window));
    // The count is compared with the one taken before, as opening the window has already run a
    // blame.
    EXPECT_EQ(window->blameCount(), before + 1);
}

TEST_F(BlameWindowTest, ABinaryRevisionsErrorGivesWayToALaterTextBlame)
{
    BlameFixture fixture;
    RepositoryController* controller = openTab(fixture.repo);
    ASSERT_TRUE(controller);
    BlameWindow* window = openBlame(controller, QStringLiteral("data.bin"));
    ASSERT_TRUE(window);
    ASSERT_EQ(window->revisions().size(), 3u);
    EXPECT_FALSE(window->isShowingError());
    // Newest first, the file's revisions are "more text", "text" and "binary", so index 2 is the
    // binary one.
    window->revisionChosen(2);
    ASSERT_TRUE(waitFor([&] { return window->isShowingError(); }));
    EXPECT_EQ(window->fallbackView()->subtitleLabel()->text(), "Blame can only be used for text files");
    EXPECT_EQ(window->fallbackView()->titleLabel()->text(), "Error");
    window->revisionChosen(0);
    ASSERT_TRUE(waitFor([&] { return !window->isShowingError(); }));
    ASSERT_TRUE(settled(window));
    // One row for the two lines of the commit "text" and one for the line added last.
    ASSERT_EQ(window->table()->blameModel().items().size(), 2u);
    EXPECT_EQ(window->table()->blameModel().items()[0].lineCount, 2);
}

// Files blame and history handle less often, added by one author and extended by another. Two
// windows load at once; each shows its own file's lines and git's blame of them.
TEST_F(BlameWindowTest, UnusualFilesBlameAsGitDoesEachInItsOwnWindow)
{
    TestRepo repo;
    const std::string spaced = "na me \xc3\xbf\xc3\xa9.txt";
    const std::string longLine(100000, 'x');
    repo.write("empty.txt", "");
    // Five bytes with a zero among them, so the length has to be given here too.
    repo.write("data.bin", std::string("a\0b\1c", 5));
    repo.write("long.txt", longLine + "\nshort\n");
    repo.write("crlf.txt", "one\r\ntwo\r\n");
    repo.write(spaced, "first\nsecond\n");
    repo.git({"add", "-A"});
    repo.git({"commit", "-q", "--author=Ann \xc3\x9c <ann@krel.invalid>", "-m", "add by \xc3\x9c"});
    repo.write("long.txt", longLine + "\nshort\nadded\n");
    repo.write("crlf.txt", "one\r\ntwo\r\nthree\r\n");
    repo.write(spaced, "first\nsecond\nthird\n");
    // Commits the three changed files. "empty.txt" and "data.bin" stay with the one commit that
    // added them.
    repo.git({"commit", "-q", "-a", "--author=Bob \xc3\x96 <bob@krel.invalid>", "-m", "more"});
    const std::string head = repo.revParse("HEAD");
    RepositoryController* controller = openTab(repo);
    ASSERT_TRUE(controller);

    struct Case {
        std::string path;
        QString ownText;
    };
    const Case texts[] = {{"long.txt", "added"}, {"crlf.txt", "three"}, {spaced, "third"}};
    // Both windows of a pair are opened before either has loaded.
    for (size_t first = 0; first < std::size(texts); ++first) {
        const Case& one = texts[first];
        // Pairs each file with the next and the last with the first: 0 and 1, 1 and 2, 2 and 0.
        // Every file is thus opened once as the first window and once as the second.
        const Case& other = texts[(first + 1) % std::size(texts)];
        Blame::execute(CommandSupport::hostOf(controller), fileAt(QString::fromStdString(one.path)), std::nullopt);
        // Fetched before the next command runs, as `lastWindow` would then give the other window.
        BlameWindow* oneWindow = lastWindow<BlameWindow>();
        Blame::execute(CommandSupport::hostOf(controller), fileAt(QString::fromStdString(other.path)), std::nullopt);
        BlameWindow* otherWindow = lastWindow<BlameWindow>();
        ASSERT_TRUE(oneWindow && otherWindow);
        for (const auto& [window, shown, hidden] :
             {std::tuple{oneWindow, &one, &other}, std::tuple{otherWindow, &other, &one}}) {
            SCOPED_TRACE(shown->path);
            ASSERT_TRUE(settled(window));
            ASSERT_FALSE(window->isShowingError());
            const QString text = window->diffView()->textView()->text();
            EXPECT_TRUE(text.contains(shown->ownText));
            // The other file's last line must not turn up, which would mean that results went to
            // the wrong window.
            EXPECT_FALSE(text.contains(hidden->ownText));
            EXPECT_EQ(shownLineShas(window), gitBlameOfShownLines(repo, head, shown->path, shown->path));
            const auto& items = window->table()->blameModel().items();
            ASSERT_FALSE(items.empty());
            // The top row holds lines of the first commit and the bottom row the added line, so
            // the two authors also show that names outside ASCII arrive intact.
            EXPECT_EQ(items.front().revision->header().author.name, QString::fromUtf8("Ann \xc3\x9c"));
            EXPECT_EQ(items.back().revision->header().author.name, QString::fromUtf8("Bob \xc3\x96"));
        }
    }

    // Files with no lines to blame show a message in place of the text, each with its own wording.
    const std::pair<const char*, const char*> fallbacks[] = {{"empty.txt", "Not found"},
                                                             {"data.bin", "Blame can only be used for text files"}};
    for (const auto& [path, message] : fallbacks) {
        SCOPED_TRACE(path);
        BlameWindow* window = openBlame(controller, QString::fromLatin1(path));
        ASSERT_TRUE(window);
        ASSERT_TRUE(waitFor([&] { return window->isShowingError(); }));
        EXPECT_EQ(window->fallbackView()->subtitleLabel()->text(), message);
    }
}

TEST_F(BlameWindowTest, ClosingWhileJobsRunAppliesNothing)
{
    BlameFixture fixture;
    RepositoryController* controller = openTab(fixture.repo);
    ASSERT_TRUE(controller);
    Blame::execute(CommandSupport::hostOf(controller), fileAt(QStringLiteral("f.txt")));
    // Becomes null when the window is deleted, which is how the test learns that closing also
    // destroyed it.
    QPointer<BlameWindow> window = lastWindow<BlameWindow>();
    ASSERT_TRUE(window);
    // A share of the queue keeps it alive past the window, so that its remaining jobs can still be
    // waited for.
    const std::shared_ptr<JobQueue> queue = window->jobQueue();
    // Closing before a job has started would only test an idle window.
    ASSERT_TRUE(waitFor([&] { return window->isBusy(); }));
    window->close();
    ASSERT_TRUE(waitFor([&] { return window.isNull(); }));
    // The jobs must still come to an end with their window gone; a result applied to it now would
    // touch a deleted object.
    EXPECT_TRUE(waitForQueue(queue));
}

} // namespace
} // namespace krel::test
