#pragma once

#include <QDir>
#include <QFileDialog>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include "Window/WindowManager.h"

#include <functional>
#include <optional>
#include <vector>

class QMenu;

namespace krel {

class AboutController;

class KrelWindowController;
class UserDefaults;
class WelcomeWindowController;

// The application's spine: start-up and shutdown, reopening, the application-wide menu
// actions and the menus rebuilt each time they open.
class AppDelegate : public QObject {
    Q_OBJECT
public:
    struct RecentRepository {
        QString alias; // empty when the repository has none
        QString path;
    };
    using RecentRepositories = std::function<QList<RecentRepository>(int count)>;

    // `windows` outlive the delegate.
    AppDelegate(UserDefaults& userDefaults, WindowManager& windows);
    ~AppDelegate() override;
    // The delegate of the running application: the first one made.
    static AppDelegate& instance();

    void applicationWillFinishLaunching();
    // `arguments` as the process got them, the program first; what they name opens once the
    // saved windows are back.
    void applicationDidFinishLaunching(const QStringList& arguments,
                                       const QString& workingDirectory = QDir::currentPath());
    // Runs `request` once the launch has restored the saved windows and opened what it named; at
    // once after that. Earlier, a repository it opens would be shown a second time by the restore.
    void whenLaunched(std::function<void()> request);
    // Saves the session; runs when quitting is asked for, while the windows are still open.
    void applicationWillTerminate();
    // Why what a launch named could not be opened, one line each; empty when everything opened.
    using Answer = std::function<void(const QString& failures)>;
    // Whether a folder that does not open is told in an alert, or only in the answer, which the
    // launch tells in its terminal.
    enum class FailuresTold { inAlert, byLaunch };
    // The arguments of this launch or of a later one handed over (the program first), folders
    // relative to `workingDirectory`. Answers whether they named anything to open; `answer` runs
    // once all of it was tried.
    bool handleCommandLine(const QStringList& arguments, const QString& workingDirectory, Answer answer = {},
                           FailuresTold told = FailuresTold::inAlert);
    // A later launch handed its request over: opens what it names, else brings a window forward.
    void handleOpenRequest(const QString& workingDirectory, const QStringList& arguments, Answer answer,
                           FailuresTold told = FailuresTold::inAlert);
    // A URL of the clone scheme; an empty text is an event without a URL.
    void handleUrlEvent(const QString& url);
    // Folders opened from outside: each is logged at once, then they open one after another.
    void openFiles(const QStringList& paths, Answer answer = {}, FailuresTold told = FailuresTold::inAlert);
    // A second launch asked this instance to come forward; answers whether windows opened.
    bool applicationShouldOpenUntitledFile(bool isActive);

    // Shown while no source folder is set; replaced by the first main window once it completes.
    WelcomeWindowController* welcomeWindowController() const;
    void showWelcomeWindow();

    // Menu actions.
    void newWindow();
    // One About window, forgotten when it closes.
    void showAbout();
    void openDocument() { showOpenPanel(); }
    void showOpenPanel();
    QFileDialog* openPanel() const { return openPanel_; }
    void openUrl(const QUrl& url);
    void menuNeedsUpdate(QMenu* menu);

    // Where the Open Recent menu takes its repositories from, most recent first.
    void setRecentRepositories(RecentRepositories source) { recentRepositories_ = std::move(source); }

    // "light" and "dark" force that palette; anything else follows the system.
    static void applyAppearance(const std::optional<QString>& theme);
    // The start banner with the version, git, update channel and web site.
    static QString welcome(UserDefaults& userDefaults);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Saves the session, closes every window and ends the event loops.
    void terminate();
    void openInOrder(QStringList paths, QStringList failures, Answer answer, FailuresTold told);
    void openRequested(const QString& path, FailuresTold told, WindowManager::OpenCompletion completion);
    void welcomeCompleted();
    // A new main window, which shows the clone a launch asked for before any window was open.
    void openMainWindow();
    void updateOpenRecentMenu(QMenu* menu);
    void updateGitLfsMenu(QMenu* menu, KrelWindowController* tab);
    void updateViewMenu(QMenu* menu, KrelWindowController* controller);
    // The selected tab of the window the menu belongs to, else of the active window.
    KrelWindowController* selectedTabOfMenu(QMenu* menu) const;
    KrelWindowController* currentRepositoryTab(QMenu* menu) const;

    UserDefaults& userDefaults_;
    WindowManager& windows_;
    QPointer<QFileDialog> openPanel_;
    QPointer<AboutController> about_;
    QPointer<WelcomeWindowController> welcomeWindowController_;
    RecentRepositories recentRepositories_;
    QPointer<QObject> quitWaiter_; // while a quit waits for repositories being opened
    std::optional<QString> pendingCloneUrl_;
    bool launched_ = false;
    std::vector<std::function<void()>> requestsBeforeLaunch_;
};

} // namespace krel
