#pragma once

#include "Commands/CommandWindowHost.h"
#include "Git/Repository/GitModule.h"
#include "RepositoryManager/RepositoryManagerController.h"
#include "RepositoryManager/RepositoryManagerHost.h"
#include "RepositoryManager/RepositoryManagerSidebarController.h"
#include "RepositoryTab/RepositoryController.h"
#include "Sidebar/SidebarController.h"
#include "Sheets/Tabs/SheetHost.h"
#include "Window/InterfaceServices.h"

#include <QPointer>
#include <QWidget>

#include <memory>
#include <vector>

class QSplitter;

namespace krel {

class ErrorWindowController;
class JobQueue;
class KrelSheetController;
class MainWindow;
class ResultError;
class RevisionDetailsController;
class WindowManager;

// One tab of a main window: shows the repository manager or one repository, owns the job queue
// every operation started from it runs on, and shows failures.
class KrelWindowController : public QWidget,
                             public SheetHost,
                             public RepositoryManagerHost,
                             public CommandWindowHost {
    Q_OBJECT
public:
    enum class Content { empty, repositoryManager, repository };

    // `windows`: the manager the tab belongs to, which outlives it; null for a tab on its own,
    // which opens no other tab.
    explicit KrelWindowController(InterfaceServices services = {}, WindowManager* windows = nullptr);
    ~KrelWindowController() override;
    // The tab `widget` is shown in; null for none.
    static KrelWindowController* of(const QWidget* widget);

    const std::shared_ptr<JobQueue>& jobQueue() const override { return jobQueue_; }
    Content content() const { return content_; }
    // The shown repository; null unless the tab shows one.
    const GitModulePtr& gitModule() const override { return gitModule_; }
    RepositoryDocument* repositoryDocument() const override;
    void showNewRepository(const QString& path, const GitModulePtr& opened) override;
    // The main window whose tab this is; null before it is placed in one.
    MainWindow* mainWindow() const;
    // The manager of the windows the tab belongs to; null for a tab on its own.
    WindowManager* windowManager() const { return windows_; }
    QString title() const { return title_; }
    // The tab's tooltip. Not the widget's own: every view inside without one would show it.
    QString tabToolTip() const { return tabToolTip_; }
    void setTitle(const QString& title);
    // Marks the tab of a repository whose folder is gone: its title says so and its views are
    // greyed, so that nothing acts on what is no longer there.
    void showFolderGone(bool gone);
    // The repository view of the shown repository; null for the repository manager.
    RepositoryController* repositoryController() const { return repositoryController_; }
    // The sidebar of the shown repository; null for the repository manager.
    SidebarController* sidebar() const { return sidebar_; }
    // The details pane below the shown repository's list; null for the repository manager.
    RevisionDetailsController* revisionDetails() const;
    // The repository manager's page and sidebar; null while the tab shows a repository.
    RepositoryManagerController* repositoryManagerController() const { return repositoryManagerController_; }
    RepositoryManagerSidebarController* repositoryManagerSidebar() const { return repositoryManagerSidebar_; }

    void openRepository(const QString& path, OpenCompletion completion) override;
    void showErrorSheet(const ResultError& error) override { showError(error); }
    void showErrorSheetThen(const ResultError& error, std::function<void()> closed) override;
    const ErrorRepairs* errorRepairs() const override { return &services_.errorRepairs; }
    QWidget* sheetParent() override { return this; }
    RepositoryTabs* repositoryTabs() const override;
    bool isCommitViewHidden() const override;
    void showCommitView(bool focusCommitMessage) override;
    QWidget* commitView() const override;
    void clearCommitEditor() override;
    void showInDetails(std::shared_ptr<const RevisionDiffTarget> target) override;
    void runCustomCommand(const CustomCommandPtr& command, const CustomCommandEnvironment& environment) override;
    void showFileHistory(const FileHistoryWindowInput& input) override;
    void showBlame(const BlameWindowInput& input) override;
    void showRevisionWindow(std::shared_ptr<const RevisionDiffTarget> target,
                            const std::optional<QString>& fileToSelect) override;
    bool isDirty() const { return isDirty_; }

    void windowDidLoad();
    virtual void showRepositoryManager();
    virtual void showRepository(GitModulePtr module, bool refresh);
    // A tab whose repository is still being opened: its name and a spinner, until
    // showRepository fills it in.
    void showOpening(const QString& title);
    bool isOpening() const;
    // `userRequested` for the Refresh action: its failures are shown, not only logged.
    void refreshContent(bool userRequested = false) override;
    virtual void updateTabColorLabel(bool isDirty);
    KrelSheetController* visibleSheet() const;
    // Nothing for a cancelled operation.
    ErrorWindowController* showError(const ResultError& error);

    // Whether a menu or toolbar action is enabled for what the tab shows.
    bool validateUserInterfaceItem(const QString& action) const;
    void newWindowForTab();
    // The tab became the selected one of the active main window.
    void windowDidBecomeMain();
    // The tab was chosen in its window: the first time the keys come with it, they go to the
    // commits instead of the first control Qt finds in a tab that never had them.
    void tabWasChosen();
    // The keys come back to this tab: where they were in it, else where its work goes on.
    void takeKeys();
    // The keys leave this tab for the one shown in its place, remembered for takeKeys(); true when
    // they were here.
    bool leaveKeys();
    // Closes this tab, as the user does with its close button: every way a tab goes comes here,
    // and asks first while a job it started still runs or a sheet holds what the user typed.
    // Closing does not stop the job, but the tab that would show how it ends goes.
    void closeWindow();

    // Detached windows opened from this tab; they close with it, or when it shows another
    // repository.
    std::vector<QPointer<QWidget>> subWindowControllers;
    // Lists a window until it is destroyed.
    void addSubWindowController(QWidget* window) override;

signals:
    void closing(krel::KrelWindowController* controller);
    void contentChanged();

private:
    // The window and the window manager close tabs they asked about together, or that hold no
    // work of the user's.
    friend class MainWindow;
    friend class WindowManager;
    void closeWithoutAsking();
    void closeSubWindows();
    void setContentSplit(QWidget* sidebar, QWidget* content);
    // A document for a new repository tab, connected to the tab.
    RepositoryDocument* newRepositoryDocument();
    // The repository view of a new tab, its sidebar and panes, showing `document`.
    void buildRepositoryViews(RepositoryDocument* document);

    InterfaceServices services_;
    WindowManager* windows_ = nullptr;
    std::shared_ptr<JobQueue> jobQueue_;
    QSplitter* splitView_ = nullptr;
    QPointer<QWidget> openingIndicator_;
    Content content_ = Content::empty;
    GitModulePtr gitModule_;
    QPointer<RepositoryController> repositoryController_;
    QPointer<SidebarController> sidebar_;
    QPointer<RevisionDetailsController> revisionDetails_;
    QPointer<RepositoryManagerController> repositoryManagerController_;
    QPointer<RepositoryManagerSidebarController> repositoryManagerSidebar_;
    QString title_;
    QString tabToolTip_;
    bool isDirty_ = false;
    bool closed_ = false;
    bool keysCameBefore_ = false;
    QPointer<QWidget> keysLeftOn_;
};

} // namespace krel
