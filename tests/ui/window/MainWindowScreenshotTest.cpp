/*
 * Opens two repositories as tabs of one window, checks the toolbar, the tab titles and the
 * repository shown, and saves a picture of the window as a PNG file.
 */
#include "WindowTestSupport.h"

#include <QDir>
#include <QLabel>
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
    // Lets the event loop handle the resize and its layout before visibility is checked and the
    // picture taken.
    QTest::qWait(100);

    EXPECT_TRUE(window->toolbar()->isVisible());
    EXPECT_EQ(window->tabWidget()->tabBar()->count(), 2);
    // The second repository opened is the second tab, titled with its folder's name alone.
    EXPECT_EQ(window->tabWidget()->tabBar()->tabText(1), QDir(QString::fromStdString(second.path())).dirName());
    ASSERT_TRUE(selected->repositoryController() && selected->repositoryController()->isVisible());
    EXPECT_EQ(selected->repositoryController()->gitModule()->path(),
              QDir(QString::fromStdString(second.path())).canonicalPath());

    // Renders the widget itself rather than copying the screen, so it works on the offscreen
    // platform too.
    const QImage image = window->grab().toImage();
    const QString file = QDir(QStringLiteral(QT_TESTCASE_BUILDDIR)).filePath(QStringLiteral("main-window-two-tabs.png"));
    ASSERT_TRUE(image.save(file));
}

} // namespace
