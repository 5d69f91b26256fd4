/*
 * Hosts a file diff pane in a window of its own and drives it with a few keys. Until the window is
 * closed, an event filter on the application catches key presses meant for its widgets and turns
 * them into a close or into a signal that asks for the neighbouring file; the receiver picks that
 * file and hands its diff back through showDiff. Closing removes the filter and stores the frame
 * as text, which the first show of a later window reads back.
 */
#include "Diff/File/DiffPopUpWindowController.h"
#include "Widgets/Accessibility/AccessibleRoles.h"

#include "Widgets/Layout/WidgetExtensions.h"
#include "platform/UserDefaults.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QToolButton>
#include <QVBoxLayout>

namespace krel {

namespace {

const krel::Preference<krel::PreferenceKey::Text> frameKey{"NSWindow Frame DiffPopUpWindowFrame"};

// The order is x, y, width, height, split by single spaces: QRect(100, 50, 900, 600) becomes "100
// 50 900 600". parseFrame relies on the same order.
QString frameText(const QRect& frame)
{
    return QStringLiteral("%1 %2 %3 %4").arg(frame.x()).arg(frame.y()).arg(frame.width()).arg(frame.height());
}

// Anything but four whole numbers with a positive width and height gives no frame, and the window
// then keeps the size it has. "-200 40 900 600" passes, since x is negative on a screen to the
// left of the main one; "10 20 0 600" is refused for its width.
std::optional<QRect> parseFrame(const QString& text)
{
    const QStringList parts = text.split(u' ', Qt::SkipEmptyParts);
    if (parts.size() != 4)
        return std::nullopt;
    int values[4];
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        values[i] = parts[i].toInt(&ok);
        if (!ok)
            return std::nullopt;
    }
    if (values[2] <= 0 || values[3] <= 0)
        return std::nullopt;
    return QRect(values[0], values[1], values[2], values[3]);
}

} // namespace

DiffPopUpWindowController::DiffPopUpWindowController(krel::RepositoryController* repositoryController, QWidget* parent)
    : QWidget(parent, Qt::Window)
    , containerView_(new QWidget(this))
    , closeButton_(new QToolButton(this))
    , fileDiffView_(new FileDiffView)
{
    setWindowTitle(QStringLiteral("Diff"));
    resize(900, 600);
    fileDiffView_->setTarget(TextDiffView::Target::popup);
    fileDiffView_->setRepositoryController(repositoryController);
    connect(fileDiffView_, &FileDiffView::showLargeUntrackedChangesRequested, this,
            &DiffPopUpWindowController::showLargeUntrackedChangesRequested);
    closeButton_->setText(QStringLiteral("✕"));
    accessibility::nameSignButton(closeButton_, tr("Close"));
    closeButton_->setAutoRaise(true);
    connect(closeButton_, &QToolButton::clicked, this, &QWidget::close);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(closeButton_, 0, Qt::AlignLeft);
    layout->addWidget(containerView_, 1);
    WidgetExtensions::addFillingSubview(containerView_, fileDiffView_);

    // The filter sits on the application because a key press goes to the focused child first,
    // where a filter on this window would not see it.
    qApp->installEventFilter(this);
    keyDownMonitor_ = true;
}

DiffPopUpWindowController::~DiffPopUpWindowController()
{
    if (keyDownMonitor_)
        qApp->removeEventFilter(this);
}

void DiffPopUpWindowController::showDiff(const std::optional<FileDiffView::Result>& result, int tabWidth)
{
    fileDiffView_->setTarget(TextDiffView::Target::popup);
    // The tab width has to be set before reload(), which lays out the text with it.
    fileDiffView_->setTabWidth(tabWidth);
    fileDiffView_->setContent(result);
    fileDiffView_->reload();
}

bool DiffPopUpWindowController::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress || !isActiveWindow())
        return QWidget::eventFilter(watched, event);
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || widget->window() != this)
        return QWidget::eventFilter(watched, event);
    // A field that takes typed text (the find field) keeps its keys, also those it passes up to its
    // parents: a space is a space there, and its Escape closes the find bar.
    if (const QWidget* focus = QApplication::focusWidget(); focus && focus->testAttribute(Qt::WA_InputMethodEnabled))
        return QWidget::eventFilter(watched, event);
    return handleKeyDown(static_cast<const QKeyEvent&>(*event));
}

// True means the key is used up and no widget gets it. A W without Ctrl gives false and is
// delivered as usual.
bool DiffPopUpWindowController::handleKeyDown(const QKeyEvent& event)
{
    switch (event.key()) {
    case Qt::Key_Escape:
    case Qt::Key_Space:
        close();
        return true;
    case Qt::Key_W:
        if (!(event.modifiers() & Qt::ControlModifier))
            return false;
        close();
        return true;
    case Qt::Key_Up:
        emit previousFileRequested();
        return true;
    case Qt::Key_Down:
        emit nextFileRequested();
        return true;
    default:
        return false;
    }
}

void DiffPopUpWindowController::showEvent(QShowEvent* event)
{
    // Only the first show restores the stored frame, so hiding and showing the window again does
    // not undo a move made in between.
    if (!frameRestored_) {
        frameRestored_ = true;
        if (const auto stored = krel::UserDefaults::standard().value(frameKey))
            if (const auto frame = parseFrame(*stored))
                setGeometry(*frame);
    }
    QWidget::showEvent(event);
}

void DiffPopUpWindowController::closeEvent(QCloseEvent* event)
{
    if (keyDownMonitor_) {
        qApp->removeEventFilter(this);
        // Tells the destructor that the filter is already gone.
        keyDownMonitor_ = false;
    }
    saveFrame();
    QWidget::closeEvent(event);
}

void DiffPopUpWindowController::saveFrame() const
{
    krel::UserDefaults::standard().set(frameKey, frameText(geometry()));
}

} // namespace krel
