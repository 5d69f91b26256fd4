/*
 * Runs LFS pull, fetch and smudge between two local repositories, so no server is needed.
 * LfsRemote::make builds the origin and a clone whose work tree still holds the pointer; each test
 * then works on the clone and compares the file or the returned bytes with content. The monitor
 * passed to a command carries its progress, output and final message, and can cancel it before it
 * starts.
 */
#include "Git/Commands/Lfs/LfsTransfers.h"
#include "git/Support/OperationHelpers.h"
#include "git/Support/QueryHelpers.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace krel;

using namespace krel::test;
using krel::ResultError;

namespace {

// 300 * 1024 + 4 = 307204 bytes, far more than the few lines of a pointer, so the two cannot be
// mixed up.
const std::string content = std::string(300 * 1024, 'x') + "end\n";

// A repository with one LFS file and a clone of it over file://, whose work tree holds only the pointer.
struct LfsRemote {
    TestRepo origin;
    TempDir folder;
    std::optional<TestRepo> clone;

    // Returns false before building anything when git-lfs is absent. The clone is then still
    // empty, so callers have to skip before they dereference it.
    bool make()
    {
        if (origin.tryGit({"lfs", "version"}).exitCode != 0)
            return false;
        // Install and track come before the commit, so that the committed blob is a pointer and
        // the bytes go into the origin's LFS store.
        origin.git({"lfs", "install", "--local"});
        origin.git({"lfs", "track", "*.bin"});
        origin.commit("data", {{"data.bin", content}});
        origin.git({"clone", "-q", "file://" + origin.path(), folder.file("clone")});
        clone.emplace(TestRepo::at(folder.file("clone")));
        // Installed after cloning: the filter was not yet configured when git checked out the
        // files, which is why data.bin is still a pointer.
        clone->git({"lfs", "install", "--local"});
        clone->git({"config", "lfs.standalonetransferagent", "lfs-standalone-file"});
        return true;
    }
};

} // namespace

TEST(LfsTransfers, PullFillsTheWorkTreeWithProgress)
{
    LfsRemote remote;
    if (!remote.make())
        GTEST_SKIP() << "git-lfs is not installed";
    // Shows that the pull has something to do; otherwise the comparison after it would prove
    // nothing.
    ASSERT_NE(fileContents(remote.clone->file("data.bin")), content);
    const auto module = moduleOf(*remote.clone);
    const auto monitor = newMonitor();
    const auto result = git::lfs::pull(*module, QStringLiteral("origin"), monitor);
    ASSERT_TRUE(result.ok()) << describe(result);
    EXPECT_EQ(fileContents(remote.clone->file("data.bin")), content);
    // Git sees the filled file as unchanged, since the filter turns it back into the committed
    // pointer.
    EXPECT_EQ(remote.clone->git({"status", "--porcelain"}), "");
    EXPECT_TRUE(monitor->output().contains("git lfs pull -- origin")) << monitor->output().toStdString();
    // git-lfs's own progress lines moved the job along.
    EXPECT_TRUE(monitor->progressMessage().value_or(QString()).contains("data.bin"))
        << monitor->progressMessage().value_or(QString()).toStdString();
    EXPECT_EQ(monitor->progress(), 100);
}

TEST(LfsTransfers, FetchFillsTheStoreAndACheckoutTheWorkTree)
{
    LfsRemote remote;
    if (!remote.make())
        GTEST_SKIP() << "git-lfs is not installed";
    const auto module = moduleOf(*remote.clone);
    const auto monitor = newMonitor();
    const auto result = git::lfs::fetch(*module, QStringLiteral("origin"), monitor);
    ASSERT_TRUE(result.ok()) << describe(result);
    // Fetch puts the object in the clone's store and leaves the work tree alone; the checkout
    // below then fills the file from that store.
    EXPECT_NE(fileContents(remote.clone->file("data.bin")), content);
    remote.clone->git({"lfs", "checkout"});
    EXPECT_EQ(fileContents(remote.clone->file("data.bin")), content);
}

TEST(LfsTransfers, FailureCarriesGitLfsErrorText)
{
    LfsRemote remote;
    if (!remote.make())
        GTEST_SKIP() << "git-lfs is not installed";
    const auto module = moduleOf(*remote.clone);
    const auto monitor = newMonitor();
    const auto result = git::lfs::pull(*module, QStringLiteral("nosuchremote"), monitor);
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error().kind, ResultError::Kind::gitUnknownError);
    EXPECT_EQ(result.error().stdoutText, "");
    EXPECT_FALSE(result.error().stderrText.isEmpty());
    EXPECT_EQ(monitor->progressMessage(), "LFS pull failed");
}

TEST(LfsTransfers, SmudgeTurnsAPointerIntoTheBytes)
{
    LfsRemote remote;
    if (!remote.make())
        GTEST_SKIP() << "git-lfs is not installed";
    // git show prints the blob as committed, without the smudge filter, so this is the pointer
    // text.
    const auto pointer = LfsPointer::parse(qs(remote.clone->git({"show", "HEAD:data.bin"})));
    ASSERT_TRUE(pointer);
    const auto module = moduleOf(*remote.clone);

    // Cancelled before git started: nothing runs, and the answer says so.
    const auto cancelled = newMonitor();
    cancelled->cancel();
    const auto none = git::lfs::smudge(*module, *pointer, cancelled);
    ASSERT_FALSE(none.ok());
    EXPECT_EQ(none.error().kind, ResultError::Kind::canceled);
    // The object's place in the clone's store. It must be looked at before the second smudge,
    // which has to fetch the object to give its bytes.
    const std::string sha = pointer->sha256String.toStdString();
    EXPECT_FALSE(std::filesystem::exists(remote.clone->gitDir() + "/lfs/objects/" + sha.substr(0, 2) + "/" +
                                         sha.substr(2, 2) + "/" + sha));

    const auto monitor = newMonitor();
    const auto bytes = git::lfs::smudge(*module, *pointer, monitor);
    ASSERT_TRUE(bytes.ok()) << describe(bytes);
    EXPECT_EQ(bytes.value().toStdString(), content);
    // A finished run leaves no cancel action behind on the monitor.
    EXPECT_FALSE(monitor->cancelationAction());
}
