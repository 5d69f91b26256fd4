#include "ui/CommitView/Staging/StagingTestSupport.h"

#include "CommitView/FileLists/FileListViewController.h"
#include "CommitView/FileLists/StageFileViewController.h"
#include "Runs/Environment/GitRunSettings.h"
#include "git/Support/GitIs.h"
#include "support/StubPrograms.h"

#include <QApplication>
#include <QTest>

#include <filesystem>

namespace krel::test {
namespace {

// A git that runs the real one and keeps what reaches it: the pathspecs `git reset` reads and the
// arguments of each `git status`, a line each.
class LoggingGit {
public:
    LoggingGit()
    {
        const std::string realGit = GitRunSettings::current().gitInstance.executablePath().toStdString();
        writeScript(folder_.file("git"), "case \"$*\" in\n"
                                         "  *' reset HEAD '*) tee -a '" + pathspecs() + "' | '" + realGit + "' \"$@\"; exit $?;;\n"
                                         "  *' status '*) echo \"$*\" >> '" + statusRuns() + "';;\n"
                                         "esac\nexec '" + realGit + "' \"$@\"\n");
        logged_.emplace(QString::fromStdString(folder_.file("git")));
    }
    std::string pathspecs() const { return folder_.file("pathspecs"); }
    std::string statusRuns() const { return folder_.file("status"); }

private:
    TempDir folder_;
    std::optional<GitIs> logged_;
};

// git gets pathspecs on standard input; a folder the user unstages whole reaches it as the folder,
// so git matches one prefix instead of every index entry against every path. What the list does
// not show, under its filter, stays staged; the folder's name is taken literally.
TEST_F(StagingTest, UnstagingAFolderGivesGitTheFolderUnlessTheFilterHidesSomeOfIt)
{
    const struct {
        const char* name;
        QString filter;
        std::string pathspecs; // what reached `git reset`, NUL-separated
        std::string stagedAfter;
    } cases[] = {
        {"whole folder", "", "d*/", "dz/c.txt\n"},
        {"under a filter", "a.txt", "d*/a.txt", "d*/new.txt\nd*/sub/b.txt\ndz/c.txt\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestRepo repo;
        repo.commit("base", {{"d*/a.txt", "1\n"}, {"d*/sub/b.txt", "1\n"}, {"dz/c.txt", "1\n"}});
        for (const char* file : {"d*/a.txt", "d*/sub/b.txt", "dz/c.txt", "d*/new.txt"})
            repo.write(file, "2\n");
        repo.git({"add", "-A"});
        const LoggingGit git;
        CommitController* view = commitViewOf(openTab(repo));
        ASSERT_TRUE(view);
        StageFileViewController* lists = view->stageFileViewController();
        if (!c.filter.isEmpty()) {
            QTest::keyClick(lists->stagedFileListView()->fileListController().outlineView(), Qt::Key_F,
                            Qt::ControlModifier);
            ASSERT_TRUE(lists->isFilterPanelOpen());
            QTest::keyClicks(QApplication::focusWidget(), c.filter);
            FileListViewController& staged = lists->stagedFileListView()->fileListController();
            ASSERT_TRUE(waitFor([&] { return staged.dataSource().filteredChangedFiles().size() == 1; }));
        }
        chooseInListMenu(view, false, "d*", "Unstage");
        ASSERT_TRUE(waitFor([&] { return !listFile(view, true, "d*/a.txt").has_value(); }));
        ASSERT_TRUE(waitForStaging(view));
        EXPECT_EQ(repo.git({"diff", "--cached", "--name-only"}), c.stagedAfter);
        EXPECT_EQ(fileBytes(git.pathspecs()), c.pathspecs);
    }
}

// Return on one file stages it and reads the status of that file (and of a staged deletion it may
// be the new name of) alone: in a large work tree a whole status costs seconds on every key.
TEST_F(StagingTest, StagingOneFileByKeyReadsOnlyItsOwnStatus)
{
    const struct {
        const char* name;
        QString file;
        QString stagedAs;
        ChangedFile::ChangeType type;
    } cases[] = {
        {"modified", "mod.txt", "mod.txt", ChangedFile::ChangeType::modified},
        {"new, the other half of a staged deletion", "moved.txt", "moved.txt", ChangedFile::ChangeType::renamed},
        {"deleted", "gone.txt", "gone.txt", ChangedFile::ChangeType::deleted},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestRepo repo;
        repo.commit("base", {{"mod.txt", "1\n"}, {"old.txt", "same content\n"}, {"gone.txt", "g\n"}});
        repo.write("mod.txt", "2\n");
        repo.git({"mv", "old.txt", "moved.txt"});
        repo.git({"reset", "-q", "--", "moved.txt"});
        repo.remove("gone.txt");
        const LoggingGit git;
        CommitController* view = activeCommitViewOf(repo);
        ASSERT_TRUE(view);
        FileListViewController& unstaged = view->stageFileViewController()->unstagedFileListView()->fileListController();
        ASSERT_TRUE(listFile(view, false, c.file));
        unstaged.select(c.file);
        std::filesystem::remove(git.statusRuns());
        QTest::keyClick(unstaged.outlineView(), Qt::Key_Return);
        ASSERT_TRUE(waitFor([&] { return listFile(view, true, c.stagedAs).has_value(); }));
        ASSERT_TRUE(waitForStaging(view));
        EXPECT_EQ(listFile(view, true, c.stagedAs)->changeType(), c.type);
        EXPECT_FALSE(listFile(view, false, c.file));
        const QString runs = QString::fromStdString(fileBytes(git.statusRuns()));
        for (const QString& run : runs.split(u'\n', Qt::SkipEmptyParts))
            EXPECT_TRUE(run.contains(" -- ")) << "a whole status: " << run.toStdString();
        EXPECT_FALSE(fileBytes(git.statusRuns()).empty());
    }
}

} // namespace
} // namespace krel::test
