/*
 * Holds one repository document for tests and lets them wait for its work. The constructor
 * connects queue, module and error signal, then blocks until the first refresh has delivered data
 * and status; the waits then follow a command's jobs through to the refresh they start.
 */
#include "DocumentSheetHost.h"

#include "Jobs/JobQueue.h"
#include "RepositoryTab/RefreshRepositoryCommand.h"
#include "ui/UiApplication.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace krel::test {

DocumentSheetHost::DocumentSheetHost(const QString& path)
    : jobQueue_(JobQueue::create())
{
    uiApplication();
    window_ = std::make_unique<QWidget>();
    document_.setJobQueue(jobQueue_);
    document_.setGitModule(GitModule::locate(path));
    // Connected before the first refresh, so that an error from that refresh is collected too.
    QObject::connect(&document_, &RepositoryDocument::errorOccurred, this,
                     [this](const ResultError& error) { showErrorSheet(error); });
    document_.refreshAll(true);
    EXPECT_TRUE(waitFor([this] { return document_.repositoryData() && document_.repositoryStatus(); }));
    EXPECT_TRUE(waitForRefresh());
}

bool DocumentSheetHost::waitForRefresh()
{
    return waitFor([this] { return !document_.refreshRepositoryCommand()->activeRefreshJob(); });
}

bool DocumentSheetHost::waitForJobs()
{
    if (!waitFor([this] { return jobQueue_->runningJobCount() == 0; }))
        return false;
    // A job posts its completion before it leaves the queue; run it, since it starts the refresh.
    QCoreApplication::sendPostedEvents();
    return waitForRefresh();
}

} // namespace krel::test
