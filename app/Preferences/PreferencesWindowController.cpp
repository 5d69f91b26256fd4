/*
 * Builds the preferences window from a list of panes and keeps its toolbar, title, size and shown
 * pane in step. Both constructors end in setUp, which makes one checkable action and one stacked
 * page per pane. A click, a toggle by an assistive tool, showPane and the opening of the window
 * all go through show(int), the one place that switches panes. A pane's position in panes_ is also
 * that of its action in group_, so the two must be filled in the same order and not change
 * afterwards.
 */
#include "Preferences/PreferencesWindowController.h"

#include "Widgets/Accessibility/AccessibleRoles.h"
#include "Widgets/Layout/WindowCloseKeys.h"

#include "Appearance/Theme.h"
#include "CustomCommands/CustomCommandsPreferencesController.h"
#include "Preferences/CommitPreferencesController.h"
#include "Preferences/GeneralPreferencesController.h"
#include "Preferences/GitPreferencesController.h"
#include "Preferences/IntegrationPreferencesController.h"
#include "Preferences/UpdatesPreferencesController.h"

#include <QAbstractButton>
#include <QActionGroup>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLayout>
#include <QScreen>
#include <QStackedWidget>
#include <QToolBar>
#include <QVBoxLayout>

namespace krel {

// Qt::Window makes this a window of its own even when a parent is given. The first string of each
// entry is the identifier that pane and showPane look up.
PreferencesWindowController::PreferencesWindowController(QWidget* parent) : QWidget(parent, Qt::Window)
{
    auto* custom = new CustomCommandsPreferencesController;
    custom->localMode = false;
    setUp({
        {QStringLiteral("general"), tr("General"), Theme::image(QStringLiteral("StatusIcon")), new GeneralPreferencesController},
        {QStringLiteral("commit"), tr("Commit"), Theme::image(QStringLiteral("CommitPreferencesIcon")), new CommitPreferencesController},
        {QStringLiteral("git"), tr("Git"), Theme::image(QStringLiteral("GitIcon")), new GitPreferencesController},
        {QStringLiteral("integration"), tr("Integration"), Theme::image(QStringLiteral("Terminal")), new IntegrationPreferencesController},
        {CustomCommandsPreferencesController::preferencesIdentifier, CustomCommandsPreferencesController::preferencesTitle,
         Theme::image(QStringLiteral("CustomCommandsIcon")), custom},
        {QStringLiteral("updates"), tr("Updates"), Theme::image(QStringLiteral("RefreshIcon")), new UpdatesPreferencesController},
    });
}

PreferencesWindowController::PreferencesWindowController(QList<Pane> panes, QWidget* parent) : QWidget(parent, Qt::Window)
{
    setUp(std::move(panes));
}

void PreferencesWindowController::setUp(QList<Pane> panes)
{
    panes_ = std::move(panes);
    setObjectName(QStringLiteral("PreferencesWindow"));
    setAttribute(Qt::WA_DeleteOnClose);
    // Escape comes through keyPressEvent, after the fields that take it themselves.
    closeWithKeys(this, false);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    toolbar_ = new QToolBar(this);
    toolbar_->setObjectName(QStringLiteral("PreferencesMainToolbar"));
    toolbar_->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    toolbar_->setIconSize(QSize(32, 32));
    toolbar_->setMovable(false);
    group_ = new QActionGroup(this);
    stack_ = new QStackedWidget(this);
    for (int index = 0; index < panes_.size(); ++index) {
        const Pane& pane = panes_[index];
        QAction* item = toolbar_->addAction(pane.icon, pane.title);
        item->setObjectName(pane.identifier);
        item->setCheckable(true);
        // show(int) finds the action by its index in the group, so actions are added in pane
        // order.
        group_->addAction(item);
        connect(item, &QAction::triggered, this, [this, index] { show(index); });
        // Assistive tools toggle the button without triggering its action; toggling the shown
        // pane's button off leaves no pane chosen, and it is chosen again.
        auto* button = qobject_cast<QAbstractButton*>(toolbar_->widgetForAction(item));
        accessibility::markAsTab(button);
        connect(button, &QAbstractButton::toggled, this, [this, index](bool checked) {
            if (checked || !group_->checkedAction())
                show(index);
        });
        // Tab reaches the panes' buttons too, else the keyboard never leaves the first pane.
        button->setFocusPolicy(Qt::TabFocus);
        // The stack becomes the parent of the view, so the panes are destroyed with the window.
        stack_->addWidget(pane.view);
    }
    // Tab goes through all the buttons before the shown pane's fields.
    const QList<QAction*> items = group_->actions();
    // Links each button to the one before it: 0 to 1, then 1 to 2. With no pane or a single one
    // there is nothing to link.
    for (int index = 1; index < items.size(); ++index)
        setTabOrder(toolbar_->widgetForAction(items[index - 1]), toolbar_->widgetForAction(items[index]));
    layout->addWidget(toolbar_);
    layout->addWidget(stack_, 1);
}

PreferencesWindowController* PreferencesWindowController::shared()
{
    // The window deletes itself when closed, and the QPointer then turns null by itself, which is
    // what makes the next call build a new one.
    static QPointer<PreferencesWindowController> window;
    if (!window)
        window = new PreferencesWindowController;
    return window;
}

void PreferencesWindowController::showPreferencesWindow()
{
    if (isVisible()) {
        raise();
        activateWindow();
        return;
    }
    // Choosing the pane before showing also fixes the size, which the centering below relies on.
    if (!panes_.isEmpty())
        show(0);
    // Qualified because show(int) hides the inherited show().
    QWidget::show();
    // The frame is placed so that the centers meet: an available area of 1920 by 1040 has its
    // center at (959, 519), a window of 600 by 400 at (299, 199), so it moves to (660, 320).
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    raise();
    activateWindow();
}

QWidget* PreferencesWindowController::pane(const QString& identifier) const
{
    for (const Pane& pane : panes_) {
        if (pane.identifier == identifier)
            return pane.view;
    }
    return nullptr;
}

QWidget* PreferencesWindowController::activePane() const
{
    return stack_->currentWidget();
}

// Switches the pane without opening the window. Opening a hidden window goes back to the first
// pane, so call this after showPreferencesWindow. An unknown identifier changes nothing.
void PreferencesWindowController::showPane(const QString& identifier)
{
    for (int index = 0; index < panes_.size(); ++index) {
        if (panes_[index].identifier == identifier)
            show(index);
    }
}

void PreferencesWindowController::show(int index)
{
    const Pane& pane = panes_[index];
    // Checking the action can toggle its button, whose handler calls this method again; the test
    // below then ends whichever call comes second.
    group_->actions().at(index)->setChecked(true);
    // The stack makes its first page current as soon as it is added, so the page alone does not
    // tell that the pane was set up. The title is still empty then, which lets the first call
    // through.
    if (stack_->currentWidget() == pane.view && windowTitle() == pane.title)
        return;
    setWindowTitle(pane.title);
    // One size for every pane, that of the largest, so that switching panes never moves the
    // window's edges; it only grows, when a pane's content has.
    stack_->setCurrentWidget(pane.view);
    const QPoint topLeft = pos();
    // Drops the cached size hint, so that content a pane has gained since the last switch is
    // counted.
    layout()->invalidate();
    // Width and height grow separately: 600 by 400 expanded to a hint of 580 by 450 gives 600 by
    // 450.
    windowSize_ = windowSize_.expandedTo(layout()->totalSizeHint());
    setFixedSize(windowSize_);
    if (isVisible())
        move(topLeft);
}

void PreferencesWindowController::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace krel
