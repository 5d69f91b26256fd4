// The activity window opened from a main window's status view, over real repository tabs.

#include "Activity/ActivityManagerController.h"
#include "Activity/ActivityManagerTableCellView.h"
#include "Activity/JobItem.h"
#include "Jobs/Job.h"
#include "Jobs/JobQueue.h"
#include "Toolbar/RepositoryStatusView.h"
#include "Toolbar/ToolbarManager.h"
#include "Widgets/Layout/ThinProgressIndicator.h"
#include "Window/KrelWindowController.h"
#include "Window/MainWindow.h"
#include "platform/PreferenceKey.h"
#include "platform/UserDefaults.h"
#include "ui/ChosenGit.h"
#include "ui/RepositoryTab/TabTestSupport.h"
#include "Runs/GitRequest.h"
#include "Runs/Output/ProcessOutputHandler.h"

#include <QPlainTextEdit>

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QTableWidget>
#include <QTest>
#include <QThread>
#include <QToolButton>

#include <atomic>

namespace krel::test {
namespace {

class WindowActivityTest : public TabTest {};

ActivityManagerController* shownActivity()
{
    for (QWidget* shown : QApplication::topLevelWidgets())
        if (auto* found = qobject_cast<ActivityManagerController*>(shown); found && found->isVisible())
            return found;
    return nullptr;
}

// A clone or fetch started in one tab was missing from the list opened in another tab of the same
// window, and a running job's row showed no progress bar.
TEST_F(WindowActivityTest, ListsTheJobsOfEveryTabOfTheWindowWithTheirProgress)
{
    UserDefaults::standard().set(PreferenceKey::activityManagerViewMode, 1);
    TestRepo first, second;
    first.commitFile("a.txt", "a\n", "first");
    second.commitFile("b.txt", "b\n", "second");
    RepositoryController* firstTab = openTab(first);
    RepositoryController* secondTab = openTab(second);
    ASSERT_TRUE(firstTab && secondTab);
    MainWindow* window = tabOf(secondTab)->mainWindow();
    ASSERT_EQ(tabOf(firstTab)->mainWindow(), window);

    std::atomic<bool> release = false;
    auto held = std::make_shared<Job>(QStringLiteral("Held in the first tab"), Job::logged | 6,
                                      [&release](const std::shared_ptr<JobMonitor>& monitor) {
                                          monitor->update(50, QStringLiteral("Receiving"), JobMonitorState::inProgress);
                                          while (!release && !monitor->isCanceled())
                                              QThread::msleep(5);
                                          monitor->succeed(QStringLiteral("done"));
                                      });
    tabOf(firstTab)->jobQueue()->schedule(held);
    ASSERT_TRUE(waitFor([&] { return held->status() == Job::Status::running; }));

    window->selectWindow(tabOf(secondTab));
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    QTest::mouseClick(window->toolbarManager()->statusView()->showActivityManagerButton(), Qt::LeftButton);
    ActivityManagerController* activity = nullptr;
    int row = -1;
    ASSERT_TRUE(waitFor([&] {
        activity = shownActivity();
        if (!activity)
            return false;
        for (int r = 0; r < activity->tableView()->rowCount(); ++r)
            if (activity->jobs()[size_t(r)]->job == held)
                row = r;
        return row >= 0;
    }));
    auto* cell = static_cast<ActivityManagerTableCellView*>(activity->tableView()->cellWidget(row, 0));
    ThinProgressIndicator* bar = cell->progressIndicator();
    // Drawn where the user sees it: inside its row, with a height, and moved to 52.5 percent.
    ASSERT_TRUE(waitFor([&] { return bar->isVisible() && qFuzzyCompare(bar->value(), 52.5); }));
    const QRect inRow(bar->mapTo(cell, QPoint(0, 0)), bar->size());
    EXPECT_GT(bar->height(), 0);
    EXPECT_TRUE(cell->rect().contains(inRow)) << inRow.y() << "+" << inRow.height() << " in " << cell->height();
    // Its track runs the whole way, past what is done.
    QImage drawn(bar->size(), QImage::Format_ARGB32_Premultiplied);
    drawn.fill(Qt::transparent);
    bar->render(&drawn, QPoint(), QRegion(), QWidget::DrawChildren);
    EXPECT_GT(qAlpha(drawn.pixel(bar->width() - 2, bar->height() / 2)), 0);

    release = true;
    ASSERT_TRUE(waitFor([&] { return held->status() == Job::Status::finished; }));
    activity->close();
}

// The command line the list shows is the one that ran: a shell reads it back as the arguments
// git was given, none left out, none changed, quotes and blanks as they were.
TEST_F(WindowActivityTest, ShowsTheCommandLineThatRan)
{
    TempDir seen;
    const std::string ran = seen.file("arguments");
    ChosenGit git("printf '%s\\n' \"$@\" > '" + ran + "'\n");
    TestRepo repo;
    repo.commitFile("a.txt", "a\n", "first");
    RepositoryController* tab = openTab(repo);
    ASSERT_TRUE(tab);
    const QStringList arguments{QStringLiteral("-c"), QStringLiteral("push.default=upstream"), QStringLiteral("log"),
                                QStringLiteral("-1"), QStringLiteral("--format=it's \"%s\" $HOME"), QStringLiteral("--")};
    auto job = std::make_shared<Job>(QStringLiteral("Log"), Job::foreground,
                                     [path = QString::fromStdString(repo.path()), arguments](const std::shared_ptr<JobMonitor>& monitor) {
                                         ProcessOutputHandler handler(monitor);
                                         GitRequest{.currentDir = path, .command = arguments}.run(RunOptions::streamedTo(handler));
                                     });
    tabOf(tab)->jobQueue()->schedule(job);
    ASSERT_TRUE(waitFor([&] { return job->status() == Job::Status::finished; }));

    MainWindow* window = tabOf(tab)->mainWindow();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    QTest::mouseClick(window->toolbarManager()->statusView()->showActivityManagerButton(), Qt::LeftButton);
    ActivityManagerController* activity = nullptr;
    ASSERT_TRUE(waitFor([&] { return (activity = shownActivity()) && activity->tableView()->rowCount() > 0; }));
    QTest::keyClick(activity->tableView(), Qt::Key_Home);
    QString line;
    ASSERT_TRUE(waitFor([&] {
        line = activity->selectedJobOutputTextView()->toPlainText().section(u'\n', 0, 0);
        return line.startsWith(QStringLiteral("$ git "));
    }));
    activity->close();
    const RunResult read = runProgram({"sh", "-c", "eval \"set -- $1\"; printf '%s\\n' \"$@\"", "sh",
                                       line.mid(6).toStdString()}, repo.path());
    EXPECT_EQ(read.out, fileBytes(ran)) << line.toStdString();
}

} // namespace
} // namespace krel::test
