#pragma once

#include <QList>
#include <QMainWindow>

class QTabWidget;
class QToolBar;

namespace krel {

class KrelWindowController;
class WindowActions;

// A top-level window whose tabs are the main window controllers; its menu bar and toolbar act
// on the selected tab.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    MainWindow();

    QList<KrelWindowController*> tabWindows() const;
    KrelWindowController* selectedWindow() const;
    void selectWindow(KrelWindowController* controller);
    // Places the tab right after `after`, or last when `after` is not one of this window's tabs.
    void addTab(KrelWindowController* controller, KrelWindowController* after = nullptr);
    // Called by a closing tab; the window closes with its last tab.
    void removeTab(KrelWindowController* controller);

    QTabWidget* tabWidget() const { return tabs_; }
    QToolBar* toolbar() const { return toolbar_; }
    WindowActions* actions() const { return actions_; }
    // Puts the window where a saved frame says, moved onto the primary screen when that
    // frame lies off every screen.
    void setFrame(const QRectF& frame);
    QRectF frame() const;

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void updateTab(KrelWindowController* controller);
    void selectionChanged();

    QTabWidget* tabs_ = nullptr;
    QToolBar* toolbar_ = nullptr;
    WindowActions* actions_ = nullptr;
    bool closingAll_ = false;
};

} // namespace krel
