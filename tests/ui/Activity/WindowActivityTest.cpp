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
#include "Widgets/Views/BusyIndicator.h"
#include "Widgets/TextFields/ClickableTextField.h"

#include <QPlainTextEdit>
#include <QRegularExpression>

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

class WindowActivityTest : public TabTest {
protected:
    // Two repositories in tabs of one window.
    void openTwoTabs(RepositoryController*& firstTab, RepositoryController*& secondTab)
    {
        first_.commitFile("a.txt", "a\n", "first");
        second_.commitFile("b.txt", "b\n", "second");
        firstTab = openTab(first_);
        secondTab = openTab(second_);
        ASSERT_TRUE(firstTab && secondTab);
        ASSERT_EQ(tabOf(firstTab)->mainWindow(), tabOf(secondTab)->mainWindow());
    }

private:
    TestRepo first_, second_;
};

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
    RepositoryController *firstTab = nullptr, *secondTab = nullptr;
    ASSERT_NO_FATAL_FAILURE(openTwoTabs(firstTab, secondTab));
    MainWindow* window = tabOf(secondTab)->mainWindow();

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

// A transfer reads with what git says it moved and how fast, and with how long it has run, so that
// a step git stops reporting on is seen alive: in the status view and in the activity list.
TEST_F(WindowActivityTest, ATransferReadsWithGitsBytesAndRateAndHowLongItRuns)
{
    TempDir gate;
    const std::string release = gate.file("release");
    // The fetch prints git's own progress line of a transfer, then is held until the test has
    // looked; the tab's other git runs go on, so that none waits out the hold.
    ChosenGit git("case \" $* \" in *' fetch '*)\n"
                  "printf 'Receiving objects:  45%% (45/100), 1.20 MiB | 500.00 KiB/s\\r' >&2\n"
                  "i=0; while [ ! -e '" + release + "' ] && [ $i -lt 600 ]; do sleep 0.05; i=$((i+1)); done\nexit 0;;\nesac\n");
    TestRepo local;
    local.commitFile("a.txt", "1", "one");
    RepositoryController* controller = openTab(local);
    ASSERT_TRUE(controller);
    KrelWindowController* tab = tabOf(controller);
    MainWindow* window = tab->mainWindow();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    RepositoryStatusView* view = window->toolbarManager()->statusView();
    const QString localPath = QString::fromStdString(local.path());
    auto job = std::make_shared<Job>(QStringLiteral("Fetch"), Job::foreground, [localPath](const std::shared_ptr<JobMonitor>& monitor) {
        ProcessOutputHandler handler(monitor);
        GitRequest{.currentDir = localPath, .command = {QStringLiteral("fetch"), QStringLiteral("--progress")}}
            .run(RunOptions::streamedTo(handler));
    });
    tab->jobQueue()->schedule(job);
    static const QRegularExpression shown(
        QStringLiteral("^Receiving objects: 45%, 1\\.20 MiB \\| 500\\.00 KiB/s · \\d+:\\d\\d$"));
    ASSERT_TRUE(waitFor([&] { return shown.match(view->descriptionLabel()->text()).hasMatch(); }))
        << view->descriptionLabel()->text().toStdString();

    QTest::mouseClick(view->showActivityManagerButton(), Qt::LeftButton);
    ActivityManagerController* activity = nullptr;
    ASSERT_TRUE(waitFor([&] { return (activity = shownActivity()) && activity->tableView()->rowCount() > 0; }));
    auto* row = static_cast<ActivityManagerTableCellView*>(activity->tableView()->cellWidget(0, 0));
    static const QRegularExpression time(QStringLiteral("^\\d+:\\d\\d$"));
    EXPECT_TRUE(waitFor([&] {
        return row->jobDetailsTextField()->text() == QStringLiteral("Receiving objects: 45%, 1.20 MiB | 500.00 KiB/s") &&
               time.match(row->finishTimeTextField()->text()).hasMatch();
    })) << row->jobDetailsTextField()->text().toStdString() << " " << row->finishTimeTextField()->text().toStdString();
    activity->close();
    writeFile(release, "");
    ASSERT_TRUE(waitFor([&] { return job->status() == Job::Status::finished; }));
}

// A clone or fetch running in one tab turns the spinner of every tab of its window, while the
// status view keeps telling of the tab shown.
TEST_F(WindowActivityTest, AJobOfAnotherTabOfTheWindowTurnsTheSpinner)
{
    RepositoryController *firstTab = nullptr, *secondTab = nullptr;
    ASSERT_NO_FATAL_FAILURE(openTwoTabs(firstTab, secondTab));
    MainWindow* window = tabOf(secondTab)->mainWindow();
    window->selectWindow(tabOf(secondTab));
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    ASSERT_TRUE(waitForJobs(firstTab) && waitForJobs(secondTab));
    RepositoryStatusView* view = window->toolbarManager()->statusView();
    ASSERT_TRUE(waitFor([&] { return view->busyIndicator()->isHidden(); }));

    std::atomic<bool> release{false};
    auto job = std::make_shared<Job>(QStringLiteral("Clone elsewhere"), Job::foreground,
                                     [&release](const std::shared_ptr<JobMonitor>&) { while (!release)
                                             QThread::msleep(5); });
    tabOf(firstTab)->jobQueue()->schedule(job);
    EXPECT_TRUE(waitFor([&] { return !view->busyIndicator()->isHidden() && view->busyIndicator()->isAnimating(); }));
    EXPECT_EQ(view->titleLabel()->text(), tabOf(secondTab)->title());
    release = true;
    ASSERT_TRUE(waitFor([&] { return job->status() == Job::Status::finished; }));
    EXPECT_TRUE(waitFor([&] { return view->busyIndicator()->isHidden(); }));
}

} // namespace
} // namespace krel::test
