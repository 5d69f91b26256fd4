#pragma once

// The application as the window tests need it: one QApplication on the offscreen platform,
// settings and support folder in a private folder, the window manager and the delegate, and no
// window left before each test.

#include "Window/AppDelegate.h"
#include "Window/KrelWindowController.h"
#include "Window/MainWindow.h"
#include "Window/WindowManager.h"
#include "platform/UserDefaults.h"
#include "support/TestRepo.h"
#include "ui/UiApplication.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QCoreApplication>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <utility>

namespace krel::test {

QApplication& windowTestApplication();
// The window manager of the tests' application, made with it; tests give it the services they need.
krel::WindowManager& testWindows();

// Ctrl+Q on `widget` inside the application's loop, as the process runs. `answer` is polled from
// that loop until it answers the question the quit raised (true). The loop's code: 0 when the
// application quit, 2 when it still ran once the answer was given, 1 on the deadline.
int quitWithCtrlQAnswering(QWidget* widget, const std::function<bool()>& answer);
// The same for any step: `take` runs inside the application's loop, then `answer` is polled.
int takeInTheLoopAnswering(const std::function<void()>& take, const std::function<bool()>& answer);

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    krel::WindowManager& manager() { return testWindows(); }
    std::vector<krel::MainWindow*> mainWindows() const;
    // Opens and waits; fails the test when the open fails.
    krel::KrelWindowController* open(const std::string& path, krel::GitModulePtr after = nullptr);
    krel::WindowManager::OpenResult tryOpen(const std::string& path);
    // Opens, shows and activates the window, and waits for the commit list to show a row.
    krel::KrelWindowController* openShown(const TestRepo& repo);
    static QStringList tabPaths(krel::MainWindow* window);
    // The item of the window's Window menu titled `title`, the menu updated as when it opens.
    static QAction* windowMenuItem(krel::MainWindow* window, const QString& title);
    // The first tab that shows the repository at `path`, through any link; null for none.
    krel::KrelWindowController* tabShowing(const std::string& path);
    // The shown filter field of the tab's sidebar; null without one.
    static QLineEdit* sidebarFilterField(krel::KrelWindowController* tab);
    // `first` and `second` opened as two tabs of one window, in this order; nulls when either
    // did not open.
    std::pair<krel::KrelWindowController*, krel::KrelWindowController*> openAsTwoTabs(const TestRepo& first,
                                                                                      const TestRepo& second);
    // Create Branch… by its keys on `tab`, selected in its window made active: the sheet, once it
    // is shown; null when none came.
    static QDialog* openCreateBranchSheet(krel::KrelWindowController* tab);
    // A user past the first run: a source folder is set, so start-up and reopening open main windows.
    static void setUpSourceFolder();
};

} // namespace krel::test
