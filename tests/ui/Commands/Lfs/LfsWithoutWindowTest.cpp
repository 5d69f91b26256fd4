#include "ui/Commands/DocumentSheetHost.h"
#include "ui/Commands/Lfs/LfsLocksServer.h"

#include "Commands/Lfs/LfsLock.h"
#include "Commands/Lfs/LfsUnlock.h"
#include "support/TestRepo.h"
#include "ui/UiApplication.h"

#include <gtest/gtest.h>

namespace krel::test {
namespace {

// Locking needs the tab's document and job queue, not a window; the server is asked what it holds.
TEST(LfsWithoutWindowTest, LockUnlockAndAFailedUnlockOnTheDocumentAlone)
{
    uiApplication();
    LfsLocksServer server;
    TestRepo repo;
    repo.commitFile("a.bin", "a\n", "first");
    repo.git({"config", "lfs.url", server.url()});
    repo.git({"config", "lfs.locksverify", "false"});
    DocumentSheetHost host(QString::fromStdString(repo.path()));

    LfsLock::execute(host, QStringLiteral("a.bin"));
    ASSERT_TRUE(host.waitForJobs());
    ASSERT_EQ(server.locks.size(), 1u);
    EXPECT_EQ(server.locks.begin()->second.path, "a.bin");

    LfsUnlock::execute(host, QStringLiteral("a.bin"));
    ASSERT_TRUE(host.waitForJobs());
    EXPECT_TRUE(server.locks.empty());
    EXPECT_TRUE(host.errors.empty());

    // Nothing is locked any more: the failure reaches the tab's error display.
    LfsUnlock::execute(host, QStringLiteral("a.bin"));
    ASSERT_TRUE(host.waitForJobs());
    EXPECT_EQ(host.errors.size(), 1u);
}

} // namespace
} // namespace krel::test
