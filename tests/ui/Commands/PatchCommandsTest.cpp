/*
 * Exercises the patch commands from clipboard, file panel, menus and sheets down to what git
 * accepts. Most tests change tracked files, open the repository in a tab, run a command on its
 * host and then check the index, the written file or the error sheets. Commands finish in the
 * background, so results are awaited with waitFor instead of being read at once. The final test
 * needs no tab and stages through a DocumentSheetHost.
 */
#include "CommandsTestSupport.h"

#include "Commands/CommandPanels.h"
#include "Commands/CommandSupport.h"
#include "Commands/Patch/ApplyPatch.h"
#include "Commands/Patch/ApplyPatchController.h"
#include "Commands/Patch/CopyAsPatch.h"
#include "Commands/Patch/SaveAsPatchController.h"
#include "Commands/Patch/ShowSaveAsPatchPanelCommand.h"
#include "Commands/Patch/StagePatchCommand.h"
#include "Git/Patch/PartialDiff.h"
#include "Git/Patch/Patch.h"
#include "Git/Patch/PatchParser.h"
#include "platform/UserDefaults.h"
#include "ui/Commands/DocumentSheetHost.h"
#include "ui/PanelStub.h"
#include "ui/PopupMenus.h"
#include "ui/RevisionRowMenu.h"
#include "ui/WithContextMenus.h"

#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <sys/stat.h>

namespace krel::test {
namespace {

// Every line is distinct, so a search for one numbered line finds a single place and git cannot
// match a hunk elsewhere.
std::string numberedLines(int count, const std::string& word)
{
    std::string text;
    for (int i = 1; i <= count; ++i)
        text += word + " " + std::to_string(i) + "\n";
    return text;
}

class PatchCommandsTest : public CommandsTest {
protected:
    // A tracked file with changes in two hunks, open in a tab.
    RepositoryController* openWithChanges()
    {
        repo.commit("first", {{"file.txt", numberedLines(30, "line")}, {"other.txt", "one\n"}});
        std::string changed = numberedLines(30, "line");
        changed.replace(changed.find("line 3\n"), 7, "edited 3\nadded 3a\n");
        changed.replace(changed.find("line 25\n"), 8, "edited 25\n");
        repo.write("file.txt", changed);
        repo.write("other.txt", "two\n");
        return openTab(repo);
    }
    // Reads the real diff from git, so the line positions used by the tests come from the parser.
    // A parse failure is recorded and gives null, which callers must check.
    DiffPtr fileDiff()
    {
        const auto text = repo.git({"diff", "--no-color", "file.txt"});
        const auto patch = PatchParser().parse(QString::fromStdString(text), QStringLiteral("a/"), QStringLiteral("b/"));
        EXPECT_TRUE(patch.ok());
        return patch.ok() ? patch.value()->diffs.front() : nullptr;
    }
    // Whether git takes the patch text on the committed files.
    bool appliesToHead(const std::string& text, const std::vector<std::string>& extra = {})
    {
        const TempDir folder;
        writeFile(folder.file("p.patch"), text);
        // The patch is tried against the index, which equals HEAD while nothing is staged. The
        // work tree already contains the changes and would reject them; --check leaves everything
        // as it is.
        std::vector<std::string> arguments{"apply", "--check", "--cached"};
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        arguments.push_back(folder.file("p.patch"));
        return repo.tryGit(arguments).exitCode == 0;
    }

    TestRepo repo;
};

TEST_F(PatchCommandsTest, CopiedLinesApplyWithGit)
{
    ASSERT_TRUE(openWithChanges());
    const DiffPtr diff = fileDiff();
    ASSERT_TRUE(diff);
    // The ranges of a sub-chunk hold line positions within the diff, with an exclusive end:
    // added.end - 1 is the last added line, "added 3a".
    const SubChunk& first = diff->chunks.front().subChunks.front();
    // The added line alone, then the deleted line and the second hunk's added line.
    const std::vector<std::vector<qint64>> selections{
        {first.added.end - 1},
        {first.deleted.start, diff->chunks.back().subChunks.front().added.start},
    };
    for (const auto& selection : selections) {
        // Cleared in each round, so that text left from the previous selection cannot pass for
        // this one.
        QGuiApplication::clipboard()->clear();
        CopyAsPatch::execute(*diff, selection);
        const std::string text = QGuiApplication::clipboard()->text().toStdString();
        ASSERT_FALSE(text.empty());
        EXPECT_TRUE(appliesToHead(text)) << text;
    }
    // Context lines alone are nothing to copy.
    QGuiApplication::clipboard()->setText(QStringLiteral("kept"));
    // The clipboard holds a marker first, which shows that an empty selection leaves the user's
    // text alone instead of replacing it with nothing.
    CopyAsPatch::execute(*diff, std::vector<qint64>{first.preContext.start});
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("kept"));
}

TEST_F(PatchCommandsTest, SavedPatchOfUncommittedFilesAppliesAndWriteFailuresAreShown)
{
    RepositoryController* controller = openWithChanges();
    ASSERT_TRUE(controller);
    const TempDir out;
    // The stub answers the save panel with this path and keeps the request, from which the
    // proposed name is read below.
    PanelStub panel(CommandPanels::save, QString::fromStdString(out.file("changes.patch")));
    const auto unstaged = [](const char* path) {
        return ChangedFile(std::nullopt, path, ChangedFile::Status::none, ChangedFile::Status::modified, false);
    };
    // The same file twice goes into the patch once.
    ShowSaveAsPatchPanelCommand::execute(CommandSupport::hostOf(controller),
                                         {unstaged("file.txt"), unstaged("other.txt"), unstaged("file.txt")}, false);
    // The remembered folder serves as the sign that the save has finished, as the command returns
    // before the file can be relied on.
    ASSERT_TRUE(waitFor([&] { return UserDefaults::standard().recentPatchDirectory() == QString::fromStdString(out.path()); }));
    const QString name = panel.lastRequest().name;
    EXPECT_TRUE(name.startsWith(QFileInfo(QString::fromStdString(repo.path())).fileName() + u'-')) << name.toStdString();
    EXPECT_TRUE(name.endsWith(QStringLiteral(".patch")));
    const std::string text = fileBytes(out.file("changes.patch"));
    EXPECT_TRUE(appliesToHead(text)) << text;
    // With --numstat git only reports, one line for each file. Three entries went in and two lines
    // come out, so the duplicate was dropped.
    EXPECT_EQ(splitLines(repo.git({"apply", "--numstat", out.file("changes.patch")})).size(), 2u);

    // The folder does not exist, so writing fails whatever the patch contains, and the failure has
    // to reach the user as a sheet.
    panel.answer = QStringLiteral("/nonexistent-folder/changes.patch");
    ShowSaveAsPatchPanelCommand::execute(CommandSupport::hostOf(controller), {unstaged("file.txt")}, false);
    ASSERT_TRUE(waitFor([&] { return errorSheetCount(controller) == 1; }));
}

TEST_F(PatchCommandsTest, StagedLinesReachTheIndexAndALockedIndexIsShown)
{
    RepositoryController* controller = openWithChanges();
    ASSERT_TRUE(controller);
    const DiffPtr diff = fileDiff();
    ASSERT_TRUE(diff);
    const std::vector<qint64> added{diff->chunks.front().subChunks.front().added.end - 1};
    const DiffPtr partial = partialDiff(*diff, PartialDiffMode::stage, added);
    ASSERT_TRUE(partial);

    // git creates index.lock to claim the index and gives up if the file is already there, so an
    // empty file is enough to make staging fail.
    writeFile(repo.gitDir() + "/index.lock", "");
    StagePatchCommand::execute(CommandSupport::hostOf(controller), *partial, false);
    ASSERT_TRUE(waitFor([&] { return errorSheetCount(controller) == 1; }));
    EXPECT_TRUE(repo.lines({"diff", "--cached"}).empty());
    // The lock must go before the second attempt. The same partial diff can be used again because
    // neither the index nor the file has changed since it was made.
    QFile::remove(QString::fromStdString(repo.gitDir() + "/index.lock"));

    StagePatchCommand::execute(CommandSupport::hostOf(controller), *partial, false);
    ASSERT_TRUE(waitFor([&] { return !repo.lines({"diff", "--cached"}).empty(); }));
    EXPECT_EQ(repo.lines({"diff", "--cached", "--numstat"}), std::vector<std::string>{"1\t0\tfile.txt"});
    ASSERT_TRUE(waitForRefresh(controller));
    // Counted after the refresh, so an error raised late by the successful attempt would show here
    // as a second sheet.
    EXPECT_EQ(errorSheetCount(controller), 1);
}

TEST_F(PatchCommandsTest, ApplyPatchRemembersTheFolderAndOpensTheSheet)
{
    RepositoryController* controller = openWithChanges();
    ASSERT_TRUE(controller);
    recordSheets();
    const TempDir folder;
    writeFile(folder.file("fix.patch"), "");
    PanelStub panel(CommandPanels::openFile, QString::fromStdString(folder.file("fix.patch")));
    // Clearing the remembered folder makes the first panel start in the home folder, whatever an
    // earlier test left behind.
    UserDefaults::standard().setRecentPatchDirectory(std::nullopt);
    ApplyPatch::execute(CommandSupport::hostOf(controller));
    EXPECT_EQ(panel.lastRequest().folder, QDir::homePath());
    EXPECT_EQ(openedSheets, QStringList{"applyPatch"});
    EXPECT_EQ(UserDefaults::standard().recentPatchDirectory(), QString::fromStdString(folder.path()));
    // The second run shows the remembered folder in use: the panel now starts where the first
    // patch was chosen.
    ApplyPatch::execute(CommandSupport::hostOf(controller));
    EXPECT_EQ(panel.lastRequest().folder, QString::fromStdString(folder.path()));
    ASSERT_TRUE(waitForRefresh(controller));
}

// A path typed over the chosen one says why Apply waits; put right, Return applies the patch.
TEST_F(PatchCommandsTest, ApplyPatchSaysWhyItRefusesAPath)
{
    repo.commit("first", {{"a.txt", "a\n"}});
    repo.write("a.txt", "b\n");
    const TempDir folder;
    const std::string patch = folder.file("change.patch");
    writeFile(patch, repo.git({"diff"}));
    repo.git({"checkout", "--", "a.txt"});
    // A pipe exists but is neither a file nor a folder. An ordinary open for reading would wait
    // for a writer, so the sheet has to recognise it without reading it.
    ASSERT_EQ(mkfifo(folder.file("pipe.patch").c_str(), 0600), 0);
    RepositoryController* controller = openTab(repo);
    ASSERT_TRUE(controller);

    // Goes through the menu, the panel and the sheet as a user would, so the connections between
    // them are tested too.
    auto* menu = tabOf(controller)->mainWindow()->findChild<QMenu*>(QStringLiteral("repositoryMenu"));
    ASSERT_NO_FATAL_FAILURE(clickMenuItem(menu, QStringLiteral("Apply Patch…")));
    auto* panel = shownSheet<QFileDialog>(controller);
    ASSERT_TRUE(panel);
    auto* panelName = panel->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    // Pasted: typed, the path's completions would take the keys.
    panelName->setText(QString::fromStdString(patch));
    QTest::keyClick(panelName, Qt::Key_Return);
    auto* sheet = shownSheet<ApplyPatchController>(controller);
    ASSERT_TRUE(sheet);
    EXPECT_FALSE(sheet->statusLabel->isVisible());

    // Selecting everything first makes the typed path replace the old one. The sheet sees each
    // partial path on the way, and only the state after the last key is checked.
    const auto retype = [&](const std::string& path) {
        QTest::keyClick(sheet->pathTextField, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(sheet->pathTextField, QString::fromStdString(path));
    };
    // Each reason is distinct, so a path that exists but cannot be used is not reported as
    // missing.
    const struct {
        std::string path;
        const char* reason;
    } refused[] = {
        {folder.file("missing.patch"), "There is no file at this path."},
        {folder.path(), "This is a folder. Choose a patch file."},
        {folder.file("pipe.patch"), "This is not a regular file. Choose a patch file."},
    };
    for (const auto& c : refused) {
        retype(c.path);
        EXPECT_TRUE(sheet->statusLabel->isVisible()) << c.path;
        EXPECT_EQ(sheet->statusLabel->text().toStdString(), c.reason);
        EXPECT_FALSE(sheet->submitButton->isEnabled()) << c.path;
    }

    // A good path must clear the message left by the pipe and enable the button again, without
    // reopening the sheet.
    retype(patch);
    EXPECT_FALSE(sheet->statusLabel->isVisible());
    ASSERT_TRUE(sheet->submitButton->isEnabled());
    QTest::keyClick(sheet->pathTextField, Qt::Key_Return);
    // The M in the first column means the change reached the index as well as the file.
    EXPECT_TRUE(waitFor([&] { return repo.lines({"status", "--porcelain"}) == std::vector<std::string>{"M  a.txt"}; }));
    ASSERT_TRUE(waitForRefresh(controller));
}

// Adds context menu support to the fixture, for tests that start from a revision's row.
class PatchMenusTest : public WithContextMenus<PatchCommandsTest> {};

// format-patch leaves merge commits out: asked for one, it would write its parent's changes.
TEST_F(PatchMenusTest, SavingAMergeCommitAsPatchSaysWhyNothingWasSaved)
{
    repo.commit("base", {{"a.txt", "a\n"}});
    repo.branch("side");
    repo.git({"checkout", "-q", "side"});
    repo.commit("side change", {{"b.txt", "b\n"}});
    repo.git({"checkout", "-q", "main"});
    // Both branches now have a commit of their own, so git has to create a merge commit instead of
    // moving main forward. They touch different files, so there is no conflict.
    repo.commit("main change", {{"a.txt", "a2\n"}});
    const std::string merge = repo.merge({"side"}, "Merge side");
    RepositoryController* controller = openTab(repo);
    ASSERT_TRUE(controller);
    const TempDir folder;
    UserDefaults::standard().setRecentPatchDirectory(QString::fromStdString(folder.path()));

    QMenu* menu = openRevisionRowMenu(controller, {QString::fromStdString(merge)});
    ASSERT_TRUE(menu);
    QAction* save = shownItem(menu, QStringLiteral("Save as Patch…"));
    ASSERT_TRUE(save);
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(save).center());
    auto* sheet = shownSheet<SaveAsPatchController>(controller);
    ASSERT_TRUE(sheet);
    QTest::mouseClick(sheet->submitButton, Qt::LeftButton);
    // The sheet opens its panel some time after the click, so both its existence and its
    // visibility are awaited before a file is selected.
    ASSERT_TRUE(waitFor([&] { return sheet->savePanel && sheet->savePanel->isVisible(); }));
    const std::string path = folder.file("merge.patch");
    sheet->savePanel->selectFile(QString::fromStdString(path));
    static_cast<QDialog*>(sheet->savePanel.data())->accept();

    ASSERT_TRUE(waitFor([&] { return errorSheetCount(controller) == 1; }));
    EXPECT_TRUE(lastErrorText(controller).contains(QStringLiteral("no merge commits"))) << lastErrorText(controller).toStdString();
    // The refusal must leave no file behind, not even an empty one that could be taken for a saved
    // patch.
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(path)));
}

// Does the work of fileDiff for a test without the fixture, with the repository and path passed
// in. The path must have unstaged changes.
DiffPtr uncommittedDiffOf(TestRepo& repo, const std::string& path)
{
    const auto text = repo.git({"diff", "--no-color", path});
    const auto patch = PatchParser().parse(QString::fromStdString(text), QStringLiteral("a/"), QStringLiteral("b/"));
    return patch.ok() ? patch.value()->diffs.front() : nullptr;
}

// Staging selected lines needs a repository's document, not a window; a diff that no longer
// holds stages nothing and says so.
TEST(PatchWithoutWindowTest, SelectedLinesAreStagedOnlyWhileTheirDiffIsShown)
{
    TestRepo repo;
    repo.commitFile("a.txt", "one\ntwo\n", "first");
    repo.write("a.txt", "one\nadded\ntwo\n");
    DocumentSheetHost host(QString::fromStdString(repo.path()));
    const DiffPtr diff = uncommittedDiffOf(repo, "a.txt");
    ASSERT_TRUE(diff);
    const DiffPtr partial = partialDiff(*diff, PartialDiffMode::stage,
                                        std::vector<qint64>{diff->chunks.front().subChunks.front().added.start});
    ASSERT_TRUE(partial);
    // Asks git again at every call, so it can be polled while the command is still running.
    const auto staged = [&] { return repo.lines({"diff", "--cached", "--numstat"}); };

    // The last argument tells the command whether the diff is still the one shown. False stands
    // for a diff that has changed since the lines were selected.
    StagePatchCommand::execute(host, *partial, false, [] { return GitResult<bool>(false); });
    ASSERT_TRUE(waitFor([&] { return host.errors.size() == 1; }));
    EXPECT_TRUE(staged().empty());

    // Without that check the same partial diff is staged, so the refusal above came from the
    // callback and not from the patch.
    StagePatchCommand::execute(host, *partial, false);
    ASSERT_TRUE(waitFor([&] { return !staged().empty(); }));
    EXPECT_EQ(staged(), std::vector<std::string>{"1\t0\ta.txt"});
    EXPECT_EQ(host.errors.size(), 1u);
}

} // namespace
} // namespace krel::test
