/*
 * Checks what the context menus of the staged and unstaged lists offer for given files and what
 * chosen items do to the index, the work tree, the clipboard or a saved patch. Most tests prepare
 * a repository, set the "list" layout and open a tab; they then either fill the fixture's own menu
 * with contextMenuFor and trigger an action without showing it, or choose an item through
 * chooseInListMenu. The layout matters because contextMenuFor looks at top-level rows only.
 * Results are read back from git or from disk, after a wait, as the actions finish later than the
 * trigger. Three tests run only in a process started with a special environment variable.
 */
#include "ui/CommitView/Staging/StagingTestSupport.h"
#include "ui/BrokenEditor.h"
#include "ui/GivenServices.h"
#include "ui/PanelStub.h"

#include "Commands/CommandPanels.h"
#include "CommitView/CommitStagingSlot.h"
#include "CommitView/Menus/FileListCommands.h"
#include "CommitView/Menus/FileListContextMenu.h"
#include "Git/CustomCommands/CustomCommandAction.h"
#include "Git/CustomCommands/CustomCommandManager.h"
#include "Git/Repository/GitModule.h"
#include "Git/Repository/RepositorySettings.h"
#include "History/Blame/BlameWindow.h"
#include "Sheets/ErrorWindowController.h"
#include "Widgets/Labels/FilepathLabel.h"
#include "platform/UserDefaults.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QScopeGuard>
#include <QTest>

namespace krel::test {
namespace {

// "—" for a separator, "(off)" after a disabled item, "▸" before a submenu; hidden items left out.
QStringList menuOutline(const QMenu& menu)
{
    QStringList outline;
    for (QAction* action : menu.actions()) {
        // Tested before the separator, so that a hidden separator leaves no "—" behind.
        if (!action->isVisible())
            continue;
        if (action->isSeparator()) {
            outline.append(QStringLiteral("—"));
            continue;
        }
        QString line = (action->menu() ? QStringLiteral("▸") : QString()) + action->text();
        if (!action->isEnabled())
            line += QStringLiteral(" (off)");
        outline.append(line);
    }
    return outline;
}

// One menu serves all contextMenuFor calls of a test, and each call refills it. Look items up
// again with menuItem after every call instead of keeping the action.
class FileListMenusTest : public StagingTest {
protected:
    void SetUp() override
    {
        StagingTest::SetUp();
        menu = std::make_unique<QMenu>();
    }
    void TearDown() override
    {
        // Reverses SetUp, so the menu is gone before the base fixture is torn down.
        menu.reset();
        StagingTest::TearDown();
    }

    // What the tab says when `item` of a changed (or deleted) a.txt's menu in the unstaged list is
    // chosen, in the child process whose applications cannot start.
    QString failureShownFor(const QString& item, bool deleted = false)
    {
        TestRepo repo;
        repo.commit("base", {{"a.txt", "a\n"}});
        if (deleted)
            QFile::remove(QString::fromStdString(repo.file("a.txt")));
        else
            repo.write("a.txt", "b\n");
        UserDefaults::standard().set(PreferenceKey::fileListLayout, std::optional<QString>("list"));
        RepositoryController* controller = openTab(repo);
        CommitController* view = commitViewOf(controller);
        // A function that returns a value can't use ASSERT. The two marker texts returned here and
        // below match no expected message, so the caller's check fails and prints which step was
        // not reached.
        if (!view || !waitFor([&] { return listFile(view, false, "a.txt").has_value(); }))
            return QStringLiteral("no list");
        // Searches anew on each call, because the error window is created some time after the item
        // was chosen.
        const auto errors = [&] { return tabOf(controller)->findChildren<ErrorWindowController*>(); };
        chooseInListMenu(view, true, "a.txt", item);
        if (!waitFor([&] { return errors().size() == 1; }))
            return QStringLiteral("nothing shown");
        return errors().front()->error().description();
    }

    // Selects the given paths in one list and returns the outline of the menu built for them,
    // which stays in `menu` for triggering. A path that has no row is passed over silently, so
    // wait for the file to be listed before calling this.
    QStringList contextMenuFor(CommitController* view, bool unstaged, const QStringList& paths)
    {
        FileListView* list = unstaged ? view->stageFileViewController()->unstagedFileListView()
                                      : view->stageFileViewController()->stagedFileListView();
        FileListViewController& controller = list->fileListController();
        // The loop below only adds rows to the selection, so those of an earlier call would
        // otherwise still count.
        controller.outlineView()->clearSelection();
        // The list layout: every file is a top-level row.
        auto& model = controller.dataSource();
        for (int row = 0; row < model.rowCount(); ++row) {
            const QModelIndex index = model.index(row, 0);
            if (paths.contains(model.item(index)->path()))
                controller.outlineView()->selectionModel()->select(
                    index, QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
        // With no clicked row left over, the menu is decided by the selection just made.
        controller.setClickedRow({});
        // The state of the Amend box is passed in as it is now; a later click on it needs a new
        // call to show in the menu.
        FileListContextMenu::update(menu.get(), unstaged, view->repositoryController(), *view->stageFileViewController(),
                                    view->stagingSlot(), view->amendCheckBox()->isChecked());
        return menuOutline(*menu);
    }

    std::unique_ptr<QMenu> menu;
};

TEST_F(FileListMenusTest, ContextMenuFollowsTheClickedRows)
{
    TestRepo repo;
    // Files that are modified, deleted or new, an image and the ignore file itself each lead to a
    // different set of enabled items.
    repo.commit("base", {{"mod.txt", "a\n"}, {"gone.txt", "g\n"}, {".gitignore", "x\n"}, {"pic.PNG", "p\n"}});
    repo.write("mod.txt", "b\n");
    repo.remove("gone.txt");
    repo.write(".gitignore", "y\n");
    repo.write("pic.PNG", "q\n");
    repo.write("new.txt", "n\n");
    repo.write("staged.txt", "s\n");
    repo.git({"add", "staged.txt"});
    UserDefaults::standard().set(PreferenceKey::fileListLayout, std::optional<QString>("list"));
    CommitController* view = commitViewOf(openTab(repo));
    ASSERT_TRUE(view);

    const QStringList modified = contextMenuFor(view, true, {"mod.txt"});
    // The exact comparison starts here and leaves out whatever stands above External Diff.
    const auto from = modified.indexOf(QStringLiteral("External Diff"));
    ASSERT_GE(from, 0) << modified.join(" | ").toStdString();
    // Pins the order and the separators as well as the items, so any item added below External
    // Diff has to be added here too.
    EXPECT_EQ(modified.mid(from),
              (QStringList{"External Diff", "Show in File Manager", "—", "Blame/Timeline…", "History…", "—",
                           "Stage", "Discard Changes…", "—", "Stage All", "—", "▸Ignore", "—", "Stash 1 File…",
                           "Save as Patch…", "—", "Copy Path"}));
    const struct {
        // A new file has neither an older version nor a history. A deleted one keeps its history
        // but can't be blamed, and an image can be compared but not blamed. With two files the
        // items meant for one are off, while Stage and Stash cover both. Only the listed items are
        // looked for; others don't fail the case.
        bool unstaged;
        QStringList paths;
        QStringList expected; // items that must be there as written
    } cases[] = {
        {true, {"new.txt"}, {"External Diff (off)", "Blame/Timeline… (off)", "History… (off)", "▸Ignore"}},
        {true, {"gone.txt"}, {"External Diff (off)", "Blame/Timeline… (off)", "History…"}},
        {true, {"pic.PNG"}, {"External Diff", "Blame/Timeline… (off)"}},
        {true, {".gitignore"}, {"▸Ignore (off)"}},
        {true, {"mod.txt", "new.txt"}, {"Open (off)", "▸Open With (off)", "External Diff (off)",
                                        "Blame/Timeline… (off)", "History… (off)",
                                        "Stage", "Discard Changes…", "▸Ignore (off)", "Stash 2 Files…"}},
        {false, {"staged.txt"}, {"Unstage", "Unstage All", "▸Ignore (off)", "Blame/Timeline… (off)"}},
    };
    for (const auto& test : cases) {
        const QStringList outline = contextMenuFor(view, test.unstaged, test.paths);
        for (const QString& item : test.expected)
            EXPECT_TRUE(outline.contains(item)) << item.toStdString() << " in " << outline.join(" | ").toStdString();
    }
    EXPECT_FALSE(contextMenuFor(view, false, {"staged.txt"}).contains("Discard Changes…"));
}

// Ctrl+D on a row starts the diff tool only where the menu offers External Diff: a new file has
// no older version and a conflicted one no staged version, so nothing starts and nothing fails.
TEST_F(FileListMenusTest, CtrlDStartsTheDiffToolOnlyForFilesWithTwoVersions)
{
    TempDir tools;
    const std::string log = tools.file("log");
    // The space, the apostrophe and the double quotes in the tool's own path would break a command
    // line put together without quoting.
    const std::string script = tools.file("diff tool's \"x\"");
    // The script writes each argument in brackets on a line of its own, so a name split at its
    // space would show up as additional lines.
    writeFile(script, "#!/bin/sh\nprintf '[%s]\\n' \"$@\" >> \"" + log + "\"\n");
    QFile::setPermissions(QString::fromStdString(script), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // $REMOTE is put first on purpose: the log then shows that each placeholder was filled in by
    // name and not by position.
    UserDefaults::standard().setExternalDiffTool(
        MergeTool::custom(QString::fromStdString(script), {QStringLiteral("$REMOTE"), QStringLiteral("$LOCAL")}));

    TestRepo repo;
    repo.commit("base", {{"m 'q'.txt", "m\n"}});
    repo.mergeConflicting("c.txt", "base\n", "local\n", "remote\n");
    repo.write("m 'q'.txt", "m2\n");
    repo.write("new.txt", "new\n");
    UserDefaults::standard().set(PreferenceKey::fileListLayout, std::optional<QString>("list"));
    RepositoryController* controller = openTab(repo);
    CommitController* view = commitViewOf(controller);
    ASSERT_TRUE(view);
    // The modified, the new and the conflicted file must all have rows before any is clicked.
    ASSERT_TRUE(waitFor([&] { return listFiles(view, false).size() == 3; }));
    ChangedFileOutlineView* list =
        view->stageFileViewController()->unstagedFileListView()->fileListController().outlineView();
    // Clicks the row with the given path to make it the selection, then sends the shortcut to the
    // list. If no row has the path, the key acts on the earlier selection.
    const auto pressCtrlD = [&](const QString& path) {
        auto& model = view->stageFileViewController()->unstagedFileListView()->fileListController().dataSource();
        for (int row = 0; row < model.rowCount(); ++row) {
            const QModelIndex index = model.index(row, 0);
            if (model.item(index)->path() == path)
                QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(index).center());
        }
        QTest::keyClick(list, Qt::Key_D, Qt::ControlModifier);
    };

    // The two files that must start nothing go first. Had either run the tool, the exact
    // comparison of the log would fail on its lines.
    pressCtrlD("new.txt");
    pressCtrlD("c.txt");
    pressCtrlD("m 'q'.txt");
    ASSERT_TRUE(waitFor([&] { return QFile::exists(QString::fromStdString(log)); }));
    ASSERT_TRUE(waitForJobs(controller));
    // Takes the text between the first pair of brackets: for "[/t/m]" the bracket is found at 5,
    // and the 4 characters from index 1 are "/t/m".
    const std::string staged = fileBytes(log).substr(1, fileBytes(log).find(']') - 1);
    // The first argument is a copy of the staged version, still "m", and the second the file in
    // the work tree itself.
    EXPECT_EQ(fileBytes(log), "[" + staged + "]\n[" + repo.file("m 'q'.txt") + "]\n");
    EXPECT_EQ(fileBytes(staged), "m\n");
    EXPECT_EQ(errorSheetCount(controller), 0) << lastErrorText(controller).toStdString();
    EXPECT_TRUE(contextMenuFor(view, true, {"c.txt"}).contains("External Diff (off)"));
}

// During a merge the conflict items name the two sides; choosing one resolves to it.
// git warns on every staging of a file whose line endings it converts: the warning goes to the
// activity log, not into an alert on each click.
TEST_F(FileListMenusTest, StagingAFileGitWarnsAboutBringsNoAlert)
{
    TestRepo repo;
    repo.commit("base", {{"a.txt", "a\n"}});
    // From here on git warns when it adds a file with bare LF endings. It is set after the commit,
    // so the warning comes from the staging under test.
    repo.git({"config", "core.autocrlf", "true"});
    repo.write("a.txt", "a2\n");
    UserDefaults::standard().set(PreferenceKey::fileListLayout, std::optional<QString>("list"));
    CommitController* view = commitViewOf(openTab(repo));
    ASSERT_TRUE(view);
    chooseInListMenu(view, true, "a.txt", "Stage");
    ASSERT_TRUE(waitFor([&] { return repo.lines({"diff", "--cached", "--name-only"}) == std::vector<std::string>{"a.txt"}; }));
    ASSERT_TRUE(waitForStaging(view));
    // Gives an alert that is already queued the chance to appear before the search.
    QCoreApplication::processEvents();
    // Looks through the widgets of the whole application, so the alert is found whatever its
    // parent is.
    for (QWidget* widget : QApplication::allWidgets())
        EXPECT_FALSE(widget->objectName() == QStringLiteral("gitWarnings") && widget->isVisible());
}

TEST_F(FileListMenusTest, RightClickedRowsAreStagedUnstagedAndCopiedByTheCommitView)
{
    TestRepo repo;
    repo.commit("base", {{"a.txt", "a\n"}, {"b.txt", "b\n"}});
    repo.write("a.txt", "a2\n");
    repo.write("b.txt", "b2\n");
    UserDefaults::standard().set(PreferenceKey::fileListLayout, std::optional<QString>("list"));
    CommitController* view = commitViewOf(openTab(repo));
    ASSERT_TRUE(view);
    // Every step is checked twice, in the view's list and in git's index, since either could be
    // updated without the other.
    const auto staged = [&] { return repo.lines({"diff", "--cached", "--name-only"}); };
    // Waits until one list shows exactly these paths in this order; a file too many keeps it
    // waiting until it fails.
    const auto listed = [&](bool inStaged, std::vector<std::string> paths) {
        return waitFor([&] {
            std::vector<std::string> shown;
            for (const ChangedFile& file : listFiles(view, inStaged))
                shown.push_back(file.path().toStdString());
            return shown == paths;
        });
    };

    chooseInListMenu(view, true, "a.txt", "Stage");
    ASSERT_TRUE(listed(true, {"a.txt"}));
    EXPECT_EQ(staged(), (std::vector<std::string>{"a.txt"}));
    // a.txt is staged by now, so b.txt is the only file left for Stage All to move.
    chooseInListMenu(view, true, "b.txt", "Stage All");
    ASSERT_TRUE(listed(true, {"a.txt", "b.txt"}));
    EXPECT_EQ(staged(), (std::vector<std::string>{"a.txt", "b.txt"}));
    chooseInListMenu(view, false, "b.txt", "Copy Path");
    // The copied path is relative to the repository, not the full path on disk.
    EXPECT_EQ(QApplication::clipboard()->text(), "b.txt");
    chooseInListMenu(view, false, "b.txt", "Unstage");
    ASSERT_TRUE(listed(true, {"a.txt"}));
    EXPECT_EQ(staged(), (std::vector<std::string>{"a.txt"}));
    chooseInListMenu(view, false, "a.txt", "Unstage All");
    ASSERT_TRUE(listed(true, {}));
    EXPECT_TRUE(staged().empty());
    // Lets the last staging work finish before the repository goes out of scope.
    ASSERT_TRUE(waitForStaging(view));
}

TEST_F(FileListMenusTest, ConflictItemsNameTheSidesOfTheMerge)
{
    TestRepo repo;
    repo.mergeConflicting("f.txt", "base\n", "local\n", "remote\n");
    UserDefaults::standard().set(PreferenceKey::fileListLayout, std::optional<QString>("list"));
    RepositoryController* controller = openTab(repo);
    CommitController* view = commitViewOf(controller);
    ASSERT_TRUE(view);
    // The names of the sides come from the repository's status, so the status is waited for along
    // with the row.
    ASSERT_TRUE(waitFor([&] {
        return controller->document()->repositoryStatus() &&
               view->stageFileViewController()->unstagedFileListView()->fileListController().dataSource().rowCount() > 0;
    }));
    const QStringList outline = contextMenuFor(view, true, {"f.txt"});
    EXPECT_TRUE(outline.contains("Resolve Using 'main'")) << outline.join(" | ").toStdString();
    EXPECT_TRUE(outline.contains("Resolve Using 'feature'")) << outline.join(" | ").toStdString();
    menuItem(*menu, QStringLiteral("Resolve Using 'feature'"))->trigger();
    // `ls-files -u` lists the unmerged entries; no output means that the conflict is settled in
    // the index.
    EXPECT_TRUE(waitFor([&] { return repo.git({"ls-files", "-u"}).empty(); }));
    // "feature" is the side merged in, so its text replaces the conflict markers in the file.
    EXPECT_EQ(fileBytes(repo.file("f.txt")), "remote\n");
}

// After a rebase has replayed a commit, its local side is HEAD, no longer the base: the item that
// takes that side named the base and took HEAD's version, which holds the replayed change too.
TEST_F(FileListMenusTest, DuringARebaseTheLocalSideIsNamedForTheVersionItTakes)
{
    TestRepo repo;
    repo.rebaseConflictingPastAFirstStep("f.txt");
    // Makes sure the rebase got past its first step. With HEAD still at main both names would be
    // right and the test would prove nothing.
    ASSERT_NE(repo.revParse("HEAD"), repo.revParse("main"));
    UserDefaults::standard().set(PreferenceKey::fileListLayout, std::optional<QString>("list"));
    RepositoryController* controller = openTab(repo);
    CommitController* view = commitViewOf(controller);
    ASSERT_TRUE(view);
    ASSERT_TRUE(waitFor([&] { return listFile(view, false, "f.txt").has_value(); }));
    const QStringList outline = contextMenuFor(view, true, {"f.txt"});
    EXPECT_FALSE(outline.contains("Resolve Using 'main'")) << outline.join(" | ").toStdString();
    ASSERT_TRUE(outline.contains("Resolve Using 'HEAD'")) << outline.join(" | ").toStdString();
    // Read before resolving, so that the later comparison has a value the action can't have
    // influenced.
    const std::string head = repo.git({"show", "HEAD:f.txt"});
    menuItem(*menu, QStringLiteral("Resolve Using 'HEAD'"))->trigger();
    EXPECT_TRUE(waitFor([&] { return repo.git({"ls-files", "-u"}).empty(); }));
    EXPECT_EQ(fileBytes(repo.file("f.txt")), head);
    EXPECT_EQ(head, "ONE\ntwo\nthree\nfour\nFIVE\n");
}

// The sides are named from git's state as the tab read it, one source for every menu and alert:
// a rebase that a terminal took on to its next stop names HEAD the local side, whichever part of
// the tab was refreshed last.
TEST_F(FileListMenusTest, TheSidesOfARebaseAreNamedAsGitHadThemWhenRead)
{
    TestRepo repo;
    // Both branches change both files after the fork, so replaying the two topic commits stops
    // twice: first at f.txt with HEAD equal to main, then at g.txt with HEAD one commit further.
    repo.commit("base", {{"f.txt", "base\n"}, {"g.txt", "base\n"}});
    repo.branch("topic");
    repo.commit("main", {{"f.txt", "main\n"}, {"g.txt", "main\n"}});
    repo.checkout("topic");
    repo.commitFile("f.txt", "topic\n", "topic f");
    repo.commitFile("g.txt", "topic\n", "topic g");
    // A rebase that stops at a conflict exits with an error, hence tryGit.
    repo.tryGit({"rebase", "main"});
    UserDefaults::standard().set(PreferenceKey::fileListLayout, std::optional<QString>("list"));
    RepositoryController* controller = openTab(repo);
    CommitController* view = commitViewOf(controller);
    ASSERT_TRUE(view);
    ASSERT_TRUE(waitFor([&] { return listFile(view, false, "f.txt").has_value(); }));
    // At this first stop nothing has been replayed yet, so the local side is still main itself.
    QStringList outline = contextMenuFor(view, true, {"f.txt"});
    EXPECT_TRUE(outline.contains("Resolve Using 'main'")) << outline.join(" | ").toStdString();

    // In a terminal: the first stop resolved, the rebase goes on to stop at the second.
    repo.write("f.txt", "resolved\n");
    repo.git({"add", "f.txt"});
    // The program `true` stands in as the editor and accepts the commit message unchanged, so git
    // doesn't wait for input. The command fails again by design, at the second stop.
    repo.tryGit({"-c", "core.editor=true", "rebase", "--continue"});
    // Confirms that the rebase did stop at g.txt and that HEAD has left main, the two conditions
    // the rest depends on.
    ASSERT_EQ(repo.git({"diff", "--name-only", "--diff-filter=U"}), "g.txt\n");
    ASSERT_NE(repo.revParse("HEAD"), repo.revParse("main"));
    // Only the files are read again, as after a step in the commit view.
    controller->document()->invalidatedSubdomains.insert(Subdomain::workingCopy);
    controller->document()->refresh(RefreshSelection::keep(), false);
    ASSERT_TRUE(waitFor([&] { return listFile(view, false, "g.txt").has_value(); }));
    outline = contextMenuFor(view, true, {"g.txt"});
    EXPECT_FALSE(outline.contains("Resolve Using 'main'")) << outline.join(" | ").toStdString();
    ASSERT_TRUE(outline.contains("Resolve Using 'HEAD'")) << outline.join(" | ").toStdString();
    menuItem(*menu, QStringLiteral("Resolve Using 'HEAD'"))->trigger();
    EXPECT_TRUE(waitFor([&] { return repo.git({"ls-files", "-u"}).empty(); }));
    // The resolved file must hold the version of the commit the item was named after.
    EXPECT_EQ(fileBytes(repo.file("g.txt")), repo.git({"show", "HEAD:g.txt"}));
}

// A menu opened on a conflict that a terminal then resolved removed the kept file when its item
// took the side that deleted it.
TEST_F(FileListMenusTest, ResolvingAFileResolvedMeanwhileKeepsIt)
{
    TestRepo repo;
    // One branch changes the file and the other deletes it, so taking the "feature" side means
    // removing it.
    repo.commit("base", {{"f.txt", "base\n"}});
    repo.branch("feature");
    repo.commit("main side", {{"f.txt", "main\n"}});
    repo.checkout("feature");
    repo.git({"rm", "-q", "f.txt"});
    repo.commit("feature deletes");
    repo.checkout("main");
    repo.tryGit({"merge", "feature"});
    UserDefaults::standard().set(PreferenceKey::fileListLayout, std::optional<QString>("list"));
    RepositoryController* controller = openTab(repo);
    CommitController* view = commitViewOf(controller);
    ASSERT_TRUE(view);
    ASSERT_TRUE(waitFor([&] { return listFile(view, false, "f.txt").has_value(); }));
    // Called for the menu it fills, while the conflict still stands; the outline is not needed.
    contextMenuFor(view, true, {"f.txt"});
    // Resolves the conflict behind the tab's back. The menu isn't rebuilt, so the item triggered
    // below still stems from the conflict.
    repo.write("f.txt", "kept\n");
    repo.git({"add", "f.txt"});
    menuItem(*menu, QStringLiteral("Resolve Using 'feature'"))->trigger();
    const auto errors = [&] { return tabOf(controller)->findChildren<ErrorWindowController*>(); };
    ASSERT_TRUE(waitFor([&] { return errors().size() == 1; }));
    // The action has to check git's state again when it runs and refuse, instead of relying on
    // what held when the menu was filled.
    EXPECT_TRUE(errors().front()->error().description().contains("'f.txt' has no conflicts any more"));
    EXPECT_EQ(fileBytes(repo.file("f.txt")), "kept\n");
    // ":f.txt" names the merged entry in the index, which exists only for a path without conflict.
    EXPECT_EQ(repo.git({"show", ":f.txt"}), "kept\n");
}

TEST_F(FileListMenusTest, BlameOpensTheClickedFileAndFileCommandsRunOnIt)
{
    TestRepo repo;
    const std::string base = repo.commit("base", {{"mod file.txt", "a\n"}, {"b.txt", "b\n"}});
    repo.write("mod file.txt", "b\n");
    repo.write("b.txt", "c\n");
    UserDefaults::standard().set(PreferenceKey::fileListLayout, std::optional<QString>("list"));
    // Switched on before the tab is opened, so that the tab gets the runner.
    giveTabsCustomCommandRunner(true);
    // Switches the runner off again even when a failed ASSERT leaves the test early, so later
    // tests aren't affected.
    const auto takeRunner = qScopeGuard([] { giveTabsCustomCommandRunner(false); });
    RepositoryController* controller = openTab(repo);
    ASSERT_TRUE(controller);
    // Makes a command that acts on a file. A slash in the name puts it into a submenu, so
    // "Tools/Show" becomes Show under Tools.
    const auto command = [](const char* name, CustomCommand::OS os = CustomCommand::OS::any) {
        auto made = std::make_shared<CustomCommand>();
        made->name = QString::fromUtf8(name);
        made->target = CustomCommand::Target::file;
        made->os = os;
        // ${file} stands without quotes although the name has a space in it. Split, it would print
        // "mod" and "file.txt" on two lines; the test expects one.
        made->action = CustomCommandAction::sh(QStringLiteral("printf '%s\\n' ${file} >> ran.txt"), false);
        return CustomCommandPtr(made);
    };
    // The commands are stored through the repository's module while the tab is already open. The
    // tab offers them only after the refresh that follows, for which the matching subdomain is
    // marked.
    CustomCommandManager::saveRepositoryCommands(
        {command("Tools/Show"), command("Other"), command("Only there", CustomCommand::OS::windows), command("tools/More")},
        *controller->document()->gitModule());
    controller->document()->invalidatedSubdomains = Subdomain::customCommands;
    controller->refreshAll();
    ASSERT_TRUE(waitForRefresh(controller));
    CommitController* view = commitViewOf(controller);
    ASSERT_TRUE(view);

    const QStringList outline = contextMenuFor(view, true, {"mod file.txt"});
    const auto from = outline.indexOf(QStringLiteral("Save as Patch…"));
    ASSERT_GE(from, 0) << outline.join(" | ").toStdString();
    // The commands come sorted by name; their groups merge ignoring case; the other system's
    // command is left out.
    EXPECT_EQ(outline.mid(from), (QStringList{"Save as Patch…", "—", "Other", "▸tools", "—", "Copy Path"}));
    QAction* group = menuItem(*menu, "tools");
    ASSERT_TRUE(group && group->menu());
    QMenu* tools = group->menu();
    ASSERT_EQ(tools->actions().size(), 2);
    EXPECT_EQ(tools->actions().at(0)->text(), "More");
    EXPECT_EQ(tools->actions().at(1)->text(), "Show");
    tools->actions().at(1)->trigger();
    const QString ran = QString::fromStdString(repo.file("ran.txt"));
    // Waits for content, not just for the file, because the shell creates it before printf has
    // written anything.
    ASSERT_TRUE(waitFor([&] { return QFileInfo(ran).size() > 0; }));
    QFile ranFile(ran);
    ASSERT_TRUE(ranFile.open(QIODevice::ReadOnly));
    EXPECT_EQ(ranFile.readAll(), "mod file.txt\n");
    // Two files: no file commands.
    EXPECT_FALSE(contextMenuFor(view, true, {"mod file.txt", "b.txt"}).contains("▸tools"));

    // The call above left the menu filled for two files, so it is built again for the one to be
    // blamed.
    contextMenuFor(view, true, {"mod file.txt"});
    menuItem(*menu, "Blame/Timeline…")->trigger();
    QPointer<BlameWindow> blame = waitForNewWindow<BlameWindow>();
    ASSERT_TRUE(blame);
    EXPECT_EQ(blame->pathLabel()->filepath(), "mod file.txt");
    // The file has a single commit, so the only revision listed must be the base commit.
    ASSERT_TRUE(waitFor([&] { return blame->revisions().size() == 1; }));
    EXPECT_EQ(blame->revisions().front().revision()->sha().hexString().toStdString(), base);
    blame->close();
    // The pointer turns null when the closed window is deleted.
    ASSERT_TRUE(waitFor([&] { return !blame; }));
    ASSERT_TRUE(waitForJobs(controller));
}

// An apostrophe in a comment or a here-document must not change how the file's name reaches the
// script.
TEST_F(FileListMenusTest, AFileCommandGetsTheFileNameWhateverItsCommentsAndTextsSay)
{
    TestRepo repo;
    repo.commit("base", {{"my file.txt", "a\n"}});
    repo.write("my file.txt", "b\n");
    UserDefaults::standard().set(PreferenceKey::fileListLayout, std::optional<QString>("list"));
    giveTabsCustomCommandRunner(true);
    const auto takeRunner = qScopeGuard([] { giveTabsCustomCommandRunner(false); });
    RepositoryController* controller = openTab(repo);
    ASSERT_TRUE(controller);
    auto command = std::make_shared<CustomCommand>();
    command->name = QStringLiteral("Record");
    command->target = CustomCommand::Target::file;
    // The name is needed in two places that call for different quoting. In the here-document any
    // quotes put around it would be printed, and between double quotes single ones would be too.
    // The apostrophes before them look like the start of a quoted string but are not.
    command->action =
        CustomCommandAction::sh(QStringLiteral("# don't split the name\n"
                                               "cat > ran.txt <<EOF\nIt's ${file}\nEOF\n"
                                               "printf '[%s]\\n' \"${file}\" >> ran.txt"),
                                false);
    CustomCommandManager::saveRepositoryCommands({command}, *controller->document()->gitModule());
    controller->document()->invalidatedSubdomains = Subdomain::customCommands;
    controller->refreshAll();
    ASSERT_TRUE(waitForRefresh(controller));
    CommitController* view = commitViewOf(controller);
    ASSERT_TRUE(view && waitFor([&] { return listFile(view, false, "my file.txt").has_value(); }));

    chooseInListMenu(view, true, "my file.txt", "Record");
    const std::string ran = repo.file("ran.txt");
    // The file name has to come out bare in both lines, with no added quotes or backslashes.
    const std::string expected = "It's my file.txt\n[my file.txt]\n";
    // The result is ignored on purpose: after a timeout the comparison below fails and prints what
    // the file really holds.
    waitFor([&] { return fileBytes(ran) == expected; });
    EXPECT_EQ(fileBytes(ran), expected);
    ASSERT_TRUE(waitForJobs(controller));
}

TEST_F(FileListMenusTest, SaveAsPatchSavesTheFilesOfTheMenusList)
{
    TestRepo repo;
    repo.commit("base", {{"a.txt", "a\n"}, {"b.txt", "b\n"}});
    repo.write("a.txt", "a2\n");
    repo.write("b.txt", "b2\n");
    repo.git({"add", "b.txt"});
    UserDefaults::standard().set(PreferenceKey::fileListLayout, std::optional<QString>("list"));
    CommitController* view = commitViewOf(openTab(repo));
    ASSERT_TRUE(view);
    TempDir folder;
    const QString target = QString::fromStdString(folder.file("out.patch"));
    // Answers the save panel with this path for as long as the object lives, so no dialog waits
    // for a user.
    const PanelStub savePanel(CommandPanels::save, target);
    // The unstaged list holds a selection; the menu belongs to the staged list.
    view->stageFileViewController()->unstagedFileListView()->fileListController().select("a.txt");
    contextMenuFor(view, false, {"b.txt"});
    ASSERT_TRUE(menuItem(*menu, "Save as Patch…"));
    menuItem(*menu, "Save as Patch…")->trigger();
    QFile patch(target);
    EXPECT_TRUE(waitFor([&] { return patch.exists(); }));
    ASSERT_TRUE(patch.open(QIODevice::ReadOnly));
    const QByteArray text = patch.readAll();
    // The patch must name the file of the menu's own list only, whatever is selected in the other
    // one.
    EXPECT_TRUE(text.contains("b.txt"));
    EXPECT_FALSE(text.contains("a.txt"));
}

TEST_F(FileListMenusTest, SavedPatchKeepsFilesInOtherEncodingsAndBinaryFiles)
{
    TestRepo repo;
    // The length is given because the data starts and ends with a NUL byte; without it the string
    // would be empty. The 12 bytes are four control or high bytes, a space, "binary" and the last
    // NUL.
    const std::string binary("\0\1\2\xff binary\0", 12);
    // The single byte for "é" in Latin-1 is not valid UTF-8. Passing the patch through a text
    // string as UTF-8 would replace it and change the file.
    repo.commit("base", {{"latin1.txt", "caf\xe9\nline\n"}, {"data.bin", binary}});
    repo.write("latin1.txt", "caf\xe9\nline \xe0 la\n");
    repo.write("data.bin", binary + "\xfe more");
    repo.write("new.txt", "neu \xfc\n");
    UserDefaults::standard().set(PreferenceKey::fileListLayout, std::optional<QString>("list"));
    CommitController* view = commitViewOf(openTab(repo));
    ASSERT_TRUE(view);
    TempDir folder;
    const QString target = QString::fromStdString(folder.file("out.patch"));
    const PanelStub savePanel(CommandPanels::save, target);
    ASSERT_TRUE(waitFor([&] { return listFile(view, false, "new.txt").has_value(); }));
    // One patch has to carry a changed text file, a changed binary file and a file git doesn't
    // track yet.
    contextMenuFor(view, true, {"latin1.txt", "data.bin", "new.txt"});
    ASSERT_TRUE(menuItem(*menu, "Save as Patch…"));
    menuItem(*menu, "Save as Patch…")->trigger();
    EXPECT_TRUE(waitFor([&] { return QFile::exists(target); }));

    // Applied to the committed files elsewhere, the patch gives back the same bytes.
    TempDir other;
    const std::string clone = other.file("clone");
    // The clone holds only what was committed, so everything else has to come from the patch.
    ASSERT_EQ(runProgram({"git", "clone", "-q", repo.path(), clone}, other.path()).exitCode, 0);
    const auto applied = runProgram({"git", "apply", target.toStdString()}, clone);
    // git refuses a patch whose old lines or old binary content don't match the clone's files, so
    // this also checks the side the patch starts from.
    ASSERT_EQ(applied.exitCode, 0) << applied.err;
    for (const char* name : {"latin1.txt", "data.bin", "new.txt"})
        EXPECT_EQ(fileBytes(clone + "/" + name), fileBytes(repo.file(name))) << name;

    // With Amend on, a binary file is saved against the commit before the last one.
    repo.git({"commit", "-q", "-m", "binary change", "--", "data.bin"});
    // Amending brings the files of the last commit into the staged list, which is why data.bin is
    // waited for there.
    QTest::mouseClick(view->amendCheckBox(), Qt::LeftButton);
    ASSERT_TRUE(view->amendCheckBox()->isChecked());
    ASSERT_TRUE(waitFor([&] { return listFile(view, true, "data.bin").has_value(); }));
    // The first patch has to go, or the wait below would end at once on the old file.
    QFile::remove(target);
    contextMenuFor(view, false, {"data.bin"});
    menuItem(*menu, "Save as Patch…")->trigger();
    EXPECT_TRUE(waitFor([&] { return QFile::exists(target); }));
    // Takes the clone back to its only commit, the base. That is the state the amended patch
    // starts from, as the later commit was never fetched.
    runProgram({"git", "reset", "-q", "--hard"}, clone);
    const auto amended = runProgram({"git", "apply", target.toStdString()}, clone);
    ASSERT_EQ(amended.exitCode, 0) << amended.err;
    EXPECT_EQ(fileBytes(clone + "/data.bin"), fileBytes(repo.file("data.bin")));
}

TEST_F(FileListMenusTest, SettingsMenuTogglesUntrackedAndIgnoredFiles)
{
    TestRepo repo;
    repo.commit("base", {{".gitignore", "*.log\n"}});
    repo.write("new.txt", "n\n");
    repo.write("x.log", "l\n");
    RepositoryController* controller = openTab(repo);
    CommitController* view = commitViewOf(controller);
    ASSERT_TRUE(view);
    // An unknown value in the preferences has to be treated as the tree layout, which the checked
    // item shows.
    UserDefaults::standard().set(PreferenceKey::fileListLayout, std::optional<QString>("nonsense"));
    QMenu settings;
    FileListCommands::updateSettingsMenu(controller, *view->stageFileViewController(), &settings);
    ASSERT_TRUE(menuItem(settings, "View as Tree"));
    EXPECT_TRUE(menuItem(settings, "View as Tree")->isChecked());
    // Choosing a layout replaces the unknown value in the preferences.
    menuItem(settings, "View as List")->trigger();
    EXPECT_EQ(UserDefaults::standard().value(PreferenceKey::fileListLayout), std::optional<QString>("list"));

    // Ignored files are hidden at first; this turns them on, and x.log appears once the jobs have
    // ended.
    FileListCommands::toggleShowIgnoredFiles(controller, *view->stageFileViewController());
    ASSERT_TRUE(waitForJobs(controller));
    EXPECT_TRUE(listFile(view, false, "x.log"));
    // Hiding untracked files hides the ignored ones too, and is saved with the repository.
    FileListCommands::updateSettingsMenu(controller, *view->stageFileViewController(), &settings);
    menuItem(settings, "Hide Untracked Files")->trigger();
    ASSERT_TRUE(waitForJobs(controller));
    EXPECT_FALSE(controller->document()->showIgnoredFiles());
    EXPECT_FALSE(listFile(view, false, "x.log"));
    EXPECT_FALSE(listFile(view, false, "new.txt"));
    // Loads the settings anew, so this tests what was saved and not just what the open tab
    // remembers.
    EXPECT_TRUE(RepositorySettings::load(*controller->document()->gitModule())->values().hideUntrackedFiles);

    // Works the other way round too: showing ignored files needs the untracked ones, so hiding
    // them is switched off and new.txt comes back.
    FileListCommands::toggleShowIgnoredFiles(controller, *view->stageFileViewController());
    ASSERT_TRUE(waitForJobs(controller));
    EXPECT_TRUE(listFile(view, false, "new.txt"));
    EXPECT_FALSE(controller->document()->gitModule()->settings().values().hideUntrackedFiles);
}

TEST_F(FileListMenusTest, OpenReportsAnEditorThatCannotStart)
{
    // Needs a process in which applications can't start. The test named in the skip message runs
    // this one in such a process with the variable set; an ordinary run skips it.
    if (qEnvironmentVariableIsEmpty(brokenEditorVariable))
        GTEST_SKIP() << "started by FileTreeOpen.AnEditorThatCannotStartIsReported";
    const QString shown = failureShownFor(QStringLiteral("Open"));
    // Only the start of the message and one word are compared, which leaves the wording of the
    // reason in between open.
    EXPECT_TRUE(shown.startsWith(QStringLiteral("“a.txt” could not be opened: "))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("terminal"))) << shown.toStdString();
}

// An editor handed a missing file would show an empty document as if it were the file.
TEST_F(FileListMenusTest, OpenSaysAFileDeletedFromTheWorkTreeIsNotThere)
{
    if (qEnvironmentVariableIsEmpty(brokenEditorVariable))
        GTEST_SKIP() << "started by FileTreeOpen.AnEditorThatCannotStartIsReported";
    // The file is deleted after the commit, so it still has a row to open. The reason here is the
    // missing file, not the editor, and the message is compared in full.
    EXPECT_EQ(failureShownFor(QStringLiteral("Open"), true),
              QStringLiteral("“a.txt” could not be opened: it is not in the working tree."));
}

TEST_F(FileListMenusTest, ShowInFileManagerReportsAFileManagerThatCannotStart)
{
    if (qEnvironmentVariableIsEmpty(brokenEditorVariable))
        GTEST_SKIP() << "started by FileTreeOpen.AnEditorThatCannotStartIsReported";
    const QString shown = failureShownFor(QStringLiteral("Show in File Manager"));
    // Has the same shape as the message for Open but names the file manager, so the two failures
    // can be told apart.
    EXPECT_TRUE(shown.startsWith(QStringLiteral("“a.txt” could not be shown in a file manager: "))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("terminal"))) << shown.toStdString();
}

// Shift+F10 opens the list's menu from the keys; its Shift is not the alternate key, so Copy Path
// shows, not Copy Full Path.
TEST_F(FileListMenusTest, ShiftF10OpensTheMenuWithoutItsAlternates)
{
    TestRepo repo;
    repo.commit("base", {{"a.txt", "one\n"}});
    repo.write("a.txt", "two\n");
    CommitController* view = activeCommitViewOf(repo);
    ASSERT_TRUE(view);
    QWidget* unstaged = view->stageFileViewController()->unstagedFileListView()->fileListController().outlineView();
    // The list must have the focus first, as it would for a user working with the keyboard.
    unstaged->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(waitFor([&] { return unstaged->hasFocus(); }));
    // Only pressed, not released, so that Shift still counts as held while the menu is being
    // built. That is the state in which the alternate items could show.
    QTest::keyPress(unstaged, Qt::Key_F10, Qt::ShiftModifier);
    QMenu* shown = nullptr;
    ASSERT_TRUE(waitFor([&] { return (shown = qobject_cast<QMenu*>(QApplication::activePopupWidget())) != nullptr; }));
    // The texts are copied while the menu is open; the checks come after it has been closed, so a
    // failure leaves no popup behind.
    const QStringList items = menuOutline(*shown);
    // Sent to the menu, since an open popup receives the keyboard input.
    QTest::keyRelease(shown, Qt::Key_F10, Qt::ShiftModifier);
    shown->close();
    EXPECT_TRUE(items.contains(QStringLiteral("Copy Path"))) << items.join(" | ").toStdString();
    EXPECT_FALSE(items.contains(QStringLiteral("Copy Full Path"))) << items.join(" | ").toStdString();
}

} // namespace
} // namespace krel::test
