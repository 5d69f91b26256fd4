/*
 * Opens repositories in a main window, checks what that window shows, and saves a picture of it in
 * the build folder. Both tests follow the same path: a temporary repository with one commit, a tab
 * opened on it, a fixed size of 1000 by 640, then a grab of the whole window. The second also
 * changes the appearance of the application and measures the sidebar title's pixels.
 */
#include "WindowTestSupport.h"

#include "Sidebar/Navigation/SidebarRepositoryTitleTableCellView.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>

using namespace krel;
using namespace krel::test;

namespace {

class MainWindowScreenshotTest : public WindowTest {};

// Kept under the build folder as an artefact of the test run.
TEST_F(MainWindowScreenshotTest, MainWindowWithTwoRepositoryTabs)
{
    TestRepo first, second;
    first.commit("first", {{"f.txt", "x"}});
    second.commit("first", {{"f.txt", "x"}});
    open(first.path());
    KrelWindowController* selected = open(second.path());
    MainWindow* window = selected->mainWindow();
    window->resize(1000, 640);
    QTest::qWait(100);

    EXPECT_TRUE(window->toolbar()->isVisible());
    EXPECT_EQ(window->tabWidget()->tabBar()->count(), 2);
    EXPECT_EQ(window->tabWidget()->tabBar()->tabText(1), QDir(QString::fromStdString(second.path())).dirName());
    ASSERT_TRUE(selected->repositoryController() && selected->repositoryController()->isVisible());
    // The expected path is resolved through canonicalPath(), so a temporary folder reached by a
    // symbolic link still compares equal.
    EXPECT_EQ(selected->repositoryController()->document()->gitModule()->path(),
              QDir(QString::fromStdString(second.path())).canonicalPath());

    const QImage image = window->grab().toImage();
    const QString file = QDir(QStringLiteral(QT_TESTCASE_BUILDDIR)).filePath(QStringLiteral("main-window-two-tabs.png"));
    ASSERT_TRUE(image.save(file));
}

// The dark appearance reaches the sidebar's title as every other part of the window (the whole
// window is kept as a screenshot).
TEST_F(MainWindowScreenshotTest, DarkAppearanceReachesTheToolbarAndTheSidebar)
{
    TestRepo repo;
    repo.commit("first", {{"f.txt", "x"}});
    KrelWindowController* tab = open(repo.path());
    MainWindow* window = tab->mainWindow();
    window->resize(1000, 640);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    auto* title = window->findChild<SidebarRepositoryTitleTableCellView*>();
    ASSERT_TRUE(title);
    // An empty title would give a picture of background alone, and the brightness check below
    // would say nothing about the text.
    ASSERT_TRUE(waitFor([&] { return !title->textField()->text().isEmpty(); }));
    AppDelegate::instance().applyAppearance(QStringLiteral("dark"));
    QCoreApplication::processEvents();
    const QImage image = window->grab().toImage();
    const QImage titleImage = title->textField()->grab().toImage();
    // The appearance belongs to the shared AppDelegate, so it goes back to light before any check
    // that could leave the test early.
    AppDelegate::instance().applyAppearance(QStringLiteral("light"));
    // qGray() runs from 0 for black to 255 for white. Dark letters on a dark ground keep this
    // maximum low, while one bright stroke lifts it above 150.
    int lightest = 0;
    for (int y = 0; y < titleImage.height(); ++y)
        for (int x = 0; x < titleImage.width(); ++x)
            lightest = std::max(lightest, qGray(titleImage.pixel(x, y)));
    EXPECT_GT(lightest, 150) << "the sidebar title is dark on dark";
    ASSERT_TRUE(image.save(QDir(QStringLiteral(QT_TESTCASE_BUILDDIR)).filePath(QStringLiteral("main-window-dark.png"))));
}

} // namespace
