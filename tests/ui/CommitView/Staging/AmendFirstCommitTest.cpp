/*
 * Drives the window through an amend of a repository's only commit and compares the outcome with
 * git's own view. The staged list, the diff pane, the subject field and the commit button are used
 * in that order, each step waiting for the previous one to show. pathsOf and shownDiff turn what
 * the window shows into values that can be polled until they match.
 */
#include "ui/CommitView/Staging/StagingTestSupport.h"

#include "CommitView/FileLists/StageFileViewController.h"
#include "CommitView/Message/CommitHeaderTextView.h"
#include "Diff/File/CommitFileDiffView.h"
#include "Git/Diff/ParsedDiffContent.h"
#include "git/Support/GermanGitMessages.h"

#include <QCheckBox>
#include <QPushButton>
#include <QTest>

namespace krel::test {
namespace {

QStringList pathsOf(const std::vector<ChangedFile>& files)
{
    QStringList paths;
    for (const ChangedFile& file : files)
        paths.append(file.path());
    return paths;
}

// The diff pane's parsed diff of `path`, once shown.
DiffPtr shownDiff(CommitController* view, const QString& path)
{
    // Null covers a pane with no content, a failed load, content that is no parsed diff, and a
    // diff of another path, so a caller can poll until the newly selected file replaces the
    // earlier one.
    const auto& content = view->commitDiffView()->content();
    if (!content || !content->ok())
        return nullptr;
    const auto parsed = std::dynamic_pointer_cast<const ParsedDiffContent>(content->value());
    return parsed && parsed->diff() && parsed->diff()->newFilepath == path ? parsed->diff() : nullptr;
}

} // namespace

// A repository of one commit, its last commit amended from the window: the staged list holds the
// commit's files, a file's diff shows it whole and unstaging it leaves it out of the new root
// commit. git answers in German, as it does for such a user.
TEST_F(StagingTest, AmendingTheOnlyCommitRewritesItAsTheOnlyCommit)
{
    TestRepo repo;
    repo.commit("first", {{"a.txt", "one\n"}, {"b.txt", "b\n"}});
    // This edit stays unstaged throughout: the amended commit must still hold "one\n", which shows
    // that it takes a.txt from the index and not from the work tree.
    repo.write("a.txt", "two\n");
    const GermanGitMessages german;
    CommitController* view = activeCommitViewOf(repo);
    ASSERT_TRUE(view);

    QTest::mouseClick(view->amendCheckBox(), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return pathsOf(listFiles(view, true)) == QStringList({"a.txt", "b.txt"}); }))
        << pathsOf(listFiles(view, true)).join(',').toStdString();
    ASSERT_TRUE(waitFor([&] { return view->commitMessage() == "first"; }));

    clickListRow(view, false, "b.txt");
    DiffPtr diff;
    ASSERT_TRUE(waitFor([&] { return (diff = shownDiff(view, "b.txt")) != nullptr; }));
    // The only commit has no parent, so the file has no old side.
    EXPECT_FALSE(diff->oldFilepath);
    EXPECT_EQ(diff->lines, QStringList{"b\n"});

    QWidget* staged = view->stageFileViewController()->stagedFileListView()->fileListController().outlineView();
    QTest::keyClick(staged, Qt::Key_S, Qt::ControlModifier);
    // With no parent version to go back to, unstaging removes b.txt from the index entirely.
    ASSERT_TRUE(waitFor([&] { return repo.git({"ls-files"}) == "a.txt\n"; })) << repo.git({"ls-files"});
    ASSERT_TRUE(waitForStaging(view));
    EXPECT_TRUE(waitFor([&] { return pathsOf(listFiles(view, true)) == QStringList{"a.txt"}; }))
        << pathsOf(listFiles(view, true)).join(',').toStdString();

    CommitHeaderTextView* subject = view->messageTextView();
    QTest::mouseClick(subject->viewport(), Qt::LeftButton);
    // Selecting everything first makes the typed subject replace "first", which the amend had
    // filled in.
    QTest::keyClick(subject, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(subject, "Only a");
    ASSERT_TRUE(waitFor([&] { return view->commitButton()->isEnabled(); }));
    QTest::mouseClick(view->commitButton(), Qt::LeftButton);

    ASSERT_TRUE(waitFor([&] { return repo.git({"log", "-1", "--format=%s"}) == "Only a\n"; }))
        << repo.git({"log", "--format=%s"});
    // A count of 1 means the commit was replaced; a commit added on top would give 2.
    EXPECT_EQ(repo.git({"rev-list", "--count", "HEAD"}), "1\n");
    EXPECT_EQ(repo.git({"ls-tree", "-r", "--name-only", "HEAD"}), "a.txt\n");
    EXPECT_EQ(repo.git({"show", "HEAD:a.txt"}), "one\n");
    EXPECT_EQ(repo.git({"status", "--porcelain"}), " M a.txt\n?? b.txt\n");
}

} // namespace krel::test
