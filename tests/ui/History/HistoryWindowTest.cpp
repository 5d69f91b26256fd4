/*
 * Drives the file, folder and line history windows of a repository tab and holds what they show
 * against git's own answers on the same repository. A test builds a small repository, opens a tab
 * on it, runs a history command and picks up the window that appears. Window and git output are
 * both reduced to plain lists of strings, so one equality check covers ids, order, status letters
 * and names. Loading and diffs are asynchronous: a test waits for a condition before it reads the
 * window, and asserts a pointer before using it. Later tests work the context menu, custom
 * commands, closing, and stopping a load that still runs.
 */
#include "HistoryTestSupport.h"

#include "Commands/CommandSupport.h"
#include "Commands/History/FileHistory.h"
#include "Commands/History/HunkHistory.h"
#include "Commands/MenuCommand.h"
#include "Git/CustomCommands/CustomCommandAction.h"
#include "Git/CustomCommands/CustomCommandManager.h"
#include "Git/CustomCommands/CustomCommandUI.h"
#include "Git/Diff/ParsedDiffContent.h"
#include "CustomCommands/RunSharedCustomCommandConfirmationController.h"
#include "ui/GivenServices.h"
#include "History/HistoryDiffView.h"
#include "History/HistoryListModel.h"
#include "History/HistoryMenu.h"
#include "History/HistoryWindow.h"
#include "History/Common/RevisionTimelineView.h"
#include "Diff/Text/DiffTextView.h"
#include "Widgets/Views/BusyIndicator.h"
#include "Widgets/Menus/AlternateMenuItems.h"
#include "Widgets/Views/FallbackView.h"
#include "Widgets/Views/InputEventHandlerTreeView.h"
#include "support/Processes.h"
#include "support/StubPrograms.h"
#include "ui/ChosenGit.h"
#include "ui/PopupMenus.h"

#include <QContextMenuEvent>
#include <QCursor>
#include <QAbstractButton>
#include <QClipboard>
#include <QLabel>
#include <QMessageBox>
#include <QMenu>
#include <QPushButton>

#include <filesystem>
#include <map>

namespace krel::test {
namespace {

// A folder whose first file is renamed and edited, and a commit outside it.
struct HistoryFixture {
    TestRepo repo;

    HistoryFixture()
    {
        // Four numbered lines, so that later edits can be told apart by line. The history of
        // dir/c.txt ends here, at the root commit, under the name dir/a.txt.
        repo.commit("add a", {{"dir/a.txt", "1\n2\n3\n4\n"}});
        repo.commit("add b", {{"dir/b.txt", "x\n"}});
        repo.commit("edit a\n\nwith a body", {{"dir/a.txt", "1\n2\n3\n4\n5\n"}});
        repo.git({"mv", "dir/a.txt", "dir/c.txt"});
        // Renamed and edited in one commit. Five of the six lines stay the same, which is enough
        // for git to pair the two names as a rename rather than a deletion and an addition.
        repo.commit("rename a", {{"dir/c.txt", "1\n2\n3\n4\n5\n6\n"}});
        repo.commit("outside", {{"other.txt", "y\n"}});
        repo.commit("both", {{"dir/b.txt", "x\nz\n"}, {"dir/c.txt", "1\nTWO\n3\n4\n5\n6\n"}});
    }
};

// A file renamed twice, the second time into a folder with a space and a non-ASCII name, then
// changed on a merged side branch; and a file deleted and added again.
struct RenamesFixture {
    TestRepo repo;
    // git prints a non-ASCII path quoted and escaped unless core.quotepath is false, so the
    // commands whose output is compared with this path set that option.
    const std::string path = "sub dir/c \u00e9.txt";

    RenamesFixture()
    {
        repo.commit("add a", {{"a.txt", "1\n2\n3\n4\n5\n6\n"}});
        repo.git({"mv", "a.txt", "b.txt"});
        repo.commit("rename to b", {{"b.txt", "1\n2\n3\n4\n5\n6\n7\n"}});
        repo.commit("edit b", {{"b.txt", "1\nTWO\n3\n4\n5\n6\n7\n"}});
        // git mv does not create the folder it moves into.
        std::filesystem::create_directory(repo.file("sub dir"));
        repo.git({"mv", "b.txt", path});
        // A pure rename: the content stays as it was, so git reports the commit but prints no hunk
        // for it.
        repo.commit("rename to c");
        repo.commit("add g", {{"g.txt", "gone\n"}});
        // With the next two commits g.txt gets three rows, newest first: added again, deleted,
        // added. The middle one has no version of the file.
        repo.remove("g.txt");
        repo.commit("delete g");
        repo.commit("add g again", {{"g.txt", "back\n"}});
        repo.branch("side");
        repo.checkout("side");
        repo.commit("side edit", {{path, "1\nTWO\n3\nFOUR\n5\n6\n7\n"}});
        repo.checkout("main");
        // main moves on with an unrelated file, so the two branches really diverge and the merge
        // has no conflict. The side edit then reaches the file's history through the merge's
        // second parent.
        repo.commit("main edit", {{"other.txt", "x\n"}});
        repo.merge({"side"}, "merge side");
        repo.commit("edit six", {{path, "1\nTWO\n3\nFOUR\n5\nSIX\n7\n"}});
    }
};

// Helpers come in pairs: one reads a list from the window, its partner reads the same list from
// git in the same text form. A change to the form of one has to be made in the other too, or each
// comparison between them fails.
class HistoryTest : public HistoryWindowTest {
protected:
    // Runs the command, takes the window it opened and returns it once its history is loaded and
    // its queue is idle. A failed step is recorded with EXPECT, since ASSERT cannot be used in a
    // function that returns a value; the result may be null, so callers assert it.
    HistoryWindow* openHistory(RepositoryController* controller, const FileHistoryMode& mode)
    {
        FileHistory::execute(CommandSupport::hostOf(controller), mode);
        HistoryWindow* window = lastWindow<HistoryWindow>();
        EXPECT_TRUE(window);
        if (window) {
            // Loaded comes first, idle second: the queue may still hold work started by the load,
            // such as the diff of the first selected row.
            EXPECT_TRUE(waitFor([window] { return window->isLoaded(); }) && waitForQueue(window->jobQueue()));
        }
        return window;
    }

    // One "sha status path…" line per file git lists, in its order.
    static std::vector<std::string> gitNameStatus(TestRepo& repo, std::vector<std::string> args)
    {
        // The options go in front of the caller's arguments, which are therefore log options and
        // paths only. The vector is taken by value because it is changed here.
        args.insert(args.begin(), {"-c", "core.quotepath=false", "log", "--name-status", "--format=%H"});
        std::vector<std::string> lines;
        std::string sha;
        // An id line sets the commit for the status lines that follow. Of a status line only its
        // first letter and last tab-separated field are kept: "R100", "b.txt" and "sub dir/c
        // é.txt" become "<sha> R sub dir/c é.txt", without the score and the old name.
        for (const std::string& line : repo.lines(args)) {
            if (line.size() == 40 && line.find('\t') == std::string::npos)
                sha = line;
            else if (!line.empty())
                lines.push_back(sha + " " + line.substr(0, 1) + " " + line.substr(line.rfind('\t') + 1));
        }
        return lines;
    }

    // The window's counterpart of gitNameStatus. A change type other than renamed, added or
    // deleted is written as M.
    static std::vector<std::string> shownNameStatus(const HistoryWindow& window)
    {
        std::vector<std::string> lines;
        const auto add = [&](const HistoryItem& item) {
            const ChangedFile& file = *item.changedFile;
            const QString letter = file.changeType() == ChangedFile::ChangeType::renamed ? "R"
                : file.changeType() == ChangedFile::ChangeType::added                  ? "A"
                : file.changeType() == ChangedFile::ChangeType::deleted                ? "D"
                                                                                        : "M";
            lines.push_back(item.sha().hexString().toStdString() + " " + letter.toStdString() + " " +
                            file.path().toStdString());
        };
        // A folder history has a header row per revision with the files below it. The header
        // itself yields no line; a file history's rows are the files themselves.
        for (const HistoryItemPtr& item : window.model().items()) {
            if (item->kind == HistoryItem::Kind::folderRevision)
                for (const HistoryItemPtr& sub : item->subItems)
                    add(*sub);
            else
                add(*item);
        }
        return lines;
    }

    // Sets the selection through the model, with no mouse involved. The rows are gathered first
    // and replace the old selection in a single change, so the window does not pass through the
    // selections in between.
    static void select(HistoryWindow* window, const std::vector<int>& rows)
    {
        QItemSelection selection;
        for (int row : rows) {
            const QModelIndex index = window->model().index(row, 0);
            selection.select(index, index);
        }
        window->list()->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
    }

    // The lines of the diff the window shows, each with its line break.
    static std::vector<std::string> shownLines(const HistoryWindow& window)
    {
        std::vector<std::string> shown;
        // While nothing is loaded, on an error, and for content that is no parsed text diff, the
        // result is an empty list. A wait that expects an empty list must check content() as well.
        const auto& content = window.diffView()->content();
        const auto* parsed = content && content->ok() ? dynamic_cast<const ParsedDiffContent*>(content->value().get())
                                                      : nullptr;
        if (parsed && parsed->diff())
            for (const QString& line : parsed->diff()->lines)
                shown.push_back(line.toStdString());
        return shown;
    }

    // The lines of the hunks git prints, without their +, - or space.
    static std::vector<std::string> gitDiffLines(TestRepo& repo, const std::vector<std::string>& args)
    {
        std::vector<std::string> lines;
        // Headers are skipped up to the first "@@". The flag is not reset afterwards, so the
        // arguments must yield the diff of one file, or of one renamed pair. A file line that
        // itself begins with "@@" is no hazard, as it carries a marker in front. Lines starting
        // with a backslash are git's note on a missing final line break.
        bool body = false;
        for (const std::string& line : repo.lines(args)) {
            if (line.rfind("@@", 0) == 0)
                body = true;
            else if (body && !line.empty() && line[0] != '\\')
                lines.push_back(line.substr(1) + "\n");
        }
        return lines;
    }

    static void clickRow(HistoryWindow* window, int row)
    {
        // visualRect answers in viewport coordinates, so the click goes to the viewport and not to
        // the list. The index has no parent: only top-level rows can be reached.
        const QPoint centre = window->list()->visualRect(window->model().index(row, 0)).center();
        QTest::mouseClick(window->list()->viewport(), Qt::LeftButton, {}, centre);
    }

    static void rightClickRow(HistoryWindow* window, int row)
    {
        // The context-menu event is sent by hand, because a right click made with QTest is only a
        // mouse press and release. sendEvent handles it before it returns.
        QWidget* viewport = window->list()->viewport();
        const QPoint point = window->list()->visualRect(window->model().index(row, 0)).center();
        QContextMenuEvent event(QContextMenuEvent::Mouse, point, viewport->mapToGlobal(point));
        QApplication::sendEvent(viewport, &event);
    }

    // Gives one entry per action, separators included, so an index into the result is also an
    // index into menu.actions(). An alternate item keeps its plain title even when it is disabled,
    // so a comparison does not tell its state.
    static QStringList titles(const QMenu& menu)
    {
        QStringList result;
        for (QAction* action : menu.actions())
            result << (action->isSeparator()                        ? QStringLiteral("-")
                       : action->isEnabled() || isAlternate(action) ? action->text()
                                                                    : action->text() + " (disabled)");
        return result;
    }
};

TEST_F(HistoryTest, FileFolderAndLineHistoriesListWhatGitLists)
{
    // The commit "outside" changes only other.txt and must be absent from all three windows opened
    // here.
    HistoryFixture fixture;
    TestRepo& repo = fixture.repo;
    RepositoryController* controller = openTab(repo);
    ASSERT_TRUE(controller);

    // Four rows, newest first: M and R under dir/c.txt, then M and A under dir/a.txt.
    HistoryWindow* file = openHistory(controller, {FileHistoryMode::File{QStringLiteral("dir/c.txt")}});
    ASSERT_TRUE(file);
    EXPECT_EQ(file->windowTitle(), "c.txt - History");
    // Rows before the rename name the file as it was then.
    EXPECT_EQ(shownNameStatus(*file), gitNameStatus(repo, {"--follow", "--", "dir/c.txt"}));
    // Nothing has been clicked: loading alone selects the newest row.
    EXPECT_EQ(file->selectedRevisions().size(), 1u);
    EXPECT_EQ(file->selectedRevisions().front(), file->model().items().front().get());

    HistoryWindow* folder = openHistory(controller, {FileHistoryMode::Directory{QStringLiteral("dir")}});
    ASSERT_TRUE(folder);
    EXPECT_EQ(shownNameStatus(*folder), gitNameStatus(repo, {"--", "dir/"}));
    // Headers are never selected: the newest revision's first file is.
    ASSERT_EQ(folder->selectedRevisions().size(), 1u);
    // Row 0 is the header of the newest revision, so the row selected on loading has to be one of
    // its children.
    EXPECT_EQ(folder->selectedRevisions().front()->kind, HistoryItem::Kind::file);
    EXPECT_FALSE(folder->model().flags(folder->model().index(0, 0)) & Qt::ItemIsSelectable);

    HunkHistory::execute(CommandSupport::hostOf(controller), QStringLiteral("dir/c.txt"), 1, 2);
    HistoryWindow* hunk = lastWindow<HistoryWindow>();
    ASSERT_TRUE(hunk && waitFor([hunk] { return hunk->isLoaded(); }));
    std::vector<std::string> shown;
    for (const HistoryItemPtr& item : hunk->model().items())
        shown.push_back(item->sha().hexString().toStdString());
    const std::vector<std::string> gitShas =
        shasOf(repo, {"log", "-L", "1,2:dir/c.txt", "--format=%H", "--no-patch"});
    EXPECT_EQ(shown, gitShas);
    // The patches run parallel to the rows: one for each commit listed, in the same order.
    ASSERT_EQ(hunk->patches().size(), qsizetype(gitShas.size()));
    // The newest patch is the one git prints for that commit.
    const std::string gitPatch = repo.git({"log", "-L", "1,2:dir/c.txt", "--format=", "-1"});
    // Only the first line of the patch is looked for in git's text, so this ties the patch to its
    // commit without comparing it whole.
    EXPECT_NE(gitPatch.find(hunk->patches().front().section(u'\n', 0, 0).toStdString()), std::string::npos);
    // The diff view is filled separately from the list, so its content is awaited even after the
    // window has loaded.
    ASSERT_TRUE(waitFor([hunk] {
        const auto& content = hunk->diffView()->content();
        return content && content->ok();
    }));
}

// Commits dated before 1970, as imports of old history hold them: a negative time, for which git
// prints none, and one that git wraps into 64 bits.
TEST_F(HistoryTest, CommitsDatedBefore1970ListWithTheirAuthorAndDate)
{
    TestRepo repo;
    repo.commit("first", {{"f.txt", "1\n2\n3\n"}});
    // Maps each early commit's id to the seconds it should show. The second value is 2^64 - 3600,
    // hence -3600; the +0100 zone does not shift seconds since the epoch. The entries of a braced
    // list are evaluated in order, so "negative" is committed before "wrapped".
    const std::map<std::string, qint64> early{
        {repo.commitAtRawTime("negative", "-100000000 +0000", {{"f.txt", "1\nTWO\n3\n"}}), -100000000},
        {repo.commitAtRawTime("wrapped", "18446744073709548016 +0100", {{"f.txt", "1\nTWO\nTHREE\n"}}), -3600}};
    repo.commit("last", {{"f.txt", "ONE\nTWO\nTHREE\n"}});
    RepositoryController* controller = openTab(repo);
    ASSERT_TRUE(controller);
    // "id author seconds" of each commit git lists, the early ones at the time their commits hold.
    const auto gitRows = [&](const std::vector<std::string>& args) {
        std::vector<std::string> rows;
        // Author and date are asked commit by commit. git's own date is used except for the early
        // commits, whose expected time comes from the map.
        for (const std::string& sha : shasOf(repo, args)) {
            const auto found = early.find(sha);
            rows.push_back(sha + " " + repo.lines({"show", "-s", "--format=%aN", sha}).front() + " " +
                           (found == early.end() ? repo.lines({"show", "-s", "--format=%at", sha}).front()
                                                 : std::to_string(found->second)));
        }
        return rows;
    };
    const auto shownRows = [](const HistoryWindow& window) {
        std::vector<std::string> rows;
        for (const HistoryItemPtr& item : window.model().items()) {
            const RevisionHeader& header = item->revision.revision()->header();
            // An invalid date becomes "none", which matches no number, so a date lost in parsing
            // shows up as a difference in the row.
            rows.push_back(item->sha().hexString().toStdString() + " " + header.author.name.toStdString() + " " +
                           (header.authorDate.isValid() ? std::to_string(header.authorDate.toSecsSinceEpoch()) : "none"));
        }
        return rows;
    };

    HistoryWindow* file = openHistory(controller, {FileHistoryMode::File{QStringLiteral("f.txt")}});
    ASSERT_TRUE(file);
    EXPECT_EQ(shownRows(*file), gitRows({"log", "--follow", "--format=%H", "--", "f.txt"}));

    // The range spans the whole file, and each of the four commits changes some line of it, so all
    // four must appear here as they do in the file's history.
    HunkHistory::execute(CommandSupport::hostOf(controller), QStringLiteral("f.txt"), 1, 3);
    HistoryWindow* hunk = lastWindow<HistoryWindow>();
    ASSERT_TRUE(hunk && waitFor([hunk] { return hunk->isLoaded(); }));
    EXPECT_EQ(shownRows(*hunk), gitRows({"log", "-L", "1,3:f.txt", "--format=%H", "--no-patch"}));
    EXPECT_EQ(hunk->patches().size(), 4);
}

// A link become a file: the lines' history shows the target going and the file's lines coming.
TEST_F(HistoryTest, TheLinesOfALinkBecomeAFileShowBothSides)
{
    TestRepo repo;
    repo.commitFile("base.txt", "base\n", "base");
    repo.commitLink("x", "base.txt", "link");
    // Removes the link itself, not base.txt. Opening x for writing while the link stood would
    // follow it and change base.txt instead.
    std::filesystem::remove(repo.file("x"));
    repo.commitFile("x", "one\ntwo\n", "file");
    RepositoryController* controller = openTab(repo);
    ASSERT_TRUE(controller);
    HunkHistory::execute(CommandSupport::hostOf(controller), QStringLiteral("x"), 1, 2);
    HistoryWindow* hunk = lastWindow<HistoryWindow>();
    ASSERT_TRUE(hunk && waitFor([hunk] { return hunk->isLoaded(); }));
    ASSERT_EQ(hunk->selectedRevisions().size(), 1u);
    EXPECT_EQ(hunk->selectedRevisions().front()->sha().hexString().toStdString(), repo.revParse("HEAD"));
    QString shown;
    // The diff view may hold several text views, of which hidden or still empty ones do not count.
    // The wait ends at the first visible text.
    ASSERT_TRUE(waitFor([&] {
        for (DiffTextView* view : hunk->diffView()->findChildren<DiffTextView*>())
            if (view->isVisible() && !view->text().isEmpty())
                shown = view->text();
        return !shown.isEmpty();
    }));
    // The old side must come first: the link's target, then the file's lines. The check that the
    // target was found stands by itself, because with -1 for a missing target the two checks after
    // it would pass for any text that holds the lines.
    const qsizetype target = shown.indexOf("base.txt");
    EXPECT_GE(target, 0) << shown.toStdString();
    EXPECT_GT(shown.indexOf("one"), target) << shown.toStdString();
    EXPECT_GT(shown.indexOf("two"), target) << shown.toStdString();
}

// The diff of a commit that is no longer the newest: two lines inserted on top, so that old and
// new line numbers differ, and a line changed further down; a later commit moves the lines again.
TEST_F(HistoryTest, SelectedDiffLinesOpenTheHistoryOfThoseFileLinesAndTheEditorAtThePointer)
{
    ProgramsOnPath bin;
    const std::string openedWith = bin.file("opened-with");
    // A "code" program that writes its arguments to a file, so the test can read how the editor
    // would have been started. Each run overwrites the file.
    bin.add("code", "echo \"$@\" > '" + openedWith + "'\n");
    TestRepo repo;
    repo.commit("numbers", {{"n.txt", "1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n"}});
    repo.commit("six", {{"n.txt", "1\n2\n3\n4\n5\nsix\n7\n8\n9\n10\n"}});
    const std::string onTop = repo.commit("on top", {{"n.txt", "new1\nnew2\n1\n2\n3\n4\n5\nSIX\n7\n8\n9\n10\n"}});
    repo.commit("shift", {{"n.txt", "a\nb\nc\nnew1\nnew2\n1\n2\n3\n4\n5\nSIX\n7\n8\n9\n10\n"}});
    // HEAD's lines 5 to 8 are other lines, with another history.
    ASSERT_NE(shasOf(repo, {"log", "-L", "5,8:n.txt", "--format=%H", "--no-patch"}),
              shasOf(repo, {"log", "-L", "5,8:n.txt", "--format=%H", "--no-patch", onTop}));
    RepositoryController* controller = openTab(repo);
    ASSERT_TRUE(controller);
    HistoryWindow* file = openHistory(controller, {FileHistoryMode::File{QStringLiteral("n.txt")}});
    ASSERT_TRUE(file);
    // Row 1 is clicked next, so two rows at least must be there. It is the commit "on top", as row
    // 0 is the newest, "shift".
    ASSERT_TRUE(waitFor([file] { return file->isLoaded() && file->model().rowCount() >= 2; }));
    QAbstractItemView* list = file->list();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(file->model().index(1, 0)).center());
    DiffTextView* diff = nullptr;
    // The diff is replaced some time after the click. A visible view that contains "SIX", which
    // the clicked commit adds, is taken as the new one.
    ASSERT_TRUE(waitFor([&] {
        for (DiffTextView* view : file->diffView()->findChildren<DiffTextView*>())
            if (view->isVisible() && view->text().contains("SIX"))
                diff = view;
        return diff != nullptr;
    }));
    // The start of the row that shows `line`, with or without its +/- marker.
    const auto rowOf = [diff](const QString& line) -> qsizetype {
        // Rows are compared whole and with case, so "six" finds the deleted row and "SIX" the
        // added one. The result is a character position in the text, not a row number, and -1 when
        // no row matches.
        for (int row = 0; row < diff->rowCount(); ++row) {
            const QString text = diff->text().mid(diff->rowStart(row), diff->rowLength(row));
            if (text == line || text.mid(1) == line)
                return diff->rowStart(row);
        }
        return -1;
    };
    const auto pointAt = [diff](qsizetype character) {
        // Two pixels in and half a line down, so the point lies inside the character and not on
        // its edge. Subtracting the document point of the viewport's corner turns document
        // coordinates into the viewport's, even when the view is scrolled.
        const QPointF point = diff->characterPoint(character) + QPointF(2, diff->lineHeight() / 2);
        return (point - diff->documentPoint({0, 0})).toPoint();
    };
    // pointAt has no use for -1, so both rows must exist before anything is clicked.
    ASSERT_GE(rowOf("3"), 0);
    ASSERT_GE(rowOf("SIX"), 0);

    // Context line "3" through the changed line: lines 5 to 8 of the file as the commit left it.
    QWidget* viewport = diff->viewport();
    // What a right click with the pointer there delivers.
    const auto rightClick = [viewport](QPoint point) {
        const QPoint global = viewport->mapToGlobal(point);
        // The pointer is moved as well, so that code reading the cursor's position and code
        // reading the event agree on the place.
        QCursor::setPos(global);
        QContextMenuEvent event(QContextMenuEvent::Mouse, point, global);
        QApplication::sendEvent(viewport, &event);
    };
    QTest::mouseClick(viewport, Qt::LeftButton, {}, pointAt(rowOf("3")));
    // One character into the row, so the selection really reaches into it instead of ending at its
    // start. The deleted "six" lies between the two ends, but it is no line of the commit's file:
    // the range is 5 to 8 with "3", "4", "5" and "SIX".
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::ShiftModifier, pointAt(rowOf("SIX") + 1));
    ASSERT_TRUE(chooseFromPopup([&] { rightClick(pointAt(rowOf("SIX"))); }, QStringLiteral("History for Selected Lines")));
    HistoryWindow* lines = lastWindow<HistoryWindow>();
    // The comparison with the first window makes sure that a new one was opened and the old one
    // not reused.
    ASSERT_TRUE(lines && lines != file && waitFor([lines] { return lines->isLoaded(); }));
    const auto* hunk = std::get_if<FileHistoryMode::Hunk>(&lines->mode().value);
    ASSERT_TRUE(hunk);
    EXPECT_EQ(std::tuple(hunk->path, hunk->firstLine, hunk->lastLine), std::tuple(QStringLiteral("n.txt"), 5, 8));
    // A title and a place of its own: the file's history stays in sight behind it.
    EXPECT_EQ(lines->windowTitle(), "n.txt, Lines 5-8 - History");
    EXPECT_NE(lines->frameGeometry().topLeft(), file->frameGeometry().topLeft());
    std::vector<std::string> shown;
    for (const HistoryItemPtr& item : lines->model().items())
        shown.push_back(item->sha().hexString().toStdString());
    // git's walk starts at the commit shown and not at HEAD, since the range is counted in that
    // commit's file.
    EXPECT_EQ(shown, shasOf(repo, {"log", "-L", "5,8:n.txt", "--format=%H", "--no-patch", onTop}));
    ASSERT_TRUE(waitForQueue(lines->jobQueue()));
    // A deleted line is followed as line 6 of the file before the commit, not in the commit's own file.
    QTest::mouseClick(viewport, Qt::LeftButton, {}, pointAt(rowOf("six")));
    // Stays within the one row, so first and last line are the same.
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::ShiftModifier, pointAt(rowOf("six") + 2));
    ASSERT_TRUE(chooseFromPopup([&] { rightClick(pointAt(rowOf("six"))); }, QStringLiteral("History for Selected Lines")));
    HistoryWindow* deleted = lastWindow<HistoryWindow>();
    ASSERT_TRUE(deleted && deleted != lines && waitFor([deleted] { return deleted->isLoaded(); }));
    const auto* before = std::get_if<FileHistoryMode::Hunk>(&deleted->mode().value);
    ASSERT_TRUE(before);
    EXPECT_EQ(std::tuple(before->path, before->firstLine, before->lastLine), std::tuple(QStringLiteral("n.txt"), 6, 6));
    shown.clear();
    for (const HistoryItemPtr& item : deleted->model().items())
        shown.push_back(item->sha().hexString().toStdString());
    EXPECT_EQ(shown, shasOf(repo, {"log", "-L", "6,6:n.txt", "--format=%H", "--no-patch", onTop + "~1"}));
    ASSERT_TRUE(waitForQueue(deleted->jobQueue()));

    // The editor opens the work tree's file at the line under the pointer; at a deleted line, where
    // the file goes on after it, not at the old line's number.
    for (const char* line : {"SIX", "six"}) {
        SCOPED_TRACE(line);
        // Without this the second round could be satisfied by what the first one wrote.
        std::filesystem::remove(openedWith);
        ASSERT_TRUE(chooseFromPopup([&] { rightClick(pointAt(rowOf(line))); },
                                    QStringLiteral("Reveal Line in Visual Studio Code")));
        EXPECT_TRUE(waitFor([&] { return fileBytes(openedWith) == "--goto " + repo.path() + "/n.txt:8:0\n"; }))
            << fileBytes(openedWith);
    }
}

TEST_F(HistoryTest, TwoRowsCompareTheirRevisionsAndThreeAskForTwo)
{
    HistoryFixture fixture;
    TestRepo& repo = fixture.repo;
    RepositoryController* controller = openTab(repo);
    ASSERT_TRUE(controller);
    HistoryWindow* window = openHistory(controller, {FileHistoryMode::File{QStringLiteral("dir/c.txt")}});
    ASSERT_TRUE(window);
    // Row 0 is "both", row 1 the rename and row 2 "edit a", where the file is still dir/a.txt with
    // five lines.
    const auto& items = window->model().items();
    ASSERT_GE(items.size(), 3u);

    // The lower row is from before the rename: the file is compared under both its names.
    std::vector<std::string> expected;
    bool body = false;
    for (const std::string& line : repo.lines({"diff", "-M", "-U3", items[2]->sha().hexString().toStdString(),
                                               items[0]->sha().hexString().toStdString(), "--", "dir/c.txt",
                                               "dir/a.txt"})) {
        if (line.rfind("@@", 0) == 0)
            body = true;
        else if (body)
            expected.push_back(line.substr(1) + "\n");
    }
    // Hides the static helper of the same name inside this test and always reads this window.
    const auto shownLines = [&] {
        std::vector<std::string> shown;
        const auto& content = window->diffView()->content();
        const auto* parsed = content && content->ok() ? dynamic_cast<const ParsedDiffContent*>(content->value().get())
                                                      : nullptr;
        if (parsed && parsed->diff())
            for (const QString& line : parsed->diff()->lines)
                shown.push_back(line.toStdString());
        return shown;
    };
    // Checks git's side by hand first. From 1 to 5 to the newest version, "2" gives way to "TWO"
    // and "6" is appended. Had git not paired the two names, the list would hold both versions in
    // full.
    ASSERT_EQ(expected, (std::vector<std::string>{"1\n", "2\n", "TWO\n", "3\n", "4\n", "5\n", "6\n"}));
    QWidget* viewport = window->list()->viewport();
    const auto rowCentre = [&](int row) { return window->list()->visualRect(window->model().index(row, 0)).center(); };
    QTest::mouseClick(viewport, Qt::LeftButton, {}, rowCentre(0));
    // The key itself is pressed in addition to the modifier on the click, for code that asks the
    // application for its modifier state and not the event.
    QTest::keyPress(viewport, Qt::Key_Control);
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::ControlModifier, rowCentre(2));
    // Released as the user releases it: the application's modifier state stays Ctrl until then.
    QTest::keyRelease(viewport, Qt::Key_Control);
    ASSERT_EQ(window->selectedRevisions().size(), 2u);
    EXPECT_TRUE(waitFor([&] { return shownLines() == expected; }));
    EXPECT_EQ(shownLines(), expected);
    // The older of the two compared rows is the second active revision, the newer one the first.
    EXPECT_EQ(window->timeline()->activeRevisionSha2, items[2]->sha());
    EXPECT_EQ(window->timeline()->activeRevisionSha, items[0]->sha());

    // No diff can be made of three revisions, so the text view gives way to a message with the
    // count. The timeline drops its second mark and keeps the newest row as the active one.
    select(window, {0, 1, 2});
    auto* fallback = qobject_cast<FallbackView*>(window->diffView()->subView());
    ASSERT_TRUE(fallback);
    EXPECT_EQ(fallback->titleLabel()->text(), "Select two commits to see difference between them");
    EXPECT_EQ(fallback->subtitleLabel()->text(), "3 commits selected");
    EXPECT_EQ(window->timeline()->activeRevisionSha, items[0]->sha());
    EXPECT_FALSE(window->timeline()->activeRevisionSha2);
}

TEST_F(HistoryTest, ContextMenuFollowsTheRowsItActsOn)
{
    HistoryFixture fixture;
    RepositoryController* controller = openTab(fixture.repo);
    ASSERT_TRUE(controller);
    HistoryWindow* file = openHistory(controller, {FileHistoryMode::File{QStringLiteral("dir/c.txt")}});
    HistoryWindow* folder = openHistory(controller, {FileHistoryMode::Directory{QStringLiteral("dir")}});
    ASSERT_TRUE(file && folder);
    // Returns a plain pointer into the model's items, valid as long as the model keeps them.
    const auto row = [](HistoryWindow* window, int index) { return window->model().items()[size_t(index)].get(); };
    const QStringList fileItems{"Open", "Open With", "External Diff", "Show in File Manager", "-",
                                "Reset File to State at Commit…", "-", "Save as…"};
    const QStringList revisionItems{"Copy Commit SHA", "Copy Commit Info"};
    const QStringList reveal{"Open in Separate Window", "Reveal in Krel", "-"};

    struct Case {
        const char* what;
        HistoryWindow* window;
        std::vector<int> selected;
        // A function and not a pointer, so the row is looked up when its case runs and not when
        // the table is built.
        std::function<HistoryItem*()> clicked;
        QStringList expected;
    };
    // The rule behind the table: a click on a selected row acts on the whole selection, a click on
    // any other row on that row alone. Two rows leave only the comparison, three leave an empty
    // menu.
    const std::vector<Case> cases{
        {"one revision row", file, {0}, [&] { return row(file, 0); },
         reveal + fileItems + QStringList{"-"} + revisionItems},
        {"two selected rows", file, {0, 1}, [&] { return row(file, 1); }, {"External Diff"}},
        {"an unselected row beside two selected", file, {0, 1}, [&] { return row(file, 2); },
         reveal + fileItems + QStringList{"-"} + revisionItems},
        {"three selected rows", file, {0, 1, 2}, [&] { return row(file, 0); }, {}},
        {"a folder's revision header", folder, {}, [&] { return row(folder, 0); }, reveal + revisionItems},
        {"a folder's file row", folder, {}, [&] { return row(folder, 0)->subItems[0].get(); },
         QStringList(fileItems).replaceInStrings("Reset File to State at Commit…",
                                                 "Reset File to State at Commit… (disabled)")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // An empty list leaves the selection alone, so the folder cases run with the file row that
        // was selected on loading.
        if (!c.selected.empty())
            select(c.window, c.selected);
        // Builds the menu without showing it, so its titles can be read with no popup open. The
        // unique_ptr deletes it at the end of each case.
        const std::unique_ptr<QMenu> menu = HistoryMenu::make(*c.window, c.window->rowsForMenu(c.clicked()));
        EXPECT_EQ(titles(*menu), c.expected);
    }
}

// The oldest row adds the file: compared with its parent it has one version, as in the other lists.
TEST_F(HistoryTest, ExternalDiffOfTheRowThatAddsTheFileIsDisabled)
{
    HistoryFixture fixture;
    RepositoryController* controller = openTab(fixture.repo);
    ASSERT_TRUE(controller);
    HistoryWindow* window = openHistory(controller, {FileHistoryMode::File{QStringLiteral("dir/c.txt")}});
    ASSERT_TRUE(window);
    const auto items = window->model().items();
    ASSERT_EQ(items.size(), 4u);
    // The last row must be the root commit, the one without parents. The cut to 40 characters
    // drops the line break after the id.
    ASSERT_EQ(items.back()->sha().hexString().toStdString(), fixture.repo.git({"rev-list", "--max-parents=0", "HEAD"}).substr(0, 40));
    QAbstractItemView* list = window->list();
    const auto rightClickRow = [list](int row) {
        const QPoint point = list->visualRect(list->model()->index(row, 0)).center();
        QContextMenuEvent event(QContextMenuEvent::Mouse, point, list->viewport()->mapToGlobal(point));
        QApplication::sendEvent(list->viewport(), &event);
    };
    // Row 3 has no older version to compare with, while row 1, the rename, has one on each side.
    // The second check shows that the item is not simply disabled everywhere.
    EXPECT_EQ(popupItemEnabled([&] { rightClickRow(3); }, QStringLiteral("External Diff")), false);
    EXPECT_EQ(popupItemEnabled([&] { rightClickRow(1); }, QStringLiteral("External Diff")), true);
}

TEST_F(HistoryTest, SharedCustomCommandsAskBeforeTheyRun)
{
    giveWindowCommands();
    HistoryFixture fixture;
    RepositoryController* controller = openTab(fixture.repo);
    ASSERT_TRUE(controller);
    auto command = std::make_shared<CustomCommand>();
    // The slash puts the command into a submenu: "Tools" is the menu's entry and "Mark" the item
    // inside it.
    command->name = QStringLiteral("Tools/Mark");
    command->target = CustomCommand::Target::revision;
    // Leaves a file behind when it runs, so the file's absence proves that it has not run.
    command->action = CustomCommandAction::sh(QStringLiteral("echo x >> ran.txt"), false);
    command->shared = true;
    CustomCommandManager::saveRepositoryCommands({command}, *controller->document()->gitModule());
    // Saving alone does not update the data the tab already holds. Marking the custom commands as
    // outdated and refreshing makes the document read them again, and the wait below keeps the
    // menu from being built too early.
    controller->document()->invalidatedSubdomains = Subdomain(Subdomain::customCommands);
    controller->document()->refresh(RefreshSelection::keep(), true);
    ASSERT_TRUE(waitFor([&] { return controller->document()->repositoryData()->customCommands.size() == 1; }));

    HistoryWindow* window = openHistory(controller, {FileHistoryMode::File{QStringLiteral("dir/c.txt")}});
    ASSERT_TRUE(window);
    const std::unique_ptr<QMenu> menu = HistoryMenu::make(*window, window->selectedRevisions());
    QStringList shownTitles = titles(*menu);
    // The revision part starts with the command's submenu and a separator.
    const qsizetype tools = shownTitles.indexOf("Tools");
    ASSERT_GE(tools, 0);
    EXPECT_EQ(shownTitles.mid(tools, 2), (QStringList{"Tools", "-"}));
    // The title's index can be used on the actions because titles gives exactly one entry for each
    // action.
    QMenu* submenu = menu->actions()[tools]->menu();
    ASSERT_TRUE(submenu && submenu->actions().size() == 1);
    EXPECT_EQ(submenu->actions()[0]->text(), "Mark");
    submenu->actions()[0]->trigger();
    // The question is looked for below the repository tab and not below the history window.
    ASSERT_TRUE(waitFor([&] {
        for (auto* sheet : tabOf(controller)->findChildren<RunSharedCustomCommandConfirmationController*>())
            if (sheet->isVisible())
                return true;
        return false;
    }));
    // Checked while the question is still open, the moment at which a command started too early
    // would have left its file.
    EXPECT_FALSE(QFile::exists(QString::fromStdString(fixture.repo.file("ran.txt"))));
    // Answers the question with a refusal, so no sheet is left open when the test ends.
    for (auto* sheet : tabOf(controller)->findChildren<RunSharedCustomCommandConfirmationController*>())
        if (sheet->isVisible())
            sheet->cancel();
}

// The history menu titles its custom commands as every other menu does.
TEST_F(HistoryTest, CustomCommandTitlesAreExpandedAndMarkADialog)
{
    HistoryFixture fixture;
    RepositoryController* controller = openTab(fixture.repo);
    ASSERT_TRUE(controller);
    CustomCommands commands;
    for (const char* name : {"Mark ${sha}", "Ask"}) {
        auto command = std::make_shared<CustomCommand>();
        command->name = QString::fromUtf8(name);
        command->target = CustomCommand::Target::revision;
        command->action = CustomCommandAction::sh(QStringLiteral("true"), false);
        // Only "Ask" gets a user interface of its own, so only its title may end in an ellipsis.
        if (command->name == "Ask")
            command->ui = std::make_shared<CustomCommandUI>();
        commands.push_back(command);
    }
    CustomCommandManager::saveRepositoryCommands(commands, *controller->document()->gitModule());
    controller->document()->invalidatedSubdomains = Subdomain(Subdomain::customCommands);
    controller->document()->refresh(RefreshSelection::keep(), true);
    ASSERT_TRUE(waitFor([&] { return controller->document()->repositoryData()->customCommands.size() == 2; }));

    HistoryWindow* window = openHistory(controller, {FileHistoryMode::File{QStringLiteral("dir/c.txt")}});
    ASSERT_TRUE(window);
    const std::unique_ptr<QMenu> menu = HistoryMenu::make(*window, window->selectedRevisions());
    const QString sha = window->selectedRevisions().front()->sha().hexString();
    const QStringList shown = titles(*menu);
    const qsizetype first = shown.indexOf("Ask…");
    ASSERT_GE(first, 0) << shown.join(u',').toStdString();
    // The placeholder is replaced by the full id of the selected revision. The commands were saved
    // as "Mark", "Ask" but are expected with "Ask" first, so the menu's order is checked too.
    EXPECT_EQ(shown.mid(first, 3), (QStringList{"Ask…", "Mark " + sha, "-"}));
}

TEST_F(HistoryTest, EscapeAndCtrlWCloseTheWindow)
{
    HistoryFixture fixture;
    RepositoryController* controller = openTab(fixture.repo);
    ASSERT_TRUE(controller);
    for (const QKeySequence& key : {QKeySequence(Qt::Key_Escape), QKeySequence(Qt::CTRL | Qt::Key_W)}) {
        SCOPED_TRACE(key.toString().toStdString());
        FileHistory::execute(CommandSupport::hostOf(controller), {FileHistoryMode::Directory{QStringLiteral("dir")}});
        // Closing deletes the window. The QPointer turns null then, where a plain pointer would
        // dangle in the wait below.
        QPointer<HistoryWindow> window = lastWindow<HistoryWindow>();
        ASSERT_TRUE(window);
        window->activateWindow();
        // Keys go to the application's focus widget, which belongs to this window only once the
        // window is active. Sent earlier, the shortcut could reach the tab's window.
        ASSERT_TRUE(waitFor([&] { return QApplication::activeWindow() == window; }));
        QTest::keySequence(QApplication::focusWidget(), key);
        EXPECT_TRUE(waitFor([&] { return window.isNull(); }));
        // The tab the window was opened from stays.
        EXPECT_TRUE(controller->window());
    }
}

// git's line history can search for seconds on a long history: the window shows that it works
// while git runs, and its Cancel or its closing stops git. The git here prints its answer and then
// holds on until the test lets it go.
TEST_F(HistoryTest, LineHistoryShowsItsProgressWhileGitRunsAndCancelOrClosingStopsGit)
{
    HistoryFixture fixture;
    RepositoryController* controller = openTab(fixture.repo);
    ASSERT_TRUE(controller);
    // Prints git's answer, then holds on until stopped.
    TempDir dir;
    const std::string answered = dir.file("answered");
    // Only calls with -L among their arguments enter the loop. The marker file is created after
    // git has returned, so its existence means that the whole answer is written while the process
    // still runs. The loop has no end of its own and must be stopped from outside.
    const ChosenGit git("case \" $* \" in *\" -L \"*)\n"
                        "  /usr/bin/git \"$@\"; touch '" + answered + "'\n"
                        "  while :; do sleep 0.05; done;;\n"
                        "esac\n");
    const std::string& prefix = git.prefix();

    // Both ways to stop must end git, but they leave different things behind: Cancel keeps the
    // window, closing deletes it.
    const struct {
        const char* stop;
        std::function<void(HistoryWindow&)> act;
    } ways[] = {
        {"Cancel", [](HistoryWindow& window) { QTest::mouseClick(window.cancelLoadButton(), Qt::LeftButton); }},
        {"closing",
         [](HistoryWindow& window) {
             window.activateWindow();
             // ASSERT may be used here as the lambda returns nothing. On failure it leaves only
             // the lambda, and the checks after the call still run.
             ASSERT_TRUE(waitFor([&] { return QApplication::activeWindow() == &window; }));
             QTest::keySequence(QApplication::focusWidget(), QKeySequence(Qt::CTRL | Qt::Key_W));
         }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.stop);
        // Removes the first round's marker, so the second round waits for its own git.
        std::filesystem::remove(answered);
        HunkHistory::execute(CommandSupport::hostOf(controller), QStringLiteral("dir/c.txt"), 1, 2);
        QPointer<HistoryWindow> window = lastWindow<HistoryWindow>();
        ASSERT_TRUE(window);
        ASSERT_TRUE(waitFor([&] { return std::filesystem::exists(answered); }));
        EXPECT_TRUE(window->loadingIndicator()->isVisible());
        EXPECT_TRUE(window->loadingIndicator()->isAnimating());
        EXPECT_TRUE(window->cancelLoadButton()->isVisible());
        // The answer is complete but git has not exited, and the history does not count as loaded
        // before that.
        EXPECT_FALSE(window->isLoaded());
        // Makes sure that a process is there to be stopped; otherwise the wait for none would pass
        // without proving anything.
        ASSERT_GE(processesNaming(prefix), 1);

        way.act(*window);
        EXPECT_TRUE(waitFor([&] { return processesNaming(prefix) == 0; }));
        // After closing, the pointer may be null already and there is nothing left to look at.
        // After Cancel the window must have returned to rest, without a message in place of the
        // history.
        if (window) {
            EXPECT_FALSE(window->loadingIndicator()->isVisible());
            EXPECT_FALSE(window->cancelLoadButton()->isVisible());
            EXPECT_TRUE(window->fallbackView()->isHidden());
        }
    }
}

TEST_F(HistoryTest, ClosingWhileTheHistoryLoadsAppliesNothing)
{
    HistoryFixture fixture;
    RepositoryController* controller = openTab(fixture.repo);
    ASSERT_TRUE(controller);
    FileHistory::execute(CommandSupport::hostOf(controller), {FileHistoryMode::Directory{QStringLiteral("dir")}});
    QPointer<HistoryWindow> window = lastWindow<HistoryWindow>();
    ASSERT_TRUE(window);
    // The queued load starts its job; the window closes while it runs.
    QCoreApplication::processEvents();
    // A share of its own keeps the queue alive beyond the window, so the running job can still be
    // waited for.
    const std::shared_ptr<JobQueue> queue = window->jobQueue();
    window->close();
    ASSERT_TRUE(waitFor([&] { return window.isNull(); }));
    // Also handles what the finished job posted. With the window gone, a result applied to it
    // would touch a deleted object at this point.
    EXPECT_TRUE(waitForQueue(queue));
}


// Each row of a file's history is the commit git's --follow lists, under the name the file had
// then, and shows that commit's change of the file as git prints it.
TEST_F(HistoryTest, RenamedDeletedAndMergedFilesListAndShowWhatGitDoes)
{
    RenamesFixture fixture;
    TestRepo& repo = fixture.repo;
    RepositoryController* controller = openTab(repo);
    ASSERT_TRUE(controller);
    // The first path has two renames and a merge in its past, the second a deletion and a new
    // start.
    for (const std::string& path : {fixture.path, std::string("g.txt")}) {
        SCOPED_TRACE(path);
        HistoryWindow* window = openHistory(controller, {FileHistoryMode::File{QString::fromStdString(path)}});
        ASSERT_TRUE(window);
        window->show();
        EXPECT_EQ(shownNameStatus(*window), gitNameStatus(repo, {"--follow", "--", path}));
        const auto& items = window->model().items();
        for (int row = 0; row < int(items.size()); ++row) {
            const HistoryItem& item = *items[size_t(row)];
            // For a rename both names are passed. Given only the new one, git would not see the
            // old file and would print the whole content as added.
            std::vector<std::string> paths{item.changedFile->path().toStdString()};
            if (item.changedFile->oldPath())
                paths.push_back(item.changedFile->oldPath()->toStdString());
            std::vector<std::string> args{"-c", "core.quotepath=false", "show", "-M", "--format=",
                                          item.sha().hexString().toStdString(), "--"};
            args.insert(args.end(), paths.begin(), paths.end());
            const std::vector<std::string> expected = gitDiffLines(repo, args);
            clickRow(window, row);
            // The pure rename has no hunk, so its expected list is empty, just like that of a view
            // with nothing loaded. Asking for content() as well tells the two apart.
            EXPECT_TRUE(waitFor([&] { return window->diffView()->content() && shownLines(*window) == expected; }))
                << "row " << row << " " << item.revision.revision()->header().message.toStdString();
        }
    }

    HunkHistory::execute(CommandSupport::hostOf(controller), QString::fromStdString(fixture.path), 4, 6);
    HistoryWindow* hunk = lastWindow<HistoryWindow>();
    ASSERT_TRUE(hunk && waitFor([hunk] { return hunk->isLoaded(); }));
    hunk->show();
    std::vector<std::string> shown;
    for (const HistoryItemPtr& item : hunk->model().items())
        shown.push_back(item->sha().hexString().toStdString());
    const std::string range = "4,6:" + fixture.path;
    EXPECT_EQ(shown, shasOf(repo, {"log", "-L", range, "--format=%H", "--no-patch"}));
    // Each commit's hunk as git prints it in the same walk.
    std::map<std::string, std::vector<std::string>> gitHunks;
    std::string commit;
    bool body = false;
    // Unlike gitDiffLines this reads many commits at once. Each "commit <id>" line turns the body
    // off again, so the next diff's header lines are not taken for content. File lines carry a
    // marker in front and cannot be mistaken for such a line.
    for (const std::string& line : repo.lines({"-c", "core.quotepath=false", "log", "--format=commit %H", "-L", range})) {
        if (line.rfind("commit ", 0) == 0) {
            commit = line.substr(7);
            body = false;
        } else if (line.rfind("@@", 0) == 0) {
            body = true;
        } else if (body && !line.empty() && line[0] != '\\') {
            gitHunks[commit].push_back(line.substr(1) + "\n");
        }
    }
    for (int row = 0; row < int(shown.size()); ++row) {
        // The lookup adds an empty entry for a commit git printed no hunk for, which the assertion
        // below then catches.
        const std::vector<std::string>& expected = gitHunks[shown[size_t(row)]];
        ASSERT_FALSE(expected.empty());
        clickRow(hunk, row);
        EXPECT_TRUE(waitFor([&] { return shownLines(*hunk) == expected; })) << "row " << row;
    }
}

// What the menu's items do, asked of git and the clipboard afterwards.
TEST_F(HistoryTest, ContextMenuItemsDoWhatTheySayOnTheRowClicked)
{
    RenamesFixture fixture;
    TestRepo& repo = fixture.repo;
    RepositoryController* controller = openTab(repo);
    ASSERT_TRUE(controller);
    HistoryWindow* deleted = openHistory(controller, {FileHistoryMode::File{QStringLiteral("g.txt")}});
    ASSERT_TRUE(deleted);
    deleted->show();
    // The middle row deletes the file: no version of it to open.
    ASSERT_EQ(deleted->model().items()[1]->changedFile->changeType(), ChangedFile::ChangeType::deleted);
    // Asked of the row clicked: the deletion has no version to open, while the row above it, which
    // adds the file again, has one.
    EXPECT_EQ(popupItemEnabled([&] { rightClickRow(deleted, 1); }, QStringLiteral("Open")), false);
    EXPECT_EQ(popupItemEnabled([&] { rightClickRow(deleted, 1); }, QStringLiteral("Open With")), false);
    EXPECT_EQ(popupItemEnabled([&] { rightClickRow(deleted, 0); }, QStringLiteral("Open")), true);

    HistoryWindow* window = openHistory(controller, {FileHistoryMode::File{QString::fromStdString(fixture.path)}});
    ASSERT_TRUE(window);
    window->show();
    const std::string side = window->model().items()[1]->sha().hexString().toStdString();
    ASSERT_EQ(side, repo.revParse("side"));

    ASSERT_TRUE(chooseFromPopup([&] { rightClickRow(window, 1); }, QStringLiteral("Copy Commit SHA")));
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), side);

    // The confirmation is asked on the history window, where the user chose the item. The item
    // starts its command as every context-menu item does, seen on the way.
    std::vector<MenuInvocation> started;
    // Records each command on its way and returns true to let it go on, so the confirmation below
    // still appears. The lambda holds a reference to the local list.
    MenuCommands::observer = [&](const MenuInvocation& invocation) {
        started.push_back(invocation);
        return true;
    };
    const bool chosen =
        chooseFromPopup([&] { rightClickRow(window, 1); }, QStringLiteral("Reset File to State at Commit…"));
    // Cleared before the assertion: a failed ASSERT leaves the test at once, and the observer
    // would then refer to a list that no longer exists.
    MenuCommands::observer = nullptr;
    ASSERT_TRUE(chosen);
    EXPECT_EQ(started, (std::vector<MenuInvocation>{{"ResetFileToStateAtRevision", "execute",
                                                     {QString::fromStdString(fixture.path), QString::fromStdString(side)}}}));
    QMessageBox* alert = nullptr;
    // Searched among the children of the history window, so a question asked on the tab would not
    // be found. The assignment inside the condition keeps the box for the steps below.
    ASSERT_TRUE(waitFor([&] { return (alert = window->findChild<QMessageBox*>(QStringLiteral("resetFilesAlert"))); }));
    QAbstractButton* reset = nullptr;
    // The button is found by its text, so the test presses what the user reads, whatever order the
    // platform gives the buttons.
    for (QAbstractButton* button : alert->buttons())
        if (button->text() == "Reset File")
            reset = button;
    ASSERT_TRUE(reset);
    QTest::mouseClick(reset, Qt::LeftButton);
    // The work tree must hold the side edit's version, and the index must differ from HEAD in this
    // one path only. Both are awaited, because the reset goes on after the click.
    EXPECT_TRUE(waitFor([&] { return fileBytes(repo.file(fixture.path)) == repo.git({"show", side + ":" + fixture.path}); }));
    EXPECT_TRUE(waitFor([&] { return repo.git({"-c", "core.quotepath=false", "diff", "--cached", "--name-only"}) == fixture.path + "\n"; }));
}

} // namespace
} // namespace krel::test
