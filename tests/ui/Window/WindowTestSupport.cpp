#include "WindowTestSupport.h"

#include "Git/RepositoryList/RepositoryList.h"
#include "RepositoryTab/RefreshRepositoryCommand.h"
#include "ui/UiApplication.h"

#include <QDir>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace krel::test {

QApplication& windowTestApplication()
{
    static QApplication* app = [] {
        isolateGitEnvironment();
        // Settings, support folder and logs go to a private folder, never the user's.
        static QTemporaryDir home;
        for (const char* variable : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME", "XDG_CACHE_HOME"})
            qputenv(variable, QDir(home.path()).filePath(QString::fromLatin1(variable)).toUtf8());
        QApplication* application = &uiApplication();
        QApplication::setOrganizationName(QStringLiteral("Vastrimond"));
        QApplication::setApplicationName(QStringLiteral("Krel"));
        QApplication::setQuitOnLastWindowClosed(false);
        static AppDelegate delegate(UserDefaults::standard());
        return application;
    }();
    return *app;
}

void WindowTest::SetUp()
{
    windowTestApplication();
    manager().closeAllWindows();
    manager().closedWindowsSession(manager().session);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void WindowTest::TearDown()
{
    for (QWidget* top : QApplication::topLevelWidgets())
        top->close();
    manager().closeAllWindows();
    manager().closedWindowsSession(manager().session);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void WindowTest::setUpSourceFolder()
{
    RepositoryList::shared().setSourceDirs({QDir::temp().filePath(QStringLiteral("krel-source-folder"))});
}

std::vector<MainWindow*> WindowTest::mainWindows() const
{
    std::vector<MainWindow*> windows;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (auto* window = qobject_cast<MainWindow*>(top); window && window->isVisible())
            windows.push_back(window);
    }
    return windows;
}

WindowManager::OpenResult WindowTest::tryOpen(const std::string& path)
{
    std::optional<WindowManager::OpenResult> result;
    manager().openRepository(QString::fromStdString(path), nullptr,
                             [&result](const WindowManager::OpenResult& r) { result = r; });
    EXPECT_TRUE(waitFor([&] { return result.has_value(); }));
    return result.value_or(WindowManager::OpenResult(ResultError(ResultError::Kind::unknown)));
}

KrelWindowController* WindowTest::open(const std::string& path, GitModulePtr after)
{
    std::optional<WindowManager::OpenResult> result;
    manager().openRepository(QString::fromStdString(path), std::move(after),
                             [&result](const WindowManager::OpenResult& r) { result = r; });
    EXPECT_TRUE(waitFor([&] { return result.has_value(); }));
    if (!result || !result->ok()) {
        ADD_FAILURE() << "cannot open " << path;
        return nullptr;
    }
    // The tab's first refresh runs git in the repository; let it finish before the test does.
    KrelWindowController* controller = result->value();
    if (RepositoryController* repository = controller->repositoryController()) {
        EXPECT_TRUE(waitFor([repository] { return !repository->document()->refreshRepositoryCommand()->activeRefreshJob(); }));
    }
    return controller;
}

QStringList WindowTest::tabPaths(MainWindow* window)
{
    QStringList paths;
    for (KrelWindowController* tab : window->tabWindows())
        paths.append(tab->gitModule() ? tab->gitModule()->path() : QStringLiteral("<manager>"));
    return paths;
}

} // namespace krel::test
