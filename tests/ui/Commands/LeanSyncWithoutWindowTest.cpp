#include "ui/Commands/DocumentSheetHost.h"
#include "ui/Commands/LeanSyncFixture.h"

#include "Commands/LeanBranching/LeanBranchingSync.h"
#include "ui/UiApplication.h"

#include <gtest/gtest.h>

namespace krel::test {
namespace {

// The sync needs the tab's document and job queue, not a window.
TEST(LeanSyncWithoutWindowTest, SyncsOnTheDocumentAlone)
{
    auto f = LeanSyncFixture::make({});
    DocumentSheetHost host(QString::fromStdString(f->clone->path()));
    LeanBranchingSync::execute(host);
    ASSERT_TRUE(host.waitForJobs());
    EXPECT_TRUE(host.errors.empty());
    f->expectSynced();
}

} // namespace
} // namespace krel::test
