/*
 * Opens repository tabs for tests and turns their background work into waits, after which a test
 * can read the result. It also writes the tab's changed files and git's own status in one line
 * format, so that the two can be compared as lists.
 */
#include "TabTestSupport.h"

#include "RepositoryTab/RefreshFileStatusCommand.h"
#include "Git/Commands/RepositoryStatus/GetChangedFilesGitCommand.h"
#include "Jobs/Job.h"
#include "Jobs/JobQueue.h"

#include <QCoreApplication>

namespace krel::test {

RepositoryController* TabTest::openTab(const TestRepo& repo)
{
    KrelWindowController* tab = open(repo.path());
    if (!tab || !tab->repositoryController())
        return nullptr;
    RepositoryController* controller = tab->repositoryController();
    // Data and status are waited for first: the wait for the refresh job alone would also pass
    // before a job had started.
    EXPECT_TRUE(waitFor([controller] { return controller->document()->repositoryData() && controller->document()->repositoryStatus(); }));
    EXPECT_TRUE(waitForRefresh(controller));
    return controller;
}

bool TabTest::waitForRefresh(RepositoryController* controller)
{
    // True as well when no refresh was ever started, so the refresh must be under way before this
    // is called.
    return waitFor([controller] { return !controller->document()->refreshRepositoryCommand()->activeRefreshJob(); });
}

bool TabTest::waitForJobs(RepositoryController* controller)
{
    if (!waitFor([controller] { return controller->document()->jobQueue()->runningJobCount() == 0; }))
        return false;
    // A job posts its completion before it leaves the queue; run it, since it is what starts the refresh.
    QCoreApplication::sendPostedEvents();
    return waitForRefresh(controller);
}

KrelWindowController* TabTest::tabOf(RepositoryController* controller)
{
    for (QWidget* widget = controller->parentWidget(); widget; widget = widget->parentWidget()) {
        if (auto* tab = qobject_cast<KrelWindowController*>(widget))
            return tab;
    }
    return nullptr;
}

QStringList TabTest::lines(const std::vector<ChangedFile>& files)
{
    QStringList result;
    for (const ChangedFile& file : files)
        result << RefreshFileStatusCommand::traceLine(file);
    return result;
}

QStringList TabTest::gitStatusLines(TestRepo& repo)
{
    // With -z the records end in a null character and paths are not quoted; the untracked option
    // names each file in a new folder instead of the folder alone.
    const std::string output = repo.git({"status", "--porcelain", "-z", "--untracked-files=all"});
    const auto collection = GetChangedFilesGitCommand().parseLines(
        GetChangedFilesGitCommand::records(QString::fromStdString(output)), {});
    return lines(collection.changedFiles);
}

std::string TabTest::withSideBranchFilteredOut(TestRepo& repo)
{
    repo.commit("first", {{"a.txt", "1\n"}});
    repo.git({"checkout", "-q", "-b", "side"});
    const std::string side = repo.commit("side work", {{"b.txt", "1\n"}});
    repo.git({"checkout", "-q", "main"});
    repo.commit("second", {{"a.txt", "2\n"}});
    repo.write(".git/krel-settings", R"({"filterReferences":["refs/heads/main"]})");
    return side;
}

} // namespace krel::test
