#include "Window/MainWindow.h"
#include "Widgets/Accessibility/AccessibleRoles.h"
#include "Widgets/Accessibility/AccessibleTabBar.h"

#include "Window/RunningWorkQuestion.h"
#include "Window/KrelWindowController.h"
#include "Window/MainMenu.h"
#include "Window/WindowActions.h"
#include "Window/WindowManager.h"
#include "Toolbar/RepositoryStatusView.h"
#include "Toolbar/ToolbarManager.h"
#include "Sheets/SheetEvents.h"
#include "Window/Session/Session.h"
#include "Widgets/Accessibility/FocusReports.h"
#include "Widgets/Accessibility/KeysPassedOn.h"
#include "Widgets/Labels/ColorLabelView.h"
#include "Widgets/Layout/ScreenFit.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QScreen>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVariant>
#include <QWindow>

#include <algorithm>

namespace krel {

namespace {

// Screens do not overlap, so their shares of the frame add up.
bool isMostlyOnScreen(const QRect& frame)
{
    qint64 visible = 0;
    for (const QScreen* screen : QGuiApplication::screens()) {
        const QRect shown = screen->availableGeometry().intersected(frame);
        visible += qint64(shown.width()) * shown.height();
    }
    return visible * 2 > qint64(frame.width()) * frame.height();
}

constexpr char namedTitleProperty[] = "krelNamedTitle";

// Over another tab, or with the tab's name out of sight, the title is all that says where a
// question comes from; untitled, the desktop would show the application's name.
void nameRepository(QDialog& dialog, const KrelWindowController& tab)
{
    const QString own = dialog.windowTitle();
    if (const QVariant named = dialog.property(namedTitleProperty); named.isValid() && named.toString() == own)
        return;
    const QString named = own.isEmpty() || own == QCoreApplication::applicationName()
                              ? tab.title()
                              : QStringLiteral("%1 \u2013 %2").arg(own, tab.title());
    dialog.setProperty(namedTitleProperty, named);
    dialog.setWindowTitle(named);
}

} // namespace

MainWindow::MainWindow(WindowManager& windows) : windows_(windows)
{
    const InterfaceServices& services = windows.services();
    setAttribute(Qt::WA_DeleteOnClose);
    setMinimumSize(640, 400);
    accessibility::setNaturalPlaceOfKeys(this, [this] {
        if (KrelWindowController* shown = selectedWindow())
            shown->takeKeys();
    });
    actions_ = new WindowActions(this, services);
    connect(&SheetEvents::shared(), &SheetEvents::mainMenuItemsEnabled, this, [this](QWidget* window) {
        if (window == this)
            actions_->validate(selectedWindow());
    });

    toolbar_ = addToolBar(tr("Toolbar"));
    toolbarManager_ = new ToolbarManager(toolbar_, *this);

    tabs_ = new QTabWidget(this);
    tabs_->setDocumentMode(true);
    tabs_->setAccessibleName(tr("Repositories"));
    tabs_->setTabsClosable(true);
    tabs_->setMovable(true);
    tabs_->tabBar()->setExpanding(true);
    auto* newTab = new QToolButton(tabs_);
    newTab->setText(QStringLiteral("+"));
    accessibility::nameSignButton(newTab, tr("New Tab"));
    newTab->setAutoRaise(true);
    connect(newTab, &QToolButton::clicked, this, [this] {
        if (auto* selected = selectedWindow())
            selected->newWindowForTab();
    });
    tabs_->setCornerWidget(newTab, Qt::TopRightCorner);
    connect(tabs_, &QTabWidget::tabCloseRequested, this, [this](int index) {
        if (auto* tab = qobject_cast<KrelWindowController*>(tabs_->widget(index)))
            tab->closeWindow();
    });
    connect(tabs_, &QTabWidget::currentChanged, this, [this] { selectionChanged(); });
    tabs_->tabBar()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(tabs_->tabBar(), &QWidget::customContextMenuRequested, this, &MainWindow::showTabMenu);
    tabs_->tabBar()->installEventFilter(this);
    accessibility::setTabChoice(tabs_->tabBar(), [this](int index) { showTab(index); });
    setCentralWidget(tabs_);

    MainMenu::build(this, services);
    // Every sheet, alert and prompt of its tabs, wherever it was made.
    QCoreApplication::instance()->installEventFilter(this);
}

QList<KrelWindowController*> MainWindow::tabWindows() const
{
    QList<KrelWindowController*> windows;
    for (int i = 0; i < tabs_->count(); ++i) {
        if (auto* controller = qobject_cast<KrelWindowController*>(tabs_->widget(i)))
            windows.append(controller);
    }
    return windows;
}

KrelWindowController* MainWindow::selectedWindow() const
{
    return qobject_cast<KrelWindowController*>(tabs_->currentWidget());
}

void MainWindow::selectWindow(KrelWindowController* controller)
{
    showTab(tabs_->indexOf(controller));
}

void MainWindow::showTab(int index)
{
    KrelWindowController* leaving = selectedWindow();
    auto* coming = qobject_cast<KrelWindowController*>(tabs_->widget(index));
    // Shown over another tab, the sheet would seem to be that tab's while it acts on its own.
    if (QDialog* waiting = coming && coming != leaving ? answerWaiting() : nullptr) {
        shownOnceAnswered_ = coming;
        connect(waiting, &QDialog::finished, this, [this] {
            // After the sheet has gone: its answer may open the next one.
            QTimer::singleShot(0, this, [this] {
                if (shownOnceAnswered_)
                    selectWindow(shownOnceAnswered_);
            });
        }, Qt::SingleShotConnection);
        return;
    }
    shownOnceAnswered_ = nullptr;
    // Straight from one tab to the other: the control with the keys, hidden with its tab, would
    // pass them to the toolbar and the first control of the tab on their way.
    const bool keysMove = leaving && coming && leaving != coming && leaving->leaveKeys();
    tabs_->setCurrentIndex(index);
    if (keysMove)
        coming->takeKeys();
}

QDialog* MainWindow::answerWaiting() const
{
    KrelWindowController* selected = selectedWindow();
    for (QDialog* dialog : findChildren<QDialog*>()) {
        if (!dialog->isVisible() || dialog->windowModality() == Qt::NonModal || !dialog->parentWidget() ||
            dialog->parentWidget()->window() != this)
            continue;
        if (KrelWindowController* tab = KrelWindowController::of(dialog); !tab || tab == selected)
            return dialog;
    }
    return nullptr;
}

void MainWindow::addTab(KrelWindowController* controller, KrelWindowController* after)
{
    const int afterIndex = after ? tabs_->indexOf(after) : -1;
    insertTab(afterIndex >= 0 ? afterIndex + 1 : tabs_->count(), controller);
}

void MainWindow::insertTab(int index, KrelWindowController* controller)
{
    tabs_->insertTab(index, controller, QString());
    connect(controller, &KrelWindowController::contentChanged, this, [this, controller] { updateTab(controller); });
    updateTab(controller);
}

void MainWindow::removeTab(KrelWindowController* controller)
{
    const int index = tabs_->indexOf(controller);
    if (index < 0)
        return;
    disconnect(controller, nullptr, this, nullptr);
    // The keys go to the tab shown next, without a stop on the way.
    const bool keysLeave = accessibility::takeKeysFrom(controller) || !focusWidget();
    tabs_->removeTab(index);
    controller->setParent(nullptr);
    if (tabs_->count() == 0 && !closingWithSelected_)
        close();
    else if (KrelWindowController* shown = selectedWindow(); shown && keysLeave)
        shown->takeKeys();
}

void MainWindow::showAdjacentTab(int step)
{
    const int count = tabs_->count();
    if (count > 1)
        showTab(((tabs_->currentIndex() + step) % count + count) % count);
}

void MainWindow::activateAdjacentWindow(int step)
{
    const std::vector<MainWindow*> windows = windows_.mainWindows();
    const auto here = std::ranges::find(windows, this);
    if (windows.size() < 2 || here == windows.end())
        return;
    const int count = int(windows.size());
    MainWindow* next = windows[size_t(((int(here - windows.begin()) + step) % count + count) % count)];
    next->show();
    next->raise();
    next->activateWindow();
}

void MainWindow::moveTabToNewWindow(KrelWindowController* controller, std::optional<QPoint> topLeft)
{
    windows_.moveTabToNewWindow(controller, topLeft);
}

void MainWindow::mergeAllWindows()
{
    windows_.mergeAllWindows(this);
}

int MainWindow::mainWindowCount() const
{
    return int(windows_.mainWindows().size());
}

void MainWindow::showTabMenu(const QPoint& at)
{
    QTabBar* bar = tabs_->tabBar();
    auto* controller = qobject_cast<KrelWindowController*>(tabs_->widget(bar->tabAt(at)));
    if (!controller)
        return;
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<KrelWindowController> tab(controller);
    menu->addAction(tr("Move Tab to New Window"), this, [this, tab] {
        if (tab)
            moveTabToNewWindow(tab);
    })->setEnabled(tabs_->count() > 1);
    menu->addAction(tr("Merge All Windows"), this, &MainWindow::mergeAllWindows)->setEnabled(mainWindowCount() > 1);
    menu->addSeparator();
    menu->addAction(tr("Close Tab"), this, [tab] {
        if (tab)
            tab->closeWindow();
    });
    menu->popup(bar->mapToGlobal(at));
}

void MainWindow::questionShown(QDialog& dialog)
{
    KrelWindowController* tab = KrelWindowController::of(&dialog);
    if (!tab || tabs_->indexOf(tab) < 0 || !tab->gitModule())
        return;
    nameRepository(dialog, *tab);
    // A question on this window; one on a window of its own (a commit's) shows there.
    if (dialog.parentWidget()->window() == this)
        selectWindow(tab);
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Show) {
        auto* dialog = qobject_cast<QDialog*>(watched);
        if (dialog && dialog->isWindow() && dialog->windowModality() != Qt::NonModal && dialog->parentWidget())
            questionShown(*dialog);
    }
    QTabBar* bar = tabs_->tabBar();
    if (watched != bar)
        return QMainWindow::eventFilter(watched, event);
    if (event->type() == QEvent::MouseButtonPress) {
        const auto* press = static_cast<QMouseEvent*>(event);
        const int pressed = bar->tabAt(press->position().toPoint());
        pressedTab_ = press->button() == Qt::LeftButton ? qobject_cast<KrelWindowController*>(tabs_->widget(pressed)) : nullptr;
        // Shown here, before the bar shows it, so that the keys go with it; the bar still starts its drag.
        if (pressedTab_)
            showTab(pressed);
    } else if (event->type() == QEvent::MouseButtonRelease && pressedTab_) {
        const QPoint global = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
        // After the bar has ended its own move of the tab.
        QTimer::singleShot(0, this, [this, tab = pressedTab_, global] {
            if (tab)
                tabDropped(tab, global);
        });
        pressedTab_ = nullptr;
    }
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::tabDropped(KrelWindowController* controller, const QPoint& global)
{
    if (controller->mainWindow() != this || frameGeometry().contains(global))
        return;
    for (MainWindow* other : windows_.mainWindows()) {
        if (other != this && other->isVisible() && other->frameGeometry().contains(global)) {
            windows_.moveTab(controller, other, other->tabDropIndex(global));
            return;
        }
    }
    moveTabToNewWindow(controller, global);
}

std::optional<int> MainWindow::tabDropIndex(const QPoint& global) const
{
    const QTabBar* bar = tabs_->tabBar();
    const QPoint at = bar->mapFromGlobal(global);
    if (!bar->rect().contains(at))
        return std::nullopt;
    // Before the tab it is let go on when over that tab's first half, else after it.
    for (int index = 0; index < bar->count(); ++index)
        if (const QRect tab = bar->tabRect(index); tab.contains(at))
            return at.x() < tab.center().x() ? index : index + 1;
    return bar->count();
}

void MainWindow::updateTab(KrelWindowController* controller)
{
    const int index = tabs_->indexOf(controller);
    if (index < 0)
        return;
    // A long name is cut in its middle: one tab never fills the bar and pushes its text past the
    // edge. The bar reads "&" as the mark of a key, and its spoken name leaves every "&" out.
    const QString shown = tabs_->fontMetrics().elidedText(controller->title(), Qt::ElideMiddle, 320);
    tabs_->setTabText(index, QString(shown).replace(u'&', QStringLiteral("&&")));
    tabs_->tabBar()->setAccessibleTabName(index, controller->title());
    // Each tab's close button says which tab it closes.
    if (QWidget* close = tabs_->tabBar()->tabButton(index, closeButtonSide()))
        close->setAccessibleName(tr("Close %1").arg(controller->title()));
    tabs_->setTabToolTip(index, controller->tabToolTip());
    tabColorLabel(index)->setDirty(controller->isDirty());
    // Only the texts: treating a content change as a new selection would refresh the
    // repository again, and every refresh changes the content.
    if (controller == selectedWindow()) {
        setWindowTitle(controller->title());
        actions_->validate(controller);
        toolbarManager_->statusView()->followSelectedTab();
    }
}

QTabBar::ButtonPosition MainWindow::closeButtonSide() const
{
    QTabBar* bar = tabs_->tabBar();
    return QTabBar::ButtonPosition(bar->style()->styleHint(QStyle::SH_TabBar_CloseButtonPosition, nullptr, bar));
}

ColorLabelView* MainWindow::tabColorLabel(int index)
{
    // The side the close button leaves free.
    QTabBar* bar = tabs_->tabBar();
    const auto side = closeButtonSide() == QTabBar::LeftSide ? QTabBar::RightSide : QTabBar::LeftSide;
    auto* label = qobject_cast<ColorLabelView*>(bar->tabButton(index, side));
    if (!label) {
        label = new ColorLabelView(bar);
        bar->setTabButton(index, side, label);
    }
    return label;
}

void MainWindow::selectionChanged()
{
    auto* selected = selectedWindow();
    if (selected)
        selected->tabWasChosen();
    setWindowTitle(selected ? selected->title() : QStringLiteral("Krel"));
    actions_->validate(selected);
    toolbarManager_->statusView()->followSelectedTab();
    if (selected && isActiveWindow())
        selected->windowDidBecomeMain();
}

bool MainWindow::selectedTab(Tab& tab) const
{
    KrelWindowController* selected = selectedWindow();
    if (!selected)
        return false;
    tab.jobQueue = selected->jobQueue();
    tab.repositoryController =
        selected->content() == KrelWindowController::Content::repository ? selected->repositoryController() : nullptr;
    return true;
}

std::vector<std::shared_ptr<JobQueue>> MainWindow::jobQueues() const
{
    std::vector<std::shared_ptr<JobQueue>> queues;
    for (int index = 0; index < tabs_->count(); ++index)
        if (auto* tab = qobject_cast<KrelWindowController*>(tabs_->widget(index)); tab && tab->jobQueue())
            queues.push_back(tab->jobQueue());
    return queues;
}

QStringList MainWindow::workspaceNames() const
{
    QStringList names;
    for (const Workspace& workspace : windows_.session.workspaces)
        names.append(workspace.name);
    return names;
}

int MainWindow::activeWorkspaceIndex() const
{
    return windows_.session.activeWorkspaceIndex;
}

void MainWindow::switchWorkspace(int index)
{
    // Switching closes this window, so not from inside its menu.
    QTimer::singleShot(0, &windows_, [windows = &windows_, index] { windows->switchWorkspace(index); });
}

QAction* MainWindow::windowAction(const QString& name) const
{
    return actions_->action(name);
}

void MainWindow::setFrame(const QRectF& frame)
{
    const QRect rect = frame.toAlignedRect();
    const QScreen* primary = QGuiApplication::primaryScreen();
    if (!primary || (frame != Session::defaultLastWindowFrame && isMostlyOnScreen(rect))) {
        place(rect);
        return;
    }
    const QRect available = primary->availableGeometry();
    QRect placed(QPoint(), rect.size().boundedTo(available.size()));
    placed.moveCenter(available.center());
    place(placed);
}

void MainWindow::place(const QRect& geometry)
{
    // Every placement (a restored frame, a new window, a moved tab, a switched workspace) ends
    // here; before any window is shown the desktop's frame is not known, and the window is fitted
    // again once shown.
    placedGeometry_ = wholeOnScreen(geometry, minimumSize());
    setGeometry(placedGeometry_);
}

void MainWindow::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // Now that the desktop framed it: a frame that does not fit the screen comes inside, unless
    // it was moved since it was placed (by more than the desktop's framing does).
    QTimer::singleShot(0, this, [this] {
        const QScreen* shown = screen();
        const QMargins frame = windowHandle() ? windowHandle()->frameMargins() : QMargins();
        const bool movedSince = (geometry().topLeft() - placedGeometry_.topLeft()).manhattanLength() >
                                frame.left() + frame.top() + frame.right() + frame.bottom();
        if (isVisible() && !isFullScreen() && !isMaximized() && shown && !movedSince &&
            !shown->availableGeometry().contains(frameGeometry()))
            place(geometry());
    });
}

QRectF MainWindow::frame() const
{
    return QRectF(geometry());
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    // A job left running goes on unseen, and its questions would come up on another window.
    QPointer<MainWindow> self(this);
    const QList<KrelWindowController*> tabs = tabWindows();
    if (!leavesRunningJobs_
        && !nothingRunsOrAsk({tabs.begin(), tabs.end()}, QStringLiteral("Closing the window does not stop the work, but nothing will show how it ends."),
                             QStringLiteral("Close Window"), [self] {
                                 if (!self)
                                     return;
                                 self->leavesRunningJobs_ = true;
                                 self->close();
                             })) {
        event->ignore();
        return;
    }
    // Each tab closes on its own, so that the tabs of a closed window can be reopened together.
    closingWithSelected_ = selectedWindow();
    for (KrelWindowController* controller : tabWindows())
        controller->closeWithoutAsking();
    closingWithSelected_ = nullptr;
    event->accept();
}

void MainWindow::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
        windows_.noteActivated(this);
        auto* selected = selectedWindow();
        // Shown for the first time, the window would give the keys to its first toolbar button.
        if (selected && !focusWidget() && selected->repositoryController())
            selected->repositoryController()->layoutRevisionList(selected->repositoryController()->isCommitViewHidden());
        if (selected)
            selected->windowDidBecomeMain();
    }
}

} // namespace krel

