#pragma once

#include "Toolbar/ToolbarHost.h"

#include <QList>
#include <QMainWindow>
#include <QPoint>
#include <QPointer>
#include <QTabBar>

#include <optional>

class QDialog;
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
    // While a sheet or alert of the selected tab waits for its answer the tab stays in front:
    // the one asked for comes once it is answered, unless another is chosen first.
    void selectWindow(KrelWindowController* controller);
    // Places the tab right after `after`, or last when `after` is not one of this window's tabs.
    void addTab(KrelWindowController* controller, KrelWindowController* after = nullptr);
    // Places the tab at `index` of the bar.
    void insertTab(int index, KrelWindowController* controller);
    // The place in the bar a tab let go at `global` takes; none when it is not over the bar.
    std::optional<int> tabDropIndex(const QPoint& global) const;
    // While the window closes with all its tabs: the tab that was selected; else null.
    const KrelWindowController* closingWithSelected() const { return closingWithSelected_; }
    // Called by a closing tab; the window closes with its last tab.
    void removeTab(KrelWindowController* controller);

    // The window's tab group: the tab `step` places on, wrapping around.
    void showAdjacentTab(int step);
    // The main window `step` places on in the order they were opened, wrapping around.
    void activateAdjacentWindow(int step);
    void moveTabToNewWindow(KrelWindowController* controller, std::optional<QPoint> topLeft = std::nullopt);
    void mergeAllWindows();
    int mainWindowCount() const;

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
    // A tab dragged out of the bar and let go over another main window moves there; let go
    // outside every main window, it opens a window of its own. Watches the questions shown too.
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void place(const QRect& geometry);
    void updateTab(KrelWindowController* controller);
    // The tab's mark of a dirty work tree, made on first use.
    ColorLabelView* tabColorLabel(int index);
    // Where the style puts a tab's close button.
    QTabBar::ButtonPosition closeButtonSide() const;
    void selectionChanged();
    void showTabMenu(const QPoint& at);
    void tabDropped(KrelWindowController* controller, const QPoint& global);
    void showTab(int index);
    // The sheet or alert on this window that belongs to the selected tab, or to the window itself,
    // and waits for an answer; null for none.
    QDialog* answerWaiting() const;
    // A sheet, alert or prompt of one of its tabs is shown: it names the tab's repository, and the
    // tab comes to the front with it (once the answer of the tab in front is given, when one waits).
    void questionShown(QDialog& dialog);

    WindowManager& windows_;
    QTabWidget* tabs_ = nullptr;
    QToolBar* toolbar_ = nullptr;
    QRect placedGeometry_;
    WindowActions* actions_ = nullptr;
    ToolbarManager* toolbarManager_ = nullptr;
    const KrelWindowController* closingWithSelected_ = nullptr;
    // The tab a press on the bar picked up, while the button is down.
    QPointer<KrelWindowController> pressedTab_;
    // The tab asked for while an answer waited.
    QPointer<KrelWindowController> shownOnceAnswered_;
    // The user agreed to close while jobs run.
    bool leavesRunningJobs_ = false;
};

} // namespace krel
