#pragma once

#include "Toolbar/ToolbarHost.h"

#include <QList>
#include <QMainWindow>

class QTabWidget;
class QToolBar;

namespace krel {

class ColorLabelView;
class KrelWindowController;
class ToolbarManager;
class WindowActions;
class WindowManager;

// A top-level window whose tabs are the main window controllers; its menu bar and toolbar act
// on the selected tab.
class MainWindow : public QMainWindow, public ToolbarHost {
    Q_OBJECT
public:
    // `windows`, which made it, outlives the window.
    explicit MainWindow(WindowManager& windows);

    QList<KrelWindowController*> tabWindows() const;
    // Closing no longer asks about the jobs its tabs run.
    void leaveRunningJobs() { leavesRunningJobs_ = true; }
    KrelWindowController* selectedWindow() const;
    void selectWindow(KrelWindowController* controller);
    // Places the tab right after `after`, or last when `after` is not one of this window's tabs.
    void addTab(KrelWindowController* controller, KrelWindowController* after = nullptr);
    // Called by a closing tab; the window closes with its last tab.
    void removeTab(KrelWindowController* controller);

    QTabWidget* tabWidget() const { return tabs_; }
    QToolBar* toolbar() const { return toolbar_; }
    WindowActions* actions() const { return actions_; }
    ToolbarManager* toolbarManager() const { return toolbarManager_; }
    // Puts the window where a saved frame says; the default frame, and one mostly off every
    // screen, is centred on the primary screen instead.
    void setFrame(const QRectF& frame);
    QRectF frame() const;
    // Where setFrame put the window, before the platform's frame moved it.
    const QRect& placedGeometry() const { return placedGeometry_; }

    bool selectedTab(Tab& tab) const override;
    std::vector<std::shared_ptr<JobQueue>> jobQueues() const override;
    QStringList workspaceNames() const override;
    int activeWorkspaceIndex() const override;
    void switchWorkspace(int index) override;
    QAction* windowAction(const QString& name) const override;

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void place(const QRect& geometry);
    void updateTab(KrelWindowController* controller);
    // The tab's mark of a dirty work tree, made on first use.
    ColorLabelView* tabColorLabel(int index);
    void selectionChanged();

    WindowManager& windows_;
    QTabWidget* tabs_ = nullptr;
    QToolBar* toolbar_ = nullptr;
    QRect placedGeometry_;
    WindowActions* actions_ = nullptr;
    ToolbarManager* toolbarManager_ = nullptr;
    bool closingAll_ = false;
    // The user agreed to close while jobs run.
    bool leavesRunningJobs_ = false;
};

} // namespace krel
