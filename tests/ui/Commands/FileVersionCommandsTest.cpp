/*
 * Exercises saving a committed file version, copying its path and opening it in an external diff
 * tool, against real git repositories opened in a tab. Saves take their destination from a stubbed
 * panel, and the results are compared with bytes that git itself reports. Diff tests register a
 * shell script as the tool, then read the copies it leaves behind. Commands are started from a
 * host or by a key press, and much of their work runs as jobs, so the tests wait for jobs, error
 * sheets or output files before checking results.
 */
#include "CommandsTestSupport.h"

#include "Commands/CommandSupport.h"
#include "Commands/CommandPanels.h"
#include "Commands/Files/CopyFilePath.h"
#include "Commands/Files/SaveFile.h"
#include "Commands/Tools/OpenExternalDiff.h"
#include "CommitView/FileLists/ChangedFileOutlineView.h"
#include "CommitView/FileLists/FileListView.h"
#include "CommitView/FileLists/FileListViewItem.h"
#include "Jobs/JobQueue.h"
#include "RevisionDetails/Changes/RevisionChangesTabController.h"
#include "RevisionDetails/RevisionDetailsController.h"
#include "platform/UserDefaults.h"
#include "ui/PanelStub.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QTest>
#include <QToolButton>

#include <algorithm>

namespace krel::test {
namespace {

using Status = ChangedFile::Status;

// Puts the status in the first of the two status slots and leaves the second as none. The diff
// cases below use those slots for staged and unstaged changes, so a file from a commit looks like
// a purely staged one. The old path is needed only for renames.
ChangedFile fileInCommit(const QString& path, Status status, std::optional<QString> oldPath = std::nullopt)
{
    return ChangedFile(std::move(oldPath), path, status, Status::none, false);
}

class FileVersionCommandsTest : public CommandsTest {
protected:
    // Stands in for the save dialog. It begins without an answer, which is how the cancel test
    // expresses a dismissed panel, so a test that wants a file written must set a path before
    // running the command.
    PanelStub savePanel{CommandPanels::save, std::nullopt};
};

TEST_F(FileVersionCommandsTest, SaveAsWritesTheCommittedBytesOfEveryKindOfFile)
{
    TestRepo repo;
    // The explicit length keeps the two NUL bytes and what follows them; built from the literal
    // alone, the string would end after 8 bytes.
    const std::string binary("\x89PNG\r\n\x1a\n\0\0\x01\xff", 12);
    repo.commit("files", {{".gitattributes", "eol.txt text eol=crlf\n"},
                          {"utf8.txt", "h\xc3\xa9llo w\xc3\xb6rld\n"},
                          {"latin1.txt", "h\xe9llo\n"},
                          {"utf16.txt", std::string("\xff\xfeh\0i\0\n\0", 8)},
                          {"crlf.txt", "one\r\ntwo\r\n"},
                          {"eol.txt", "stored\nwith lf\n"},
                          {"dir/binary.bin", binary},
                          // Reads like an LFS pointer, but no attribute hands its path to LFS.
                          {"pointer.txt", "version https://git-lfs.github.com/spec/v1\noid sha256:" +
                                              std::string(64, 'a') + "\nsize 12\n"}});
    const std::string first = repo.revParse("HEAD");
    // Removing the file in a second commit gives a case where the selected commit no longer has
    // the path, so the bytes have to be found in its parent.
    repo.git({"rm", "-q", "latin1.txt"});
    repo.git({"commit", "-q", "-m", "drop"});
    const std::string second = repo.revParse("HEAD");
    RepositoryController* controller = openTab(repo);
    ASSERT_TRUE(controller);
    const TempDir out;

    struct Case {
        const char* path;
        Status status;
        // A reference to one of the two hashes above, which must outlive the case list.
        const std::string& commit;
        std::string expected; // revision:path whose blob the saved file must equal
    };
    const std::vector<Case> cases{
        {"utf8.txt", Status::added, first, first + ":utf8.txt"},
        {"utf16.txt", Status::added, first, first + ":utf16.txt"},
        {"crlf.txt", Status::added, first, first + ":crlf.txt"},
        {"eol.txt", Status::added, first, first + ":eol.txt"},
        {"dir/binary.bin", Status::added, first, first + ":dir/binary.bin"},
        {"pointer.txt", Status::added, first, first + ":pointer.txt"},
        // Deleted by the commit: its parent's version.
        {"latin1.txt", Status::deleted, second, first + ":latin1.txt"},
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // Each case gets its own file name, so bytes left by an earlier case cannot satisfy a
        // later comparison.
        savePanel.answer = QString::fromStdString(out.file("saved-" + std::to_string(index++)));
        SaveFile::execute(CommandSupport::hostOf(controller), fileInCommit(QString::fromLatin1(c.path), c.status),
                          QString::fromStdString(c.commit));
        ASSERT_TRUE(waitForJobs(controller));
        // git cat-file blob prints the stored bytes without line ending conversion. For eol.txt
        // that means LF, although the eol=crlf attribute would give CRLF on checkout, so a save
        // that applied the attribute would fail here.
        EXPECT_EQ(fileBytes(savePanel.answer->toStdString()), repo.git({"cat-file", "blob", c.expected}));
    }
    // The panel starts in the file's folder and suggests its name.
    EXPECT_EQ(savePanel.lastRequest().name, QStringLiteral("latin1.txt"));
    // The last request was for latin1.txt, which lies at the top level, so its folder is the
    // repository path itself.
    EXPECT_EQ(savePanel.lastRequest().folder, QString::fromStdString(repo.path()));
    EXPECT_EQ(errorSheetCount(controller), 0);
}

TEST_F(FileVersionCommandsTest, SaveAsOfAnLfsFileWritesItsContent)
{
    TestRepo repo;
    if (repo.tryGit({"lfs", "version"}).exitCode != 0)
        GTEST_SKIP() << "git-lfs is not installed";
    // With --local the LFS filters go into this repository's configuration and leave the user's
    // global one alone.
    repo.git({"lfs", "install", "--local"});
    // Tracking has to come before the commit: it writes the attribute that sends big.bin through
    // the LFS filter when it is added.
    repo.git({"lfs", "track", "*.bin"});
    const std::string content = "large file content\n";
    repo.commit("lfs", {{"big.bin", content}});
    RepositoryController* controller = openTab(repo);
    ASSERT_TRUE(controller);
    const TempDir out;
    savePanel.answer = QString::fromStdString(out.file("big.bin"));
    SaveFile::execute(CommandSupport::hostOf(controller), fileInCommit("big.bin", Status::added),
                      QString::fromStdString(repo.revParse("HEAD")));
    ASSERT_TRUE(waitForJobs(controller));
    // Compared with the original text and not with the blob, because for a tracked file the blob
    // holds only the LFS pointer.
    EXPECT_EQ(fileBytes(savePanel.answer->toStdString()), content);
}

TEST_F(FileVersionCommandsTest, FailedSavesAreShownAndCancelWritesNothing)
{
    TestRepo repo;
    repo.commitFile("a.txt", "a\n", "first");
    RepositoryController* controller = openTab(repo);
    ASSERT_TRUE(controller);
    const QString head = QString::fromStdString(repo.revParse("HEAD"));

    savePanel.answer = std::nullopt;
    SaveFile::execute(CommandSupport::hostOf(controller), fileInCommit("a.txt", Status::added), head);
    // The tab runs jobs of its own (refresh, details), so look for the save by name.
    EXPECT_FALSE(controller->document()->jobQueue()->runningJob(QStringLiteral("Saving 'a.txt'")));

    // A folder that does not exist, then a path the commit does not have.
    savePanel.answer = QStringLiteral("/nonexistent-folder/a.txt");
    SaveFile::execute(CommandSupport::hostOf(controller), fileInCommit("a.txt", Status::added), head);
    // Error sheets add up over the test: this failure brings the count to 1 and the next one to 2.
    EXPECT_TRUE(waitFor([&] { return errorSheetCount(controller) == 1; }));
    const TempDir out;
    savePanel.answer = QString::fromStdString(out.file("missing.txt"));
    SaveFile::execute(CommandSupport::hostOf(controller), fileInCommit("missing.txt", Status::added), head);
    EXPECT_TRUE(waitFor([&] { return errorSheetCount(controller) == 2; }));
    // The folder exists this time, so a file could have been created; a failed save must not leave
    // an empty or partial one.
    EXPECT_FALSE(QFile::exists(*savePanel.answer));
}

TEST_F(FileVersionCommandsTest, CopyPathsGivesRelativeAndFullPaths)
{
    TestRepo repo;
    repo.commitFile("dir/a.txt", "a\n", "first");
    RepositoryController* controller = openTab(repo);
    ASSERT_TRUE(controller);
    const ChangedFile file = fileInCommit("dir/a.txt", Status::modified);
    CopyFilePath::copyPath(file);
    // Read straight after the call with no wait for jobs, so the copy has to be complete when the
    // command returns.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("dir/a.txt"));
    CopyFilePath::copyFullPath(CommandSupport::hostOf(controller), file);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QString::fromStdString(repo.path() + "/dir/a.txt"));
}

// The diff tool is a script that copies both sides it was given and counts its runs.
class ExternalDiffCommandTest : public FileVersionCommandsTest {
protected:
    void SetUp() override
    {
        FileVersionCommandsTest::SetUp();
        const std::string script = tools_.file("difftool");
        // Output goes next to the script, since $0 is its path. Each side is written under a
        // temporary name and then renamed, old before new, so once difftool.new exists both copies
        // are complete. The line in difftool.runs comes last.
        writeFile(script, "#!/bin/sh\ncat \"$1\" > \"$0.old.tmp\"; cat \"$2\" > \"$0.new.tmp\"\n"
                          "mv \"$0.old.tmp\" \"$0.old\"; mv \"$0.new.tmp\" \"$0.new\"; echo run >> \"$0.runs\"\n");
        QFile::setPermissions(QString::fromStdString(script), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // The argument order decides which side is which: $REMOTE arrives as $1 and is saved as
        // old, $LOCAL arrives as $2 and is saved as new.
        UserDefaults::standard().setExternalDiffTool(
            MergeTool::custom(QString::fromStdString(script), {QStringLiteral("$REMOTE"), QStringLiteral("$LOCAL")}));
    }

    // The two sides the tool got, once it has run.
    std::pair<std::string, std::string> sides(const ExternalDiffTarget& target)
    {
        // Removes the result of the previous call, otherwise the wait below would end at once and
        // return stale contents. The old side can stay, because the script replaces it before the
        // new one appears.
        QFile::remove(QString::fromStdString(tools_.file("difftool.new")));
        OpenExternalDiff::execute(CommandSupport::hostOf(controller), target);
        EXPECT_TRUE(waitFor([this] { return QFile::exists(QString::fromStdString(tools_.file("difftool.new"))); }));
        EXPECT_TRUE(waitForJobs(controller));
        return {fileBytes(tools_.file("difftool.old")), fileBytes(tools_.file("difftool.new"))};
    }

    // How often the tool was started.
    int runs()
    {
        // Before the first run the file does not exist, so a count of 0 relies on fileBytes giving
        // an empty string for it.
        const std::string lines = fileBytes(tools_.file("difftool.runs"));
        return int(std::count(lines.begin(), lines.end(), '\n'));
    }
    // What the tool got on that side ("old" or "new").
    std::string side(const char* name) { return fileBytes(tools_.file(std::string("difftool.") + name)); }

    // Set by each test after opening its tab, and needed before sides() is called.
    RepositoryController* controller = nullptr;

private:
    TempDir tools_;
};

TEST_F(ExternalDiffCommandTest, ToolGetsTheOlderAndNewerSideOfEachKindOfChange)
{
    TestRepo repo;
    repo.commit("first", {{"a.txt", "a1\n"}, {"old.txt", "moved\n"}});
    repo.git({"mv", "old.txt", "new.txt"});
    repo.git({"commit", "-q", "-m", "rename"});
    const std::string rename = repo.revParse("HEAD");
    const std::string second = repo.commitFile("a.txt", "a2\n", "second");
    // Leaves three different versions of a.txt: a2 in HEAD, a3 in the index and a4 in the working
    // tree, so a side taken from the wrong place shows up.
    repo.write("a.txt", "a3\n");
    repo.git({"add", "a.txt"});
    repo.write("a.txt", "a4\n");
    controller = openTab(repo);
    ASSERT_TRUE(controller);
    const QString head = QString::fromStdString(second);

    using Kind = ExternalDiffTarget::Kind;
    struct Case {
        const char* name;
        ExternalDiffTarget target;
        std::string older;
        std::string newer;
    };
    // For a.txt the expected pairs are a1 and a2 for the commit, a2 and a3 staged, a3 and a4
    // unstaged, and a2 and a4 against the working tree. The rename has equal contents on both
    // sides; it checks that the older one is looked up under old.txt.
    const std::vector<Case> cases{
        {"commit", {Kind::revision, fileInCommit("a.txt", Status::modified), head},
         repo.git({"show", second + "~:a.txt"}), repo.git({"show", second + ":a.txt"})},
        {"rename", {Kind::revision, fileInCommit("new.txt", Status::renamed, "old.txt"), QString::fromStdString(rename)},
         repo.git({"show", rename + "~:old.txt"}), repo.git({"show", rename + ":new.txt"})},
        {"staged", {Kind::workingDirectory, ChangedFile(std::nullopt, "a.txt", Status::modified, Status::none, false)},
         repo.git({"show", "HEAD:a.txt"}), repo.git({"show", ":a.txt"})},
        {"unstaged", {Kind::workingDirectory, ChangedFile(std::nullopt, "a.txt", Status::none, Status::modified, false)},
         repo.git({"show", ":a.txt"}), fileBytes(repo.file("a.txt"))},
        {"working tree", {Kind::revisionToWorkingTree, fileInCommit("a.txt", Status::modified), head},
         repo.git({"show", second + ":a.txt"}), fileBytes(repo.file("a.txt"))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(sides(c.target), std::pair(c.older, c.newer));
    }
    // Confirms a clean count before the failure below, which is then the only source of the
    // expected sheet.
    EXPECT_EQ(errorSheetCount(controller), 0);

    // A version that cannot be written is a failure the user sees.
    OpenExternalDiff::execute(CommandSupport::hostOf(controller), {Kind::revision, fileInCommit("missing.txt", Status::modified), head});
    ASSERT_TRUE(waitFor([&] { return errorSheetCount(controller) == 1; }));
}

// Ctrl+D in the Changes tab's list: a file the commit added or deleted has one version, so nothing
// opens, as its disabled menu item says; a file whose name holds blanks, quotes and non-ASCII
// letters opens with both its sides.
TEST_F(ExternalDiffCommandTest, CtrlDInTheChangesListOpensOnlyFilesWithTwoVersions)
{
    TestRepo repo;
    const std::string awkward = "dir/a \"b\" 'c' \u00fc.txt";
    repo.commit("first", {{awkward, "one\n"}, {"gone.txt", "gone\n"}});
    repo.remove("gone.txt");
    // Together with the removal above, this commit holds one modified, one deleted and one added
    // file.
    const std::string second = repo.commit("second", {{awkward, "two\n"}, {"new.txt", "new\n"}});
    controller = openTab(repo);
    ASSERT_TRUE(controller);
    auto* details = controller->commitDetailsContainer()->findChild<RevisionDetailsController*>();
    ASSERT_TRUE(details);
    RevisionChangesTabController* tab = details->changesTabController();
    // The list loads as a job: the commit is selectable once it is listed.
    const Sha sha = *Sha::fromString(QString::fromStdString(second));
    ASSERT_TRUE(waitFor([&] {
        // While details are loading, only wait; selecting again is left for when no load is
        // running and another or no commit is shown.
        if (details->loadFullRevisionDetailsJob())
            return false;
        const auto& shown = details->fullRevisionDetails();
        if (shown && shown->revisionDetails()->sha().hexString() == sha.hexString())
            return true;
        controller->selectRevision(sha);
        return false;
    }));
    // The window has to be on screen before the simulated click and key presses are sent.
    tab->window()->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(tab->window()));
    QTest::mouseClick(details->tabButton(RevisionDetailsController::changesTab), Qt::LeftButton);
    ChangedFileOutlineView* outline = tab->fileListView()->fileListController().outlineView();
    const auto pressCtrlD = [&](const std::string& path) {
        const QString wanted = QString::fromStdString(path);
        const auto focused = [&] { return tab->focusedItem() ? tab->focusedItem()->path() : QString(); };
        // Selects repeatedly until the wanted file has the focus, so that the key press acts on
        // it. A failed assertion leaves only this lambda: the key is not sent, but the test goes
        // on.
        ASSERT_TRUE(waitFor([&] {
            if (focused() != wanted)
                tab->selectFile(wanted);
            return focused() == wanted;
        })) << path;
        QTest::keyClick(outline, Qt::Key_D, Qt::ControlModifier);
    };
    pressCtrlD("new.txt");
    pressCtrlD("gone.txt");
    // Lets any job started by the two presses finish, so that a count of 0 is not just read too
    // early.
    EXPECT_TRUE(waitForJobs(controller));
    EXPECT_EQ(runs(), 0);
    EXPECT_EQ(errorSheetCount(controller), 0);

    pressCtrlD(awkward);
    // The run line is the script's last write, so both sides are in place once it is there.
    EXPECT_TRUE(waitFor([&] { return runs() == 1; }));
    EXPECT_TRUE(waitForJobs(controller));
    EXPECT_EQ(side("old"), "one\n");
    EXPECT_EQ(side("new"), "two\n");
    EXPECT_EQ(errorSheetCount(controller), 0);
}

} // namespace
} // namespace krel::test
