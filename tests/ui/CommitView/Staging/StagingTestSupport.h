#pragma once

// The commit view of a real tab, driven as the user drives it, with git as the oracle.

#include "ui/Commands/CommandsTestSupport.h"

#include "CommitView/CommitController.h"

class QAction;
class QMenu;

namespace krel::test {

// a.txt changed on main ("main change") and on other ("other change"), other checked out; the
// caller merges or rebases to get the conflict.
void makeDivergedA(TestRepo& repo);

// The item of `menu` titled `title`, or none.
QAction* menuItem(const QMenu& menu, const QString& title);
// The context menu of the list's row of `path`, opened as a right click does.
void openListMenu(krel::CommitController* view, bool unstaged, const QString& path);
// Clicks the row of `path` in the commit view's list.
void clickListRow(krel::CommitController* view, bool unstaged, const QString& path);
// Right-clicks the row of `path` in the commit view's list and clicks `title` in the menu that opens.
void chooseInListMenu(krel::CommitController* view, bool unstaged, const QString& path, const QString& title);

class StagingTest : public CommandsTest {
protected:
    void SetUp() override;

    krel::CommitController* commitViewOf(RepositoryController* controller);
    // The commit view of a new tab of `repo` in its active window, the keys in the unstaged list
    // with a file selected, as the user finds it; none when it did not come so.
    krel::CommitController* activeCommitViewOf(TestRepo& repo);
    // The files of the unstaged or the staged list.
    static std::vector<krel::ChangedFile> listFiles(krel::CommitController* view, bool staged);
    static std::optional<krel::ChangedFile> listFile(krel::CommitController* view, bool staged, const QString& path);
    // Waits until no stage job runs, the tab runs no job and its refresh has delivered.
    static bool waitForStaging(krel::CommitController* view);
};

} // namespace krel::test
