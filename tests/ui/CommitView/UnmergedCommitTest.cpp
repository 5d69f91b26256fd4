// While any file is still unmerged the commit button does not commit, whatever stopped on the
// conflict: git would refuse, or a file left with its markers would be committed.

#include "ui/CommitView/Staging/StagingTestSupport.h"

#include "CommitView/Message/CommitMessageEditor.h"

#include <QPushButton>

namespace krel::test {
namespace {

// a.txt and b.txt changed on main and on "other", main checked out.
void makeTwoConflictingFiles(TestRepo& repo)
{
    repo.commit("base", {{"a.txt", "base a\n"}, {"b.txt", "base b\n"}});
    repo.branch("other");
    repo.commit("main change", {{"a.txt", "main a\n"}, {"b.txt", "main b\n"}});
    repo.checkout("other");
    repo.commit("other change", {{"a.txt", "other a\n"}, {"b.txt", "other b\n"}});
    repo.checkout("main");
}

struct StopCase {
    const char* name;
    std::function<void(TestRepo&)> stop;
};

class UnmergedCommitTest : public StagingTest {
protected:
    // Writes the file's resolution and stages it from the unstaged list's menu, as the user does.
    static void resolve(CommitController* view, TestRepo& repo, const std::string& path)
    {
        repo.write(path, "resolved " + path + "\n");
        chooseInListMenu(view, true, QString::fromStdString(path), QStringLiteral("Stage"));
        ASSERT_TRUE(waitForStaging(view)) << path;
    }
};

TEST_F(UnmergedCommitTest, TheButtonWaitsForTheLastConflictThenCommitsTheResolutions)
{
    const StopCase cases[] = {
        {"merge", [](TestRepo& repo) { repo.tryGit({"merge", "other"}); }},
        {"cherry-pick", [](TestRepo& repo) { repo.tryGit({"cherry-pick", "other"}); }},
        {"revert",
         [](TestRepo& repo) {
             repo.commit("later", {{"a.txt", "later a\n"}, {"b.txt", "later b\n"}});
             repo.tryGit({"revert", "--no-edit", "HEAD~1"});
         }},
        {"stash", [](TestRepo& repo) {
             repo.write("a.txt", "stashed a\n");
             repo.write("b.txt", "stashed b\n");
             repo.git({"stash"});
             repo.git({"merge", "-q", "--no-edit", "other", "-X", "theirs"});
             repo.tryGit({"stash", "pop"});
         }},
    };
    for (const StopCase& test : cases) {
        SCOPED_TRACE(test.name);
        TestRepo repo;
        makeTwoConflictingFiles(repo);
        test.stop(repo);
        ASSERT_EQ(repo.git({"diff", "--name-only", "--diff-filter=U"}), "a.txt\nb.txt\n");
        CommitController* view = activeCommitViewOf(repo);
        ASSERT_TRUE(view);
        // Typed first: the message stays until the commit, also where no operation stopped.
        if (view->messageTextView()->string().isEmpty())
            QTest::keyClicks(view->messageTextView(), QStringLiteral("Resolved"));

        ASSERT_NO_FATAL_FAILURE(resolve(view, repo, "a.txt"));
        EXPECT_FALSE(view->commitButton()->isEnabled()) << view->commitButton()->text().toStdString();
        QTest::mouseClick(view->commitButton(), Qt::LeftButton);
        ASSERT_TRUE(waitForStaging(view));
        EXPECT_EQ(repo.git({"diff", "--name-only", "--diff-filter=U"}), "b.txt\n");

        ASSERT_NO_FATAL_FAILURE(resolve(view, repo, "b.txt"));
        ASSERT_TRUE(waitFor([&] { return view->commitButton()->isEnabled(); }))
            << view->messageTextView()->string().toStdString();
        EXPECT_EQ(view->commitButton()->text(), QStringLiteral("Commit 2 Files"));
        const std::string before = repo.revParse("HEAD");
        QTest::mouseClick(view->commitButton(), Qt::LeftButton);
        ASSERT_TRUE(waitFor([&] { return repo.revParse("HEAD") != before; }));
        EXPECT_EQ(repo.git({"show", "HEAD:a.txt"}), "resolved a.txt\n");
        EXPECT_EQ(repo.git({"show", "HEAD:b.txt"}), "resolved b.txt\n");
        EXPECT_EQ(repo.git({"ls-files", "--unmerged"}), "");
    }
}

} // namespace
} // namespace krel::test
