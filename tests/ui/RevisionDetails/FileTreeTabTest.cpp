/*
 * Checks what the file tree tab lists, shows, copies, saves and drags against git's own answer for
 * the same commit. Most cases take one path: openFileTree opens the shared repository and sets
 * `tab`, showCommit picks a commit, and waitIdle has to succeed before rows or content are read,
 * because both load in the background. Git's side comes from lsTreeNamesInTabOrder for the rows
 * and from `git show` or `git cat-file` for the content. One plain test starts this same program
 * again in a changed environment, where the editor test that otherwise skips itself can run.
 */
#include "ui/RevisionDetails/RevisionTabsFixture.h"
#include "ui/BrokenEditor.h"
#include "ui/PanelStub.h"
#include "ui/PopupMenus.h"
#include "ui/ChosenGit.h"

#include "RevisionDetails/Changes/RevisionChangesTabController.h"
#include "RevisionDetails/FileTree/RevisionFileTreeTabController.h"
#include "RevisionDetails/RevisionSummaryTabController.h"
#include "ui/RevisionDetails/DetailsShown.h"
#include "RevisionList/RevisionTableView.h"
#include "RevisionList/RevisionsHeaderController.h"
#include "Widgets/Labels/RoundedBackgroundLabel.h"
#include "CommitView/FileLists/ChangedFileOutlineView.h"
#include "CommitView/FileLists/FileListViewItem.h"
#include "Sheets/ErrorWindowController.h"
#include "platform/DesktopApplications.h"
#include "Diff/Content/FileContentView.h"
#include "Diff/Content/TextContentView.h"
#include "Diff/Text/Code/CodeTextView.h"
#include "History/HistoryWindow.h"
#include "Widgets/DragAndDrop/DraggedFileCopies.h"
#include "Widgets/Views/InputEventHandlerTreeView.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QProcess>
#include <QStandardPaths>
#include <QMenu>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMimeData>
#include <QTest>
#include <QToolButton>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace krel::test {
namespace {

// One entry of `git ls-tree`: kind (tree, blob, commit) and name.
struct LsTreeEntry {
    std::string kind;
    std::string name;
};

// Text without its final line breaks: the content view keeps no empty last line.
std::string withoutFinalNewlines(std::string text)
{
    // Strips every trailing '\n', so "a\n\n" becomes "a" and "\n" becomes empty. The empty check
    // must come first, since back() on an empty string is undefined. Comparisons strip both sides,
    // so they do not notice a different number of final line breaks.
    while (!text.empty() && text.back() == '\n')
        text.pop_back();
    return text;
}

// Lists one level, not the whole tree, and sorts it the way the tab is expected to. A commit gives
// the top level; "<commit>:adir" gives the folder's own entries, named relative to it, as in
// "inner.txt".
std::vector<std::string> lsTreeNamesInTabOrder(TestRepo& repo, const std::string& treeish)
{
    std::vector<LsTreeEntry> entries;
    for (const std::string& line : repo.lines({"ls-tree", treeish})) {
        // A line reads "100644 blob <id>", a tab, then the name. The words before the tab are
        // split at spaces, but the name is cut out as a whole, so "my file.txt" stays in one
        // piece.
        std::istringstream fields(line.substr(0, line.find('\t')));
        std::string mode, kind;
        fields >> mode >> kind;
        entries.push_back({kind, line.substr(line.find('\t') + 1)});
    }
    // Whatever is neither tree nor blob gets 2, which here means the "commit" entry of a
    // submodule.
    auto rank = [](const std::string& kind) { return kind == "tree" ? 0 : kind == "blob" ? 1 : 2; };
    // Names that differ only in case compare as equal, and the stable sort then keeps them in the
    // order git printed them.
    std::stable_sort(entries.begin(), entries.end(), [&](const LsTreeEntry& a, const LsTreeEntry& b) {
        if (rank(a.kind) != rank(b.kind))
            return rank(a.kind) < rank(b.kind);
        return QString::fromStdString(a.name).compare(QString::fromStdString(b.name), Qt::CaseInsensitive) < 0;
    });
    std::vector<std::string> names;
    for (const auto& entry : entries)
        names.push_back(entry.name);
    return names;
}

// Fixture for the tab's tests. Its helpers read through `tab` without checking it, so a test has
// to set that pointer first, through openFileTree or by hand when it opens another repository.
class FileTreeTabTest : public RevisionTabsTest {
protected:
    // A failed ASSERT returns only from this method, leaving `tab` null. Callers therefore wrap
    // the call in ASSERT_NO_FATAL_FAILURE as well, or the test would go on with the null pointer.
    void openFileTree()
    {
        ASSERT_NO_FATAL_FAILURE(openRepository());
        tab = details->fileTreeTabController();
        details->activateFileTreeTab();
    }

    bool waitIdle() { return waitFor([&] { return tab->isIdle(); }); }

    // Reads the rows the model holds at this moment and waits for nothing, so a folder whose rows
    // have not arrived yet yields too few names. An invalid parent means the top level.
    std::vector<std::string> namesAt(const QModelIndex& parent) const
    {
        std::vector<std::string> names;
        for (int row = 0; row < tab->model()->rowCount(parent); ++row)
            names.push_back(tab->model()->index(row, 0, parent).data().toString().toStdString());
        return names;
    }

    // Looks at the direct children of `parent` only and matches case exactly. A missing name gives
    // an invalid index, which callers can test with isValid(). A QModelIndex does not survive a
    // model reset, so look the row up again after another commit is shown.
    QModelIndex rowNamed(const std::string& name, const QModelIndex& parent = {}) const
    {
        for (int row = 0; row < tab->model()->rowCount(parent); ++row) {
            const QModelIndex index = tab->model()->index(row, 0, parent);
            if (index.data().toString().toStdString() == name)
                return index;
        }
        return {};
    }

    // Chooses `title` on the context menu a right click on `row` shows.
    static bool chooseOnRowMenu(QAbstractItemView* list, const QModelIndex& row, const QString& title)
    {
        // visualRect answers in viewport coordinates, which is why the event goes to the viewport
        // and not to the list itself. The row must be laid out and not hidden in a collapsed
        // folder, or the rectangle is empty and the click misses it.
        const QPoint position = list->visualRect(row).center();
        return chooseFromPopup(
            [&] {
                QContextMenuEvent event(QContextMenuEvent::Mouse, position, list->viewport()->mapToGlobal(position));
                QApplication::sendEvent(list->viewport(), &event);
            },
            title);
    }

    // The full path within the repository, such as "adir/inner.txt", not just the row's name;
    // empty when nothing is selected.
    QString selectedPath() const
    {
        const RevisionFileTreeItem* item = tab->selectedItem();
        return item ? item->fileTreeItem.filePath : QString();
    }

    // Empty when the content view shows something other than text, and also for an empty file. An
    // empty result alone does not tell these apart.
    QString shownText() const
    {
        auto* text = qobject_cast<TextContentView*>(tab->fileContentView()->subView());
        return text ? text->codeTextView()->text() : QString();
    }

    // Borrowed from the details pane, so the fixture does not delete it.
    RevisionFileTreeTabController* tab = nullptr;
};

TEST_F(FileTreeTabTest, LevelsAndContentAgreeWithGit)
{
    auto& f = revisionTabsRepo();
    ASSERT_NO_FATAL_FAILURE(openFileTree());
    ASSERT_TRUE(showCommit(f.changes));
    ASSERT_TRUE(waitIdle());
    // Folders, then files, then the submodule, each ignoring case.
    EXPECT_EQ(namesAt({}), lsTreeNamesInTabOrder(f.repo, f.changes));
    // Makes sure the repository really has a submodule and that it comes last, so the comparison
    // above also covers the third rank.
    EXPECT_EQ(namesAt({}).back(), "mod");
    const QModelIndex folder = rowNamed("adir");
    ASSERT_TRUE(folder.isValid());
    tab->outlineView()->expand(folder);
    // The view asks for the folder's rows once it lays out: the tab may be idle before that.
    const auto inner = lsTreeNamesInTabOrder(f.repo, f.changes + ":adir");
    EXPECT_TRUE(waitFor([&] { return namesAt(folder) == inner; }));
    ASSERT_TRUE(waitIdle());

    for (const std::string path : {"a.txt", "adir/inner.txt"}) {
        SCOPED_TRACE(path);
        // For "adir/inner.txt" the slash is at 4, so substr(5) gives "inner.txt", looked up under
        // `folder`. "a.txt" has no slash and is looked up at the top level. This handles one
        // folder level, and only paths inside adir.
        const auto slash = path.find('/');
        const QModelIndex index = slash == std::string::npos ? rowNamed(path) : rowNamed(path.substr(slash + 1), folder);
        tab->outlineView()->setCurrentIndex(index);
        ASSERT_TRUE(waitIdle());
        EXPECT_EQ(withoutFinalNewlines(shownText().toStdString()),
                  withoutFinalNewlines(f.repo.git({"show", f.changes + ":" + path})));
    }
    // A submodule shows the commit it records.
    tab->outlineView()->setCurrentIndex(rowNamed("mod"));
    ASSERT_TRUE(waitIdle());
    // For a submodule, "<commit>:mod" resolves to the commit id stored in the tree, and the
    // content view must show exactly that id.
    EXPECT_EQ(shownText().toStdString(), f.repo.revParse(f.changes + ":mod"));

    // Command-C copies the relative path, with Option the work tree's.
    tab->outlineView()->setCurrentIndex(rowNamed("a.txt"));
    QTest::keyClick(tab->outlineView(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("a.txt"));
    QTest::keyClick(tab->outlineView(), Qt::Key_C, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QString::fromStdString(f.repo.file("a.txt")));
}

// GIO reads the data folders once per process, so the tab runs in a fresh copy of this program
// whose default editor for text is one of its own.
TEST(FileTreeOpen, AnEditorThatCannotStartIsReported)
{
    TempDir dir;
    // An editor for a terminal, and a PATH that holds no terminal but git and a shell: it cannot start.
    writeFile(dir.file("system/applications/krel-test-editor.desktop"),
              "[Desktop Entry]\nType=Application\nName=Editor\nExec=/bin/true %f\nTerminal=true\n"
              "MimeType=text/plain;\n");
    // This folder becomes the child's entire PATH, so only the two programs linked here can be
    // found by name.
    const QDir bin(QString::fromStdString(dir.file("bin")));
    ASSERT_TRUE(QDir().mkpath(bin.path()));
    for (const QString& program : {QStringLiteral("git"), QStringLiteral("sh")})
        ASSERT_TRUE(QFile::link(QStandardPaths::findExecutable(program), bin.filePath(program)));
    // Folders too: a file manager for a terminal, and none on the session bus.
    writeFile(dir.file("system/applications/krel-test-files.desktop"),
              "[Desktop Entry]\nType=Application\nName=Files\nExec=/bin/true %f\nTerminal=true\n"
              "MimeType=inode/directory;\n");
    writeFile(dir.file("system/applications/mimeapps.list"),
              "[Default Applications]\ntext/plain=krel-test-editor.desktop\ninode/directory=krel-test-files.desktop\n");

    QProcess child;
    // Starts from the current environment so that settings such as the display carry over. PATH is
    // replaced, not extended, and the test's own data folder stands before /usr/share because
    // earlier entries take precedence.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(brokenEditorVariable, QStringLiteral("1"));
    environment.insert("PATH", bin.path());
    // The system's folders: the tab sets its own XDG_DATA_HOME.
    environment.insert("XDG_DATA_DIRS", QString::fromStdString(dir.file("system")) + ":/usr/share");
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    // The link is resolved to the real file, so the child is this very program whatever name or
    // folder it was started from. The filter names five tests.
    child.start(QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget(),
                {"--gtest_filter=FileTreeTabTest.OpenReportsAnEditorThatCannotStart:"
                 "FileListMenusTest.OpenReportsAnEditorThatCannotStart:"
                 "FileListMenusTest.OpenSaysAFileDeletedFromTheWorkTreeIsNotThere:"
                 "FileListMenusTest.ShowInFileManagerReportsAFileManagerThatCannotStart:"
                 "ToolbarMenusTest.OpenProjectFileReportsAnEditorThatCannotStart"});
    ASSERT_TRUE(child.waitForFinished(240000));
    const QString output = QString::fromUtf8(child.readAll());
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    // The exit code is not enough: GoogleTest also returns 0 when the filter matches nothing or
    // the tests skip themselves. Skipped tests are not counted as passed, so the number here must
    // follow the filter above.
    EXPECT_TRUE(output.contains("[  PASSED  ] 5 tests")) << output.toStdString();
}

// Opens a.txt by three routes, from the file tree, the changes list and the summary's menu, and
// expects one error window from each.
TEST_F(FileTreeTabTest, OpenReportsAnEditorThatCannotStart)
{
    if (qEnvironmentVariableIsEmpty(brokenEditorVariable))
        GTEST_SKIP() << "started by FileTreeOpen.AnEditorThatCannotStartIsReported";
    // A repository of its own: the shared one needs more programs than this PATH has.
    TestRepo repo;
    const std::string head = repo.commit("text\n", {{"a.txt", "a\n"}});
    ASSERT_NO_FATAL_FAILURE(openRepository(repo));
    ASSERT_TRUE(showCommit(head));
    tab = details->fileTreeTabController();
    QTest::mouseClick(details->tabButton(RevisionDetailsController::fileTreeTab), Qt::LeftButton);
    // Asks for a commit and the row as well as idleness, so a tab that has not begun to load does
    // not count as ready.
    ASSERT_TRUE(waitFor([&] { return tab->sha() && tab->isIdle() && rowNamed("a.txt").isValid(); }));
    // Confirms that the child's environment took effect; with another default editor, "Open" could
    // really start a program.
    const auto found = DesktopApplications::defaultFor(QString::fromStdString(repo.file("a.txt")));
    ASSERT_TRUE(found && found->desktopId == QStringLiteral("krel-test-editor.desktop"));

    const auto errors = [&] { return tabOf(controller)->findChildren<ErrorWindowController*>(); };
    // The wait for exactly one error only works if none is left from before, so each run closes
    // its window and waits until it is gone. An ASSERT in here leaves just the lambda, hence the
    // ASSERT_NO_FATAL_FAILURE around its calls.
    const auto openFromMenu = [&](QAbstractItemView* list, const QModelIndex& row) {
        ASSERT_TRUE(chooseOnRowMenu(list, row, QStringLiteral("Open")));
        ASSERT_TRUE(waitFor([&] { return errors().size() == 1; }));
        const QString shown = errors().front()->error().description();
        EXPECT_TRUE(shown.startsWith(QStringLiteral("“a.txt” could not be opened: "))) << shown.toStdString();
        EXPECT_TRUE(shown.contains(QStringLiteral("terminal"))) << shown.toStdString();
        errors().front()->close();
        ASSERT_TRUE(waitFor([&] { return errors().isEmpty(); }));
    };
    // The version of the File Tree, then the work tree's copy from the Changes tab.
    tab->outlineView()->setCurrentIndex(rowNamed("a.txt"));
    ASSERT_NO_FATAL_FAILURE(openFromMenu(tab->outlineView(), rowNamed("a.txt")));
    QTest::mouseClick(details->tabButton(RevisionDetailsController::changesTab), Qt::LeftButton);
    RevisionChangesTabController* changes = details->changesTabController();
    ChangedFileOutlineView* list = changes->fileListView()->fileListController().outlineView();
    // The selection is repeated on every poll, because the file may not be listed yet when the tab
    // has just been opened.
    ASSERT_TRUE(waitFor([&] {
        changes->selectFile(QStringLiteral("a.txt"));
        return changes->focusedItem() && changes->focusedItem()->path() == QStringLiteral("a.txt");
    }));
    ASSERT_NO_FATAL_FAILURE(openFromMenu(list, list->currentIndex()));
    // The summary's file menu, which routes the item through the menu's command seam.
    QTest::mouseClick(details->tabButton(RevisionDetailsController::commitTab), Qt::LeftButton);
    RevisionSummaryTabController* summary = details->summaryTab();
    // changedFileRow gives -1 until the file is listed, so the row is looked up again for the menu
    // only after this wait.
    ASSERT_TRUE(waitFor([&] { return changedFileRow(*summary->changedFilesView(), QStringLiteral("a.txt")) >= 0; }));
    QMenu menu;
    summary->fillFileMenu(&menu, changedFileRow(*summary->changedFilesView(), QStringLiteral("a.txt")));
    const auto shown = menu.actions();
    const auto open = std::find_if(shown.begin(), shown.end(), [](QAction* item) { return item->text() == "Open"; });
    ASSERT_NE(open, shown.end());
    (*open)->trigger();
    ASSERT_TRUE(waitFor([&] { return errors().size() == 1; }));
    EXPECT_TRUE(errors().front()->error().description().startsWith(QStringLiteral("“a.txt” could not be opened: ")));
}

// "Save as…" chosen on the file tree's menu writes the file as the shown commit has it.
TEST_F(FileTreeTabTest, SaveAsFromTheMenuWritesTheShownCommitsVersion)
{
    auto& f = revisionTabsRepo();
    ASSERT_NO_FATAL_FAILURE(openFileTree());
    ASSERT_TRUE(showCommit(f.changes));
    ASSERT_TRUE(waitIdle());
    const TempDir out;
    // Answers the save panel with this path, so it has to be in place before the menu item is
    // chosen.
    const PanelStub savePanel(CommandPanels::save, QString::fromStdString(out.file("saved.txt")));
    tab->outlineView()->setCurrentIndex(rowNamed("a.txt"));
    ASSERT_TRUE(chooseOnRowMenu(tab->outlineView(), rowNamed("a.txt"), QStringLiteral("Save as…")));
    const std::string expected = f.repo.git({"show", f.changes + ":a.txt"});
    // Polls for the full content, not for the file's existence, since the file may appear before
    // it is completely written. The bytes are compared exactly, final line breaks included.
    EXPECT_TRUE(waitFor([&] { return fileBytes(out.file("saved.txt")) == expected; }));
}

// The lines chosen in an older commit's file are followed from that commit, not from HEAD's file.
TEST_F(FileTreeTabTest, HistoryForSelectedLinesStartsAtTheShownCommit)
{
    auto& f = revisionTabsRepo();
    ASSERT_NO_FATAL_FAILURE(openFileTree());
    ASSERT_TRUE(showCommit(f.changes));
    ASSERT_TRUE(waitIdle());
    tab->outlineView()->setCurrentIndex(rowNamed("a.txt"));
    ASSERT_TRUE(waitIdle());
    auto* text = qobject_cast<TextContentView*>(tab->fileContentView()->subView());
    ASSERT_TRUE(text);
    CodeTextView* code = text->codeTextView();
    const qsizetype thirty = code->text().indexOf("thirty");
    ASSERT_GE(thirty, 0);
    // Three characters within one line are enough: the history is expected to cover the whole line
    // they stand on.
    code->setSelection(thirty, thirty + 3);
    const QPoint position = code->viewport()->rect().center();
    ASSERT_TRUE(chooseFromPopup(
        [&] {
            QContextMenuEvent event(QContextMenuEvent::Mouse, position, code->viewport()->mapToGlobal(position));
            QApplication::sendEvent(code->viewport(), &event);
        },
        QStringLiteral("History for Selected Lines")));
    auto* history = waitForNewWindow<HistoryWindow>();
    ASSERT_TRUE(history);
    const auto* hunk = std::get_if<FileHistoryMode::Hunk>(&history->mode().value);
    ASSERT_TRUE(hunk);
    EXPECT_EQ(hunk->commit, Sha::fromString(QString::fromStdString(f.changes)));
    const int line = int(code->text().left(thirty).count(u'\n')) + 1;
    EXPECT_EQ(std::pair(hunk->firstLine, hunk->lastLine), std::pair(line, line));
    history->close();
}

TEST_F(FileTreeTabTest, BlameIsOfferedForTextFilesOnly)
{
    auto& f = revisionTabsRepo();
    ASSERT_NO_FATAL_FAILURE(openFileTree());
    ASSERT_TRUE(showCommit(f.changes));
    ASSERT_TRUE(waitIdle());
    const std::pair<std::string, bool> rows[] = {{"a.txt", true}, {"pic.png", false}, {"adir", false}};
    for (const auto& [name, blameable] : rows) {
        SCOPED_TRACE(name);
        QMenu menu;
        tab->fillMenu(&menu, rowNamed(name));
        QAction* blame = nullptr;
        for (QAction* action : menu.actions())
            if (action->text() == QStringLiteral("Blame/Timeline…"))
                blame = action;
        // The item must be present for every row; for the picture and the folder it is disabled,
        // not left out.
        ASSERT_TRUE(blame);
        EXPECT_EQ(blame->isEnabled(), blameable);
    }
}

TEST_F(FileTreeTabTest, SelectionComesBackAfterARevisionChange)
{
    auto& f = revisionTabsRepo();
    ASSERT_NO_FATAL_FAILURE(openFileTree());
    ASSERT_TRUE(showCommit(f.changes));
    ASSERT_TRUE(waitIdle());
    tab->reveal(QStringLiteral("adir/inner.txt"));
    ASSERT_TRUE(waitIdle());
    ASSERT_EQ(selectedPath(), QStringLiteral("adir/inner.txt"));

    ASSERT_TRUE(showCommit(f.later));
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(selectedPath(), QStringLiteral("adir/inner.txt"));
    EXPECT_EQ(withoutFinalNewlines(shownText().toStdString()),
              withoutFinalNewlines(f.repo.git({"show", f.later + ":adir/inner.txt"})));

    // renamed.txt is not in the root commit: nothing of its path is left to select.
    tab->reveal(QStringLiteral("renamed.txt"));
    ASSERT_TRUE(waitIdle());
    ASSERT_EQ(selectedPath(), QStringLiteral("renamed.txt"));
    ASSERT_TRUE(showCommit(f.root));
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(selectedPath(), QString());
    // Nor is its content, which the root commit does not have.
    EXPECT_EQ(shownText(), QString());
}

// The pane's details may arrive again (a tab switch reloads them) while Show in File Tree still
// waits for a folder: the reloaded tree must still open to the path.
TEST_F(FileTreeTabTest, APathStillOnItsWayIsRevealedInTheReloadedTree)
{
    auto& f = revisionTabsRepo();
    ASSERT_NO_FATAL_FAILURE(openFileTree());
    ASSERT_TRUE(showCommit(f.changes));
    ASSERT_TRUE(waitIdle());
    tab->reveal(QStringLiteral("adir/inner.txt"));
    // Proves that the folder is still loading when the details arrive again. Without this the test
    // could pass without covering that case.
    ASSERT_FALSE(tab->isIdle());
    tab->show(controller->document()->gitModule(), details->fullRevisionDetails(),
              std::make_shared<RevisionDiffTarget::Revision>(idOf(f.changes)));
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(selectedPath(), QStringLiteral("adir/inner.txt"));
}

TEST_F(FileTreeTabTest, DraggedFilesAreTheStoredVersions)
{
    auto& f = revisionTabsRepo();
    ASSERT_NO_FATAL_FAILURE(openFileTree());
    ASSERT_TRUE(showCommit(f.changes));
    ASSERT_TRUE(waitIdle());
    // Qt hands the caller ownership of the returned data. Four rows go in, but the folder and the
    // submodule contribute no file, so two URLs are expected, in the order of the rows.
    std::unique_ptr<QMimeData> data(
        tab->model()->mimeData({rowNamed("a.txt"), rowNamed("pic.png"), rowNamed("adir"), rowNamed("mod")}));
    ASSERT_TRUE(data);
    // The versions are written as the drag starts; the drop comes later.
    ASSERT_TRUE(waitFor([&] { return qobject_cast<DraggedFileCopies*>(data.get())->copiesReady(); }));
    const QList<QUrl> urls = data->urls();
    ASSERT_EQ(urls.size(), 2);
    for (const auto& [url, path] : {std::pair(urls[0], "a.txt"), std::pair(urls[1], "pic.png")}) {
        QFile file(url.toLocalFile());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll().toStdString(), f.repo.git({"cat-file", "blob", f.changes + ":" + path}));
        // In Qt's permission bits 0x0070 is the group and 0x0007 everyone else, so the folder
        // holding the copy must be open to its owner alone. A value of 0x7750 would leave 0x0050
        // and fail.
        EXPECT_EQ(QFileInfo(QFileInfo(file).path()).permissions().toInt() & 0x0077, 0);
    }
    // A folder alone starts no drag.
    EXPECT_FALSE(tab->model()->mimeData({rowNamed("adir")}));
}

TEST_F(FileTreeTabTest, LinkedWorktreeReadsTheMainRepositorysObjects)
{
    auto& f = revisionTabsRepo();
    TempDir worktrees;
    const std::string path = worktrees.file("linked");
    f.repo.git({"worktree", "add", "-q", "-b", "linked-tree", path, f.changes});
    RepositoryController* linked = openTab(TestRepo::at(path));
    ASSERT_TRUE(linked);
    // `details` still belongs to the first tab, so the pane is looked up inside the newly opened
    // one.
    auto* pane = linked->commitDetailsContainer()->findChild<RevisionDetailsController*>();
    ASSERT_TRUE(pane);
    pane->activateFileTreeTab();
    tab = pane->fileTreeTabController();
    ASSERT_TRUE(waitFor([&] { return tab->sha() && tab->isIdle() && tab->model()->rowCount() > 0; }));
    EXPECT_EQ(namesAt({}), lsTreeNamesInTabOrder(f.repo, f.changes));
    // The repository is shared with other tests, so the additions are undone. The worktree goes
    // first, because git refuses to delete a branch that is checked out in one.
    f.repo.git({"worktree", "remove", "--force", path});
    f.repo.git({"branch", "-D", "linked-tree"});
}

// On a large tree git takes a while for a commit's details: meanwhile the header above the tree
// names the commit just selected, never the one before.
TEST_F(FileTreeTabTest, TheHeaderNamesTheSelectedCommitWhileItsDetailsLoad)
{
    auto& f = revisionTabsRepo();
    ASSERT_NO_FATAL_FAILURE(openFileTree());
    ASSERT_TRUE(showCommit(f.changes));
    ASSERT_TRUE(waitIdle());
    RevisionsHeaderController* header = details->headerController();
    const auto named = [&] {
        if (header->revisionShaLabel()->isVisible())
            return header->revisionShaLabel()->text().toStdString();
        return header->revisionCustomLabel()->isVisible() ? header->revisionCustomLabel()->text().toStdString()
                                                           : std::string();
    };
    const auto shortId = [](const std::string& sha) { return idOf(sha).shortHexString().toStdString(); };
    ASSERT_EQ(named(), shortId(f.changes));

    TempDir dir;
    const std::string asked = dir.file("asked"), release = dir.file("release");
    // Holds back each git call that has "show" as a separate word: it creates `asked`, then sleeps
    // until `release` exists. The spaces around $* let the word match at either end of the
    // arguments too.
    const ChosenGit git("case \" $* \" in *\" show \"*)\n"
                        "  touch '" + asked + "'; while [ ! -e '" + release + "' ]; do sleep 0.05; done;;\n"
                        "esac\n");
    controller->tableView()->setFocus();
    QTest::keyClick(controller->tableView(), Qt::Key_Up);
    // Once `asked` exists, the load has started and is stuck, so the header is read while the
    // details cannot have arrived. Events are processed first to let pending updates reach the
    // labels.
    ASSERT_TRUE(waitFor([&] { return std::filesystem::exists(asked); }));
    QApplication::processEvents();
    EXPECT_EQ(named(), shortId(f.later));

    // Creating the empty file is enough to end the script's loop and let git answer.
    std::ofstream{release};
    ASSERT_TRUE(waitForDetails(details, f.later));
    EXPECT_EQ(named(), shortId(f.later));
    EXPECT_EQ(header->revisionHeaderTextView()->text().toStdString(), "later");
}

} // namespace
} // namespace krel::test
