#pragma once

// The commit view of a real tab, driven as the user drives it, with git as the oracle.

#include "ui/Commands/CommandsTestSupport.h"

#include "CommitView/CommitController.h"

namespace krel::test {

// a.txt changed on main ("main change") and on other ("other change"), other checked out; the
// caller merges or rebases to get the conflict.
void makeDivergedA(TestRepo& repo);

class StagingTest : public CommandsTest {
protected:
    void SetUp() override;

    krel::CommitController* commitViewOf(RepositoryController* controller);
    // The files of the unstaged or the staged list.
    static std::vector<krel::ChangedFile> listFiles(krel::CommitController* view, bool staged);
    static std::optional<krel::ChangedFile> listFile(krel::CommitController* view, bool staged, const QString& path);
    // Waits until no stage job runs, the tab runs no job and its refresh has delivered.
    static bool waitForStaging(krel::CommitController* view);
};

} // namespace krel::test
