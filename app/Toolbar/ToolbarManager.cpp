/*
 * Fills the main toolbar with captioned items from left to right and ties buttons to actions of
 * the window, found by name through the host. A control is built and sized first, then wrapped by
 * captioned(), which reads its width. Buttons tied to an action follow its enabled state and
 * trigger it on a click. Menus are filled when about to show: watchedMenu() hooks them up and
 * menuNeedsUpdate() tells them apart by pointer. The toolbar owns the manager as a QObject child;
 * the host is held by reference and must outlive it.
 */
#include "Toolbar/ToolbarManager.h"

#include "Appearance/Theme.h"
#include "Appearance/ThemeColorRoles.h"
#include "Toolbar/PullDownButton.h"
#include "Toolbar/RepositoryStatusView.h"
#include "Toolbar/ToolbarMenus.h"
#include "Widgets/Menus/AlternateMenuItems.h"
#include "Widgets/Menus/DropdownButton.h"

#include <QAbstractButton>
#include <QAction>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace krel {

namespace {

// Flexible spacers share the width left over; one on each side of the status view holds it between
// the two groups of items.
QWidget* space(QWidget* parent, bool flexible)
{
    auto* spacer = new QWidget(parent);
    if (flexible)
        spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    else
        spacer->setFixedWidth(8);
    return spacer;
}

// Keeps the part after the last slash: "work/clients" gives "clients". Without a slash
// lastIndexOf() is -1 and the whole name stays; value() gives an empty string for an index out of
// range.
QString workspaceLabel(const QStringList& names, int active)
{
    const QString name = names.value(active);
    return name.mid(name.lastIndexOf(u'/') + 1);
}

} // namespace

ToolbarManager::ToolbarManager(QToolBar* toolbar, ToolbarHost& host) : QObject(toolbar), toolbar_(toolbar), host_(host)
{
    toolbar->setObjectName(QStringLiteral("MainWindowToolbar"));
    toolbar->setMovable(false);
    toolbar->setFloatable(false);
    toolbar->setContextMenuPolicy(Qt::PreventContextMenu);

    QToolButton* quickLaunch = plainButton(QStringLiteral("OpenQuicklyIcon"));
    triggersAction(quickLaunch, host.windowAction(QStringLiteral("showQuickOpenWindow")));
    toolbar->addWidget(captioned(QStringLiteral("quickLaunch"), quickLaunch, tr("Quick Launch")));
    toolbar->addWidget(space(toolbar, false));
    // The gaps inside this single caption set each word under its own button.
    toolbar->addWidget(captioned(QStringLiteral("fetchPullPush"), fetchPullPushControl(),
                                 QStringLiteral("Fetch      Pull       Push")));
    toolbar->addWidget(space(toolbar, false));
    stashDropdownButton_ = dropdownButton(QStringLiteral("StashIcon"), QStringLiteral("saveStash"));
    toolbar->addWidget(captioned(QStringLiteral("stash"), stashDropdownButton_, tr("Stash")));
    toolbar->addWidget(space(toolbar, true));
    statusView_ = new RepositoryStatusView(host, toolbar);
    toolbar->addWidget(statusView_);
    branchDropdownButton_ = dropdownButton(QStringLiteral("BranchIcon"), QStringLiteral("createNewBranch"));
    toolbar->addWidget(captioned(QStringLiteral("branch"), branchDropdownButton_, tr("Branch")));
    toolbar->addWidget(space(toolbar, true));
    openInPopUpButton_ = popUpButton(QStringLiteral("OpenInIcon"));
    toolbar->addWidget(captioned(QStringLiteral("openIn"), openInPopUpButton_, tr("Open in")));
    workspacesPopUpButton_ = popUpButton(QStringLiteral("WorkspaceIcon"));
    // Set before captioned(), which would otherwise name the button by its caption, the workspace
    // in use.
    workspacesPopUpButton_->setAccessibleName(tr("Workspaces"));
    const QString workspace = workspaceLabel(host.workspaceNames(), host.activeWorkspaceIndex());
    QWidget* workspaces = captioned(QStringLiteral("workspaces"), workspacesPopUpButton_, workspace);
    // Its caption is a value, not the button's name: read as what it is, not run into the item before.
    const QString inUse = tr("Workspace in use: %1").arg(workspace);
    workspacesPopUpButton_->setAccessibleDescription(inUse);
    // Relies on captioned() naming its label "caption": the result is used without a test.
    workspaces->findChild<QLabel*>(QStringLiteral("caption"))->setAccessibleName(inUse);
    toolbar->addWidget(workspaces);
    QToolButton* feedback = plainButton(QStringLiteral("FeedbackIcon"));
    triggersAction(feedback, host.windowAction(QStringLiteral("showFeedbackSheet")));
    toolbar->addWidget(captioned(QStringLiteral("feedback"), feedback, tr("Feedback")));
}

QWidget* ToolbarManager::fetchPullPushControl()
{
    auto* control = new QWidget(toolbar_);
    auto* layout = new QHBoxLayout(control);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    const struct {
        const char* image;
        const char* action;
        QString name;
    } segments[] = {{"FetchIcon", "showFetchSheet", tr("Fetch")},
                    {"PullIcon", "showPullSheet", tr("Pull")},
                    {"PushIcon", "showPushSheet", tr("Push")}};
    // The control as a whole is no button, so captioned() gives it no accessible name; each
    // segment gets its own here.
    for (const auto& [image, action, name] : segments) {
        auto* segment = new QToolButton(control);
        segment->setObjectName(QString::fromLatin1(action));
        segment->setAccessibleName(name);
        segment->setIcon(Theme::image(QString::fromLatin1(image)));
        segment->setIconSize(QSize(24, 24));
        segment->setFixedSize(46, 26);
        runsWindowAction(segment, QString::fromLatin1(action));
        layout->addWidget(segment);
    }
    // Three segments of 46 px side by side make 138.
    control->setFixedSize(138, 26);
    return control;
}

// Joins a button to a pair of actions, such as "showFetchSheet" and "showFetchSheetAlternate". If
// either is missing, the button is disabled and a click is not connected.
void ToolbarManager::runsWindowAction(QToolButton* button, const QString& action)
{
    QAction* sheet = host_.windowAction(action);
    QAction* direct = host_.windowAction(action + QStringLiteral("Alternate"));
    if (!sheet || !direct) {
        button->setEnabled(false);
        return;
    }
    // Enabled when either form can run, so the click has to test the chosen one again.
    const auto update = [button, sheet, direct] { button->setEnabled(sheet->isEnabled() || direct->isEnabled()); };
    connect(sheet, &QAction::changed, button, update);
    connect(direct, &QAction::changed, button, update);
    // changed() tells only of later changes; this call sets the first state.
    update();
    // A click with the alternate key takes the form without a sheet; the tooltip and the button's
    // own menu say so, since nothing on the button shows it.
    button->setToolTip(withKey(sheet) + u'\n' + tr("Shift+Click: %1").arg(withKey(direct)));
    button->setContextMenuPolicy(Qt::ActionsContextMenu);
    button->addActions({sheet, direct});
    connect(button, &QToolButton::clicked, this, [sheet, direct] {
        // The held keys must equal the alternate key exactly: with a further key beside it, the
        // sheet is chosen.
        QAction* chosen = QGuiApplication::keyboardModifiers() == alternateModifier ? direct : sheet;
        if (chosen->isEnabled())
            chosen->trigger();
    });
}

QString ToolbarManager::withKey(const QAction* action)
{
    // The text "Fetch" with the shortcut Ctrl+F gives "Fetch (Ctrl+F)"; without a shortcut the
    // text stands alone.
    const QString key = action->shortcut().toString(QKeySequence::NativeText);
    return key.isEmpty() ? action->text() : action->text() + QStringLiteral(" (") + key + u')';
}

void ToolbarManager::triggersAction(QAbstractButton* button, QAction* windowAction)
{
    if (!windowAction) {
        button->setEnabled(false);
        return;
    }
    // The button is the context here and the action is the context of the click below, so each
    // connection ends with the object its function works on and no pointer is used after its
    // object is gone.
    const auto update = [button, windowAction] { button->setEnabled(windowAction->isEnabled()); };
    connect(windowAction, &QAction::changed, button, update);
    update();
    connect(button, &QAbstractButton::clicked, windowAction, [windowAction] {
        if (windowAction->isEnabled())
            windowAction->trigger();
    });
}

// Stacks the control over its caption in a container named by the identifier, which caption()
// looks up later. The control needs its final size beforehand, as its width decides both where the
// caption is cut and how narrow the item may get.
QWidget* ToolbarManager::captioned(const QString& identifier, QWidget* control, const QString& label)
{
    auto* container = new QWidget(toolbar_);
    container->setObjectName(identifier);
    auto* layout = new QVBoxLayout(container);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(control, 0, Qt::AlignHCenter | Qt::AlignTop);
    // An icon alone says nothing to a screen reader: the button is named by its caption.
    if (qobject_cast<QAbstractButton*>(control) && control->accessibleName().isEmpty())
        control->setAccessibleName(label);
    auto* caption = new QLabel(label, container);
    caption->setObjectName(QStringLiteral("caption"));
    QFont font = caption->font();
    font.setPointSizeF(8);
    caption->setFont(font);
    // The placeholder colour is the disabled text's in the dark appearance.
    setThemeColor(caption, QPalette::WindowText, Theme::shared().secondaryLabelColor);
    caption->setAlignment(Qt::AlignCenter);
    // A long caption (a workspace's name) is cut in its middle rather than widening its item,
    // which would squeeze the others' captions; the whole text stays in the tooltip.
    const QFontMetrics metrics(font);
    // The limit is at least 96 px: the caption of a 44 px button may take 96, that of the 138 px
    // fetch control 138.
    const QString shown = metrics.elidedText(label, Qt::ElideMiddle, std::max(96, control->width()));
    if (shown != label) {
        caption->setText(shown);
        caption->setToolTip(label);
    }
    layout->addWidget(caption);
    // Each item a group of its own, named as its control: unnamed, a reader runs its caption into
    // the next item's.
    container->setAccessibleName(control->accessibleName().isEmpty() ? label : control->accessibleName());
    // Never narrower than its caption: a squeezed caption loses both its ends.
    container->setMinimumWidth(std::max({44, control->width(), metrics.horizontalAdvance(caption->text())}));
    container->setFixedHeight(40);
    return container;
}

// Gives the text as shown, so a cut caption comes back with its ellipsis, and an empty string for
// an unknown identifier. Only direct children are searched for the container, so a nested widget
// of the same name is not taken for an item.
QString ToolbarManager::caption(const QString& identifier) const
{
    const auto* container = toolbar_->findChild<QWidget*>(identifier, Qt::FindDirectChildrenOnly);
    const auto* label = container ? container->findChild<QLabel*>(QStringLiteral("caption")) : nullptr;
    return label ? label->text() : QString();
}

QToolButton* ToolbarManager::plainButton(const QString& image)
{
    auto* button = new QToolButton(toolbar_);
    button->setIcon(Theme::image(image));
    button->setIconSize(QSize(16, 16));
    button->setFixedSize(44, 26);
    return button;
}

// The window's actions decide what a click does: one with an "Alternate" twin gets both forms and
// the context menu, one without it a plain click. With neither, no click is connected here and the
// menu remains.
DropdownButton* ToolbarManager::dropdownButton(const QString& image, const QString& action)
{
    auto* button = new DropdownButton(toolbar_);
    button->setIcon(Theme::image(image));
    button->setIconSize(QSize(16, 16));
    button->setFixedSize(46, 26);
    // The click is the window's action, as its menu item is.
    if (host_.windowAction(action + QStringLiteral("Alternate"))) {
        runsWindowAction(button, action);
    } else if (QAction* windowAction = host_.windowAction(action)) {
        // Shown as its action is: a tab that cannot run it offers neither the click nor the menu.
        const auto update = [button, windowAction] { button->setEnabled(windowAction->isEnabled()); };
        connect(windowAction, &QAction::changed, button, update);
        update();
        connect(button, &QToolButton::clicked, this, [windowAction] {
            if (windowAction->isEnabled())
                windowAction->trigger();
        });
    }
    watchedMenu(button);
    return button;
}

QToolButton* ToolbarManager::popUpButton(const QString& image)
{
    auto* button = new PullDownButton(toolbar_);
    button->setIcon(Theme::image(image));
    button->setIconSize(QSize(16, 16));
    button->setFixedSize(44, 26);
    watchedMenu(button);
    return button;
}

// The button must already have its menu, as PullDownButton has from its constructor, because the
// pointer is used at once. aboutToShow comes before the menu appears, so its entries can be filled
// for that moment.
QMenu* ToolbarManager::watchedMenu(QToolButton* button)
{
    QMenu* menu = button->menu();
    enableAlternates(menu);
    connect(menu, &QMenu::aboutToShow, this, [this, menu] { menuNeedsUpdate(menu); });
    return menu;
}

void ToolbarManager::menuNeedsUpdate(QMenu* menu)
{
    // Workspaces need no selected tab, so this menu is handled before the test that ends the
    // method for the others.
    if (workspacesPopUpButton_ && menu == workspacesPopUpButton_->menu()) {
        ToolbarMenus::fillWorkspacesMenu(menu, host_.workspaceNames(), host_.activeWorkspaceIndex(),
                                         [this](int index) { host_.switchWorkspace(index); },
                                         host_.windowAction(QStringLiteral("showConfigureWorkspacesSheet")));
        return;
    }
    ToolbarHost::Tab tab;
    // The repository manager keeps what these menus had.
    if (!host_.selectedTab(tab) || !tab.repositoryController)
        return;
    // One handler serves these menus, and the pointer tells which button's menu is opening. Each
    // button is tested for null before its menu is read.
    if (stashDropdownButton_ && menu == stashDropdownButton_->menu())
        ToolbarMenus::fillStashMenu(menu, *tab.repositoryController);
    else if (branchDropdownButton_ && menu == branchDropdownButton_->menu())
        ToolbarMenus::fillBranchMenu(menu, *tab.repositoryController);
    else if (openInPopUpButton_ && menu == openInPopUpButton_->menu())
        ToolbarMenus::fillOpenInMenu(menu, *tab.repositoryController);
}

} // namespace krel
