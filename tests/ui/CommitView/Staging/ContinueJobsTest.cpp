/*
 * Checks how an interrupted operation is continued, at two levels. The first tests stop a real
 * rebase at a conflict, press the commit button and compare the window with git's state, once with
 * success and once with the index locked. The others call ContinueJobs directly: the sync loop
 * reads its next step from a file under the git directory, and parseNextStep decides which texts
 * count as a step.
 */
#include "ui/CommitView/Staging/StagingTestSupport.h"

#include "CommitView/Message/CommitHeaderTextView.h"
#include "CommitView/Staging/ContinueJobs.h"
#include "Git/GitModule.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QPushButton>

namespace krel::test {
namespace {

// A failed ASSERT here leaves only this helper, not the calling test. The file is closed on
// return, so the content is on disk before the loop reads it.
void writeSyncFile(const TestRepo& repo, const char* name, const QByteArray& content)
{
    QDir().mkpath(QString::fromStdString(repo.gitDir() + "/krel/sync"));
    QFile file(QString::fromStdString(repo.gitDir() + "/krel/sync/" + name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
}

QByteArray syncFileText(const TestRepo& repo, const char* name)
{
    QFile file(QString::fromStdString(repo.gitDir() + "/krel/sync/" + name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A rebase of other onto main stopped at its conflict, resolved and staged.
void makeResolvedRebase(TestRepo& repo)
{
    makeDivergedA(repo);
    // The rebase is expected to stop at the conflict with a failing exit code, hence tryGit.
    repo.tryGit({"rebase", "main"});
    repo.write("a.txt", "resolved\n");
    repo.git({"add", "a.txt"});
}

using ContinueJobsTest = StagingTest;

TEST_F(ContinueJobsTest, ContinueRebaseFinishesTheRebaseAndEmptiesTheMessage)
{
    TestRepo repo;
    makeResolvedRebase(repo);
    CommitController* view = commitViewOf(openTab(repo));
    ASSERT_TRUE(view);
    EXPECT_EQ(view->commitButton()->text(), "Continue Rebase");
    ASSERT_TRUE(view->commitButton()->isEnabled());
    view->commitButton()->click();
    // Checked without waiting: the click itself must mark the commit as in progress and lock the
    // message.
    EXPECT_TRUE(view->committingInProgress());
    EXPECT_TRUE(view->messageTextView()->isReadOnly());
    ASSERT_TRUE(waitFor([&] { return !view->committingInProgress(); }));
    ASSERT_TRUE(waitForJobs(view->repositoryController()));
    // git keeps a running rebase's state in this folder, so its absence means the rebase has
    // ended.
    EXPECT_FALSE(QDir(QString::fromStdString(repo.gitDir() + "/rebase-merge")).exists());
    EXPECT_EQ(repo.git({"log", "-2", "--format=%s"}), "other change\nmain change\n");
    EXPECT_TRUE(view->messageTextView()->string().isEmpty());
    EXPECT_FALSE(view->amendCheckBox()->isChecked());
    EXPECT_EQ(view->commitButton()->text(), "Commit");
}

TEST_F(ContinueJobsTest, FailedContinueShowsTheErrorAndFreesTheButton)
{
    TestRepo repo;
    makeResolvedRebase(repo);
    CommitController* view = commitViewOf(openTab(repo));
    ASSERT_TRUE(view);
    // Another git holds the index: the continue cannot commit.
    repo.write(".git/index.lock", "");
    view->commitButton()->click();
    ASSERT_TRUE(waitFor([&] { return !view->committingInProgress(); }));
    ASSERT_TRUE(waitForJobs(view->repositoryController()));
    EXPECT_EQ(errorSheetCount(view->repositoryController()), 1);
    // The rebase is still pending after the failure, so it can be continued again once the lock is
    // gone.
    EXPECT_TRUE(QDir(QString::fromStdString(repo.gitDir() + "/rebase-merge")).exists());
    repo.remove(".git/index.lock");
    EXPECT_TRUE(view->commitButton()->isEnabled());
}

TEST_F(ContinueJobsTest, SyncLoopRunsTheRemainingSteps)
{
    TestRepo repo;
    repo.commitFile("a.txt", "a\n", "base");
    const GitModule module(QString::fromStdString(repo.path()), QString::fromStdString(repo.gitDir()));
    std::vector<int> ran;
    // Stands in for the real steps: it records the number it is given and removes the sync
    // directory, which writeSyncFile therefore creates again for the cases below.
    const ContinueJobs::SyncStep steps = [&](int step, const std::shared_ptr<JobMonitor>&) -> ContinueJobs::Outcome {
        ran.push_back(step);
        QDir(ContinueJobs::syncDirectory(module)).removeRecursively();
        return std::monostate{};
    };
    // Step 4 without submodules to update moves on to step 5.
    writeSyncFile(repo, "next-step", "4");
    EXPECT_TRUE(ContinueJobs::runSyncLoop(module, {}, nullptr, steps).ok());
    EXPECT_EQ(ran, std::vector<int>{5});

    // Unreadable steps must fail with the error and leave the file as it was.
    for (const QByteArray& bad : {QByteArray("4\n"), QByteArray("6"), QByteArray()}) {
        writeSyncFile(repo, "next-step", bad);
        const auto outcome = ContinueJobs::runSyncLoop(module, {}, nullptr, steps);
        ASSERT_FALSE(outcome.ok()) << bad.toStdString();
        EXPECT_EQ(outcome.error().text, "Invalid sync directory. Cannot read next step");
        EXPECT_EQ(syncFileText(repo, "next-step"), bad);
    }
}

TEST(ContinueJobsNextStep, OnlyAWholeNumberFromZeroToFive)
{
    // A sign is accepted when the value stays in range, so "+3" gives 3 and "-0" gives 0, while
    // "-1" and "6" fall outside. Whitespace on either side is refused, even a trailing newline.
    const std::pair<QByteArray, std::optional<int>> cases[] = {
        {"0", 0}, {"5", 5}, {"+3", 3}, {"-0", 0}, {"6", std::nullopt}, {"-1", std::nullopt},
        {"4\n", std::nullopt}, {" 4", std::nullopt}, {"", std::nullopt}, {"x", std::nullopt},
    };
    for (const auto& [text, step] : cases)
        EXPECT_EQ(ContinueJobs::parseNextStep(text), step) << text.toStdString();
}

} // namespace
} // namespace krel::test
