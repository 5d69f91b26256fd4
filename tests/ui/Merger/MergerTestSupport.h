#pragma once

// Conflicted repositories opened in a tab, and the merger's sheet and conflict view over them.

#include "Git/Status/ChangedFile.h"
#include "ui/RepositoryTab/TabTestSupport.h"

#include <string>
#include <vector>

namespace krel {
class SideBySideMergeController;
class MergeConflictViewController;
}

namespace krel::test {

class MergerTest : public TabTest {
protected:
    void SetUp() override;

    // "f" of 30 lines, changed on lines 3, 13 and 23 by "main" (L1..L3) and by "feature"
    // (R1..R3), then merged: three conflicts.
    static void makeThreeConflicts(TestRepo& repo);
    // The unmerged file of the tab's last status.
    static krel::ChangedFile unmergedFile(RepositoryController* controller, const QString& path);
    // Opens the sheet through its command and waits until the file is shown.
    static krel::SideBySideMergeController* openSheet(RepositoryController* controller, const QString& path);
    // Waits until the sheet has gone; false on the deadline.
    static bool waitForSheetEnd(const QPointer<krel::SideBySideMergeController>& sheet);
    // The conflict view for the file as the commit view makes it.
    static krel::MergeConflictViewController* conflictView(RepositoryController* controller, const QString& path);
    // `git merge-file -p` over the file's stages, with "--ours", "--theirs" or "--union".
    static std::string mergeFileOfStages(TestRepo& repo, const std::string& path, const std::string& option);
};

} // namespace krel::test
