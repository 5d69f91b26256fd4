#include "Window/MainWindow.h"

#include "Window/KrelWindowController.h"
#include "Window/MainMenu.h"
#include "Window/WindowActions.h"
#include "Sheets/SheetEvents.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>

namespace krel {

MainWindow::MainWindow()
{
    setAttribute(Qt::WA_DeleteOnClose);
    setMinimumSize(640, 400);
    actions_ = new WindowActions(this);
    connect(&SheetEvents::shared(), &SheetEvents::mainMenuItemsEnabled, this,
            [this] { actions_->validate(selectedWindow()); });

    toolbar_ = addToolBar(tr("Toolbar"));
    toolbar_->setObjectName(QStringLiteral("mainToolbar"));
    toolbar_->setMovable(false);
    toolbar_->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    actions_->fillToolbar(toolbar_);

    tabs_ = new QTabWidget(this);
    tabs_->setDocumentMode(true);
    tabs_->setTabsClosable(true);
    tabs_->setMovable(true);
    tabs_->tabBar()->setExpanding(true);
    auto* newTab = new QToolButton(tabs_);
    newTab->setText(QStringLiteral("+"));
    newTab->setToolTip(tr("New Tab"));
    newTab->setAutoRaise(true);
    connect(newTab, &QToolButton::clicked, this, [this] {
        if (auto* selected = selectedWindow())
            selected->newWindowForTab();
    });
    tabs_->setCornerWidget(newTab, Qt::TopRightCorner);
    connect(tabs_, &QTabWidget::tabCloseRequested, this, [this](int index) {
        if (auto* controller = qobject_cast<KrelWindowController*>(tabs_->widget(index)))
            controller->closeWindow();
    });
    connect(tabs_, &QTabWidget::currentChanged, this, [this] { selectionChanged(); });
    setCentralWidget(tabs_);

    MainMenu::build(this);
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
    tabs_->setCurrentWidget(controller);
}

void MainWindow::addTab(KrelWindowController* controller, KrelWindowController* after)
{
    const int afterIndex = after ? tabs_->indexOf(after) : -1;
    const int index = afterIndex >= 0 ? afterIndex + 1 : tabs_->count();
    tabs_->insertTab(index, controller, controller->title());
    connect(controller, &KrelWindowController::contentChanged, this, [this, controller] { updateTab(controller); });
    updateTab(controller);
}

void MainWindow::removeTab(KrelWindowController* controller)
{
    const int index = tabs_->indexOf(controller);
    if (index < 0)
        return;
    disconnect(controller, nullptr, this, nullptr);
    tabs_->removeTab(index);
    controller->setParent(nullptr);
    if (tabs_->count() == 0 && !closingAll_)
        close();
}

void MainWindow::updateTab(KrelWindowController* controller)
{
    const int index = tabs_->indexOf(controller);
    if (index < 0)
        return;
    tabs_->setTabText(index, controller->title());
    tabs_->setTabToolTip(index, controller->toolTip());
    // Only the texts: treating a content change as a new selection would refresh the
    // repository again, and every refresh changes the content.
    if (controller == selectedWindow()) {
        setWindowTitle(controller->title());
        actions_->validate(controller);
    }
}

void MainWindow::selectionChanged()
{
    auto* selected = selectedWindow();
    setWindowTitle(selected ? selected->title() : QStringLiteral("Krel"));
    actions_->validate(selected);
    if (selected && isActiveWindow())
        selected->windowDidBecomeMain();
}

void MainWindow::setFrame(const QRectF& frame)
{
    const QRect rect = frame.toAlignedRect();
    bool onScreen = false;
    for (const QScreen* screen : QGuiApplication::screens())
        onScreen = onScreen || screen->availableGeometry().intersects(rect);
    if (onScreen || !QGuiApplication::primaryScreen()) {
        setGeometry(rect);
        return;
    }
    QRect placed(QPoint(), rect.size());
    placed.moveCenter(QGuiApplication::primaryScreen()->availableGeometry().center());
    setGeometry(placed);
}

QRectF MainWindow::frame() const
{
    return QRectF(geometry());
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    // Each tab closes on its own, so that the tabs of a closed window can be reopened together.
    closingAll_ = true;
    for (KrelWindowController* controller : tabWindows())
        controller->closeWindow();
    closingAll_ = false;
    event->accept();
}

void MainWindow::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
        if (auto* selected = selectedWindow())
            selected->windowDidBecomeMain();
    }
}

} // namespace krel
