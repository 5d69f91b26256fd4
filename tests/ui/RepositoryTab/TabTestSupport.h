#pragma once

// Repository tabs opened through the window manager on real repositories, and what the tests
// compare them with: git's own answers.

#include "ui/Window/WindowTestSupport.h"

#include "RepositoryTab/RefreshRepositoryCommand.h"
#include "RepositoryTab/RepositoryController.h"

#include <QStringList>

#include <string>

namespace krel::test {

class TabTest : public WindowTest {
public:
    // Opens the repository and waits until its first refresh has delivered.
    RepositoryController* openTab(const TestRepo& repo);
    // Waits until the tab's refresh job has applied its last result.
    static bool waitForRefresh(RepositoryController* controller);
    // Waits until the tab runs no job and its refresh has delivered.
    static bool waitForJobs(RepositoryController* controller);
    // The tab showing `controller`.
    static krel::KrelWindowController* tabOf(RepositoryController* controller);
    // One "X  path" / " X path" line per entry, as the file-status trace writes them.
    static QStringList lines(const std::vector<krel::ChangedFile>& files);
    // What a full "git status" reports, read by the status parser.
    static QStringList gitStatusLines(TestRepo& repo);
    // Commits on main and on a branch "side" whose commit the list leaves out, as it leaves out
    // those past the loaded commits of a long history: the saved filter shows main only. Answers
    // side's commit.
    static std::string withSideBranchFilteredOut(TestRepo& repo);
};

} // namespace krel::test
