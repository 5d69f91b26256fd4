#pragma once

#include "Git/Repository/GitModule.h"
#include "GitValues/GitResult.h"
#include "GitValues/ResultError.h"
#include "Sheets/Tabs/OpenTabs.h"
#include "Sheets/Tabs/RepositoryTabs.h"
#include "Window/InterfaceServices.h"
#include "Window/Session/Session.h"

#include <QDateTime>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QRectF>

#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace krel {

class KrelWindowController;
class MainWindow;

// The one owner of the main windows and their tabs, and of the workspaces they are saved in.
// Every repository opens through it. A "window" here is one tab (a KrelWindowController); the
// tabs of one MainWindow form a tab group.
class WindowManager : public QObject, public OpenTabs, public RepositoryTabs {
    Q_OBJECT
public:
    struct ManagedWindow {
        KrelWindowController* windowController;
        QMetaObject::Connection closingSubscription;
    };
    struct ClosedWindow {
        QRectF frame;
        bool isFullScreen;
        QString path;
        QDateTime closeTime;
        // The main window it was closed with, when the whole window closed; null for a tab closed alone.
        const void* window = nullptr;
        bool wasSelected = false;
    };
    using OpenResult = GitResult<KrelWindowController*>;
    using OpenModuleResult = GitResult<GitModulePtr>;
    using OpenCompletion = std::function<void(const OpenResult&)>;
    using RestoreCompletion = std::function<void(bool anyWindow)>;

    // The application makes one with its services; tests make their own.
    explicit WindowManager(InterfaceServices services = {});

    Session session;
    // What every window made from now on is given.
    const InterfaceServices& services() const { return services_; }
    // Tests give a running manager the services a test needs.
    void setServices(InterfaceServices services) { services_ = std::move(services); }
    const std::vector<ManagedWindow>& managedWindows() const { return managedWindows_; }
    const std::vector<ClosedWindow>& closedWindows() const { return closedWindows_; }

    // The selected tab of the main window the user was in last, else of the first one shown.
    KrelWindowController* activeWindowController() const;
    // The user is in `window`: work that comes from outside it (a launch, a prompt) goes there.
    void noteActivated(MainWindow* window);
    KrelWindowController* openNewWindow(std::optional<QRectF> frame = std::nullopt);
    void openNewTab(KrelWindowController* forWindow);
    // Opens the path off the GUI thread, then shows it: the tab that already shows it, else
    // the tab next to `after`, else the main window the user is in (its repository manager, else
    // a new tab), else a new window. The completion runs on the GUI thread; a failure is logged
    // before it runs.
    void openRepository(const QString& path, GitModulePtr after = nullptr, OpenCompletion completion = {});
    // A folder the user asked for (Open…, a launch, the shell command): opened, or shown why not.
    void openRequestedFolder(const QString& path, OpenCompletion completion = {});
    // Shows an opened repository in `window`'s main window: in place of its repository manager,
    // else in a new tab beside it; the tab that already shows the repository comes first.
    void showRepositoryNear(KrelWindowController* window, const GitModulePtr& module);
    void open(const QString& path, const GitModulePtr& after) override;
    void showOpening(const QString& path, const GitModulePtr& after) override;
    void dropOpening(const QString& path) override;
    void closeFirstShowing(const QString& path, const QString& shownNext) override;
    KrelWindowController* windowController(const krel::GitModule& module) const;
    // Asks first while the user's git work runs in a window that would close.
    void switchWorkspace(int index, RestoreCompletion completion = {});
    Session captureSession(const Session& session);
    // Closes every window, adopts `session` and opens its active workspace's windows once their
    // repositories are opened off the GUI thread.
    void restoreSession(const Session& session, std::optional<QRectF> frame, std::optional<bool> fullscreen,
                        RestoreCompletion completion = {});
    std::optional<Session> closedWindowsSession(const Session& session);
    KrelWindowController* registerWindow();
    void closeAllWindows();
    // Every tab, in the order it was registered.
    std::vector<KrelWindowController*> controllers() const;

    // The main windows, each once, in the order their tabs were registered.
    std::vector<MainWindow*> mainWindows() const;
    // Tab groups: a tab keeps its repository and its jobs as it moves. Nothing moves while a sheet
    // or alert is open: it belongs to the window it was shown on.
    // Into another window at `index` of its bar, else right after that window's selected tab.
    void moveTab(KrelWindowController* tab, MainWindow* into, std::optional<int> index = std::nullopt);
    // Out into a window of its own, at `topLeft` when given; a window's only tab stays.
    void moveTabToNewWindow(KrelWindowController* tab, std::optional<QPoint> topLeft = std::nullopt);
    // Every other window's tabs into `into`, after its own, in window and tab order.
    void mergeAllWindows(MainWindow* into);
    // Repositories opened off the GUI thread and not yet placed in a window: a capture taken now
    // would miss them.
    bool isOpening() const { return opening_ > 0; }

signals:
    void openingSettled();

private:
    SheetHost* activeTab() const override;
    std::vector<SheetHost*> tabs() const override;
    void windowClosing(KrelWindowController* controller);
    // `opening`: the tab showOpening made for the module's path, filled in unless another shows it;
    // `near`: the window the user chose the repository in, which shows it when nothing else does.
    void showOpened(const GitModulePtr& module, const GitModulePtr& after, const OpenCompletion& completion,
                    KrelWindowController* opening = nullptr, KrelWindowController* near = nullptr);
    QPointer<KrelWindowController> takeOpening(const QString& path);
    // `chosen`: the user put the frame there (a tab let go on the desktop), so it is not stepped
    // away from the windows shown.
    MainWindow* makeMainWindow(KrelWindowController* controller, const QRectF& frame, bool fullscreen, bool chosen = false);
    void bringToFront(KrelWindowController* controller);
    // Opens the paths in order on a worker, then hands the results to `place` on the GUI thread.
    void openModules(QStringList paths, std::function<void(std::vector<OpenModuleResult>)> place);

    std::vector<ManagedWindow> managedWindows_;
    std::vector<ClosedWindow> closedWindows_;
    // Tabs a restore could not reopen while no window was left to say so: the window its caller
    // opens next says it.
    std::optional<ResultError> unshownRestoreNotice_;
    bool closeAllInProgress_ = false;
    int opening_ = 0;
    // Tabs shown at once for repositories still being opened, by the path asked for.
    std::map<QString, QPointer<KrelWindowController>> openingTabs_;
    InterfaceServices services_;
    QPointer<MainWindow> lastActivated_;
};

} // namespace krel
