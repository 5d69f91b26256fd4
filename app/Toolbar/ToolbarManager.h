#pragma once

#include "Toolbar/ToolbarHost.h"
#include "Widgets/Menus/DropdownButton.h"

#include <QObject>
#include <QPointer>

class QAbstractButton;
class QAction;
class QMenu;
class QToolBar;
class QToolButton;

namespace krel {

class RepositoryStatusView;

// Fills a main window's toolbar: quick launch, fetch/pull/push, stash, the status view in the
// centre, branch, open-in, workspaces and feedback, each with its caption under the control.
// Its menus are rebuilt from the selected tab each time they open.
class ToolbarManager : public QObject {
    Q_OBJECT
public:
    ToolbarManager(QToolBar* toolbar, ToolbarHost& host);

    void menuNeedsUpdate(QMenu* menu);

    RepositoryStatusView* statusView() const { return statusView_; }
    DropdownButton* stashDropdownButton() const { return stashDropdownButton_; }
    DropdownButton* branchDropdownButton() const { return branchDropdownButton_; }
    QToolButton* openInPopUpButton() const { return openInPopUpButton_; }
    QToolButton* workspacesPopUpButton() const { return workspacesPopUpButton_; }
    // The caption under an item's control, by the item's identifier ("stash", "workspaces", …).
    QString caption(const QString& identifier) const;
    // A click triggers the action, and the button is enabled with it; disabled without one.
    static void triggersAction(QAbstractButton* button, QAction* action);

private:
    QWidget* captioned(const QString& identifier, QWidget* control, const QString& label);
    QWidget* fetchPullPushControl();
    // A click runs the window's action, or with Shift its form without a sheet.
    void runsWindowAction(QToolButton* button, const QString& action);
    // "Fetch… (Ctrl+Shift+F)": an action's title with its key, as the menu shows it.
    static QString withKey(const QAction* action);
    QToolButton* plainButton(const QString& image);
    DropdownButton* dropdownButton(const QString& image, const QString& action);
    QToolButton* popUpButton(const QString& image);
    QMenu* watchedMenu(QToolButton* button);

    QToolBar* toolbar_;
    ToolbarHost& host_;
    RepositoryStatusView* statusView_ = nullptr;
    QPointer<DropdownButton> stashDropdownButton_;
    QPointer<DropdownButton> branchDropdownButton_;
    QPointer<QToolButton> openInPopUpButton_;
    QPointer<QToolButton> workspacesPopUpButton_;
};

} // namespace krel
