/*
 * Makes commits in real repositories and checks the summary shown on the monitor, the error a
 * refused commit carries, and the history git ends up with. The helper runs each commit with a new
 * monitor and hands back both, because the summary and the job's state are on the monitor and not
 * in the result. Some tests make the commit fail through a hook or a held lock, and one signs it
 * with a temporary key.
 */
#include "Git/Commands/Commit/Commit.h"
#include "git/Support/OperationHelpers.h"
#include "Runs/Environment/PrivateTempDir.h"
#include "git/Support/QueryHelpers.h"

#include <QDir>

#include <gtest/gtest.h>

using namespace krel;

using namespace krel::test;
using krel::JobMonitorState;
using krel::ResultError;

namespace {

struct Committed {
    krel::GitResult<std::monostate> result;
    std::shared_ptr<krel::JobMonitor> monitor;
};

Committed commit(const std::shared_ptr<GitModule>& module, const QString& message, bool amend = false,
                 bool noVerify = false)
{
    const auto monitor = newMonitor();
    auto result = git::commit::run(module, message, false, amend, true, noVerify, monitor);
    return {std::move(result), monitor};
}

// One commit, and a change of its file staged.
void stageAChange(TestRepo& repo)
{
    repo.commit("base", {{"a.txt", "a\n"}});
    repo.write("a.txt", "b\n");
    repo.git({"add", "a.txt"});
}

// The cut at seven characters also drops the newline git prints.
std::string shortHead(TestRepo& repo) { return repo.git({"rev-parse", "--short", "HEAD"}).substr(0, 7); }

} // namespace

TEST(Commit, SummariesOfRealCommits)
{
    TestRepo repo;
    const auto module = moduleOf(repo);
    repo.write("a.txt", "a\n");
    repo.git({"add", "a.txt"});
    auto root = commit(module, "root");
    ASSERT_TRUE(root.result.ok()) << describe(root.result);
    EXPECT_EQ(root.monitor->state(), JobMonitorState::succeeded);
    EXPECT_EQ(root.monitor->progressMessage(), "Committed 1 file to main (root-commit) (" + qs(shortHead(repo)) + ")");

    repo.write("b.txt", "b\n");
    repo.write("c.txt", "c\n");
    repo.git({"add", "."});
    const auto two = commit(module, "two files");
    ASSERT_TRUE(two.result.ok()) << describe(two.result);
    EXPECT_EQ(two.monitor->progressMessage(), "Committed 2 files to main (" + qs(shortHead(repo)) + ")");

    repo.write("a.txt", "changed\n");
    repo.git({"add", "a.txt"});
    // An amended commit is counted against its parent, not by what was just staged: b.txt and
    // c.txt from before plus a.txt make 3.
    const auto amended = commit(module, "two files and a change", true);
    ASSERT_TRUE(amended.result.ok()) << describe(amended.result);
    EXPECT_EQ(amended.monitor->progressMessage(), "Amended commit with 3 files in main");
    EXPECT_EQ(repo.git({"log", "-1", "--format=%s"}), "two files and a change\n");
    // Still two commits, so the amend replaced the second one.
    EXPECT_EQ(repo.git({"rev-list", "--count", "HEAD"}), "2\n");

    // Without a branch the summary names the detached HEAD in its place.
    repo.git({"checkout", "-q", "--detach"});
    repo.write("d.txt", "d\n");
    repo.git({"add", "d.txt"});
    const auto detached = commit(module, "detached");
    ASSERT_TRUE(detached.result.ok()) << describe(detached.result);
    EXPECT_EQ(detached.monitor->progressMessage(), "Committed 1 file to detached HEAD (" + qs(shortHead(repo)) + ")");
}

TEST(Commit, SummaryTexts)
{
    const QString line = QStringLiteral("[main 1a2b3c4] Fix\n");
    struct Case {
        QString output;
        bool amend;
        std::optional<QString> expected;
    };
    // Both parts of git's output are needed: the bracketed line for branch and hash, and the count
    // of files. With either one absent there is no summary. For an amend the hash is left out.
    const Case cases[] = {
        {line + " 2 files changed, 5 insertions(+)\n", false, "Committed 2 files to main (1a2b3c4)"},
        {line + " 2 files changed, 5 insertions(+)\n", true, "Amended commit with 2 files in main"},
        {line + " 0 files changed, 0 insertions(+)\n", false, "Committed 0 files to main (1a2b3c4)"},
        {QStringLiteral(" 1 file changed, 1 deletion(-)\n"), false, std::nullopt},
        {line, false, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(git::commit::summary(c.output, c.amend), c.expected) << c.output.toStdString();
}

TEST(Commit, RefusalCarriesWhatARepeatNeeds)
{
    TestRepo repo;
    stageAChange(repo);
    const auto module = moduleOf(repo);
    repo.write(".git/hooks/pre-commit", "#!/bin/sh\necho 'rejected by hook' >&2\nexit 1\n");
    // git runs a hook only if it is executable.
    std::filesystem::permissions(repo.file(".git/hooks/pre-commit"), std::filesystem::perms::owner_all);

    const auto rejected = commit(module, "message");
    ASSERT_FALSE(rejected.result.ok());
    const ResultError& error = rejected.result.error();
    ASSERT_EQ(error.kind, ResultError::Kind::gitCommitFailed) << describe(rejected.result);
    EXPECT_TRUE(error.error.contains("rejected by hook")) << error.error.toStdString();
    // The repeat below takes its message and amend flag from this error, so they must match what
    // was first asked for.
    EXPECT_EQ(error.message, "message");
    EXPECT_TRUE(error.commitAndPush);
    EXPECT_EQ(error.gitModule, module);
    // The job's row reads as failed.
    EXPECT_EQ(rejected.monitor->state(), JobMonitorState::failed);

    // The error sheet's repeat skips the hook.
    const auto repeated = commit(module, error.message, error.amend, true);
    ASSERT_TRUE(repeated.result.ok()) << describe(repeated.result);
    EXPECT_EQ(repo.git({"log", "-1", "--format=%s"}), "message\n");

    // The repeat used up the staged change, so git has nothing to commit. This fails even with
    // noVerify, and with the same kind as the hook's refusal.
    const auto nothing = commit(module, "nothing staged", false, true);
    ASSERT_FALSE(nothing.result.ok());
    EXPECT_EQ(nothing.result.error().kind, ResultError::Kind::gitCommitFailed);
}

TEST(Commit, MessageIsComposedAndItsFileRemoved)
{
    TestRepo repo;
    stageAChange(repo);
    const auto module = moduleOf(repo);
    const QString folder = krel::PrivateTempDir::path();
    // Listed before the commit, so a message file left behind would show as a difference
    // afterwards.
    const QStringList before = QDir(folder).entryList(QDir::Files);

    // The "e" followed by U+0301 must arrive as one composed character. The quotes and the line
    // starting with -m have to reach git as plain text.
    const QString decomposed = QStringLiteral("Cafe\u0301 \"quoted\"\n\n-m is not an option here");
    const auto done = commit(module, decomposed);
    ASSERT_TRUE(done.result.ok()) << describe(done.result);
    EXPECT_EQ(qs(repo.git({"log", "-1", "--format=%B"})).trimmed(),
              decomposed.normalized(QString::NormalizationForm_C));
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), before);
}

TEST(Commit, LockedIndexIsReportedAfterTheRetries)
{
    TestRepo repo;
    stageAChange(repo);
    const auto module = moduleOf(repo);
    // With this lock file present git refuses to change the index. Nothing removes it during the
    // test, so the retries fail too.
    repo.write(".git/index.lock", "");

    const auto locked = commit(module, "locked");
    ASSERT_FALSE(locked.result.ok());
    EXPECT_EQ(locked.result.error().kind, ResultError::Kind::repositoryIsLocked);
    EXPECT_EQ(locked.monitor->state(), JobMonitorState::failed);
    EXPECT_EQ(locked.monitor->progressMessage(), "repository is locked");
    // Exactly three retry notices come before the commit gives up.
    EXPECT_EQ(locked.monitor->output().count("Repository is locked. Retrying"), 3);
}

TEST(Commit, SignedWithTheRepositoryKey)
{
    const ThrowawayGpgKey key;
    // No fingerprint means there is no key to sign with, so the test is skipped with the reason
    // instead of failing.
    if (key.fingerprint().empty())
        GTEST_SKIP() << key.failure();
    TestRepo repo;
    stageAChange(repo);
    const auto module = moduleOf(repo);
    // The key is set in the repository settings, as the commit call has no argument for it.
    module->settings().modify([&](RepositorySettings::Values& values) { values.signingKey = qs(key.fingerprint()); });

    const auto signedCommit = commit(module, "signed");
    ASSERT_TRUE(signedCommit.result.ok()) << describe(signedCommit.result) << signedCommit.monitor->output().toStdString();
    EXPECT_EQ(signedCommit.monitor->progressMessage(), "Committed 1 file to main (" + qs(shortHead(repo)) + ")");
    // %GF prints the fingerprint of the signing key, so this shows which key was used and not only
    // that a signature exists.
    EXPECT_EQ(repo.git({"log", "-1", "--format=%GF"}), key.fingerprint() + "\n");
}
