/*
 * Turns mouse movement over links into a delayed popover. A move stores the link under the pointer
 * with its rectangle; only a change of link restarts the single-shot timer, and when that fires
 * the popover is kept, closed or replaced according to the link stored by then. The popover itself
 * comes from the receiver of popoverRequested, and its leave events are watched here so that it
 * can close once the pointer has left it.
 */
#include "Widgets/TextViews/TooltipTextView.h"

#include "GitValues/Sha.h"
#include "Widgets/Views/MouseTrackingView.h"
#include "platform/Log.h"

#include <QAbstractTextDocumentLayout>
#include <QMetaMethod>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTextBlock>

namespace krel {

namespace {

// The rectangle of the link fragment under `position`, in viewport coordinates.
std::optional<QRect> linkRect(QTextBrowser* view, const QPoint& position, const QString& href)
{
    const QTextCursor cursor = view->cursorForPosition(position);
    const QTextBlock block = cursor.block();
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        // Both edges count as inside, because cursorForPosition goes to the nearest gap between
        // characters: over the right half of a link's last letter it already stands at the
        // fragment's end.
        if (fragment.charFormat().anchorHref() != href || cursor.position() < fragment.position() ||
            cursor.position() > fragment.position() + fragment.length())
            continue;
        QTextCursor start(view->document());
        start.setPosition(fragment.position());
        QTextCursor end(view->document());
        end.setPosition(fragment.position() + fragment.length());
        // The two thin cursor rectangles enclose the fragment between them. For a link wrapped
        // onto a second line the box has the height of both lines, but only the width between the
        // two ends.
        return view->cursorRect(start).united(view->cursorRect(end));
    }
    return std::nullopt;
}

} // namespace

TooltipTextView::TooltipTextView(QWidget* parent)
    : QTextBrowser(parent)
{
    setOpenLinks(false);
    setOpenExternalLinks(false);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Without tracking, moves would arrive only while a button is held.
    viewport()->setMouseTracking(true);
    viewport()->setAutoFillBackground(false);
    refreshPopoverTimer_.setSingleShot(true);
    connect(&refreshPopoverTimer_, &QTimer::timeout, this, &TooltipTextView::refreshPopover);
    // The size hint is made from the document's height, so the layout must ask again when that
    // changes.
    connect(document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
            [this] { updateGeometry(); });
}

TooltipTextView::~TooltipTextView()
{
    refreshPopoverTimer_.stop();
    // A closed popover deletes itself, and the QPointer is then null.
    if (toolTipPopover_)
        toolTipPopover_->deleteLater();
}

QSize TooltipTextView::sizeHint() const
{
    // Rounded up so that the last line is not cut: a document 33.2 pixels high asks for 34 plus
    // the margins.
    const int height = int(std::ceil(document()->size().height())) + contentsMargins().top() + contentsMargins().bottom();
    return {QTextBrowser::sizeHint().width(), height};
}

void TooltipTextView::resizeEvent(QResizeEvent* event)
{
    QTextBrowser::resizeEvent(event);
    // The width decides the line breaks and thereby the height, so it is set before the layout is
    // told to ask for the size hint.
    document()->setTextWidth(viewport()->width());
    updateGeometry();
}

void TooltipTextView::enterEvent(QEnterEvent*)
{
    if (window() && !hovered_)
        hovered_ = true;
}

void TooltipTextView::leaveEvent(QEvent*)
{
    if (!hovered_)
        return;
    hovered_ = false;
    setActiveLink(std::nullopt, std::nullopt);
}

void TooltipTextView::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint position = event->position().toPoint();
    if (!viewport()->rect().contains(position))
        return;
    const QString href = anchorAt(position);
    if (href.isEmpty()) {
        setActiveLink(std::nullopt, std::nullopt);
        return;
    }
    setActiveLink(href, linkRect(this, position, href));
}

void TooltipTextView::setActiveLink(std::optional<QString> link, std::optional<QRect> range)
{
    // Stored even when the link stays the same, since one link can consist of several fragments
    // with a rectangle each.
    toolTipRect_ = range;
    if (link == activeLink_)
        return;
    activeLink_ = std::move(link);
    schedule(activeLink_ ? showDelayMs : hideDelayMs);
}

void TooltipTextView::schedule(int delayMs)
{
    refreshPopoverTimer_.stop();
    refreshPopoverTimer_.start(delayMs);
}

// Goes by the state when it runs, not when the timer was started. With a popover open, the same
// link keeps it, another link replaces it, and no link closes it unless the pointer is over the
// popover, so that the user can move from the link into it.
void TooltipTextView::refreshPopover()
{
    if (toolTipPopover_ && toolTipPopover_->isVisible()) {
        if (activeLink_) {
            if (toolTipPopover_->property("link").toString() == *activeLink_)
                return;
            toolTipPopover_->close();
        } else {
            if (!toolTipPopover_->underMouse())
                toolTipPopover_->close();
            return;
        }
    }
    if (!activeLink_ || !toolTipRect_)
        return;
    showPopover(*toolTipRect_, *activeLink_);
}

void TooltipTextView::showPopover(const QRect& rect, const QString& link)
{
    if (!isSignalConnected(QMetaMethod::fromSignal(&TooltipTextView::popoverRequested)))
        return;
    if (!Sha::fromString(link)) {
        logWarning("Cannot parse sha in '" + link + "'");
        return;
    }
    MouseTrackingView* popover = nullptr;
    // The receiver has to set the pointer during the emit, so it needs a direct connection:
    // `popover` is a local variable and gone once this function returns.
    emit popoverRequested(link, QRect(viewport()->mapToGlobal(rect.topLeft()), rect.size()), &popover);
    if (!popover)
        return;
    // refreshPopover compares this property with the active link to tell whether the open popover
    // is already the right one.
    popover->setProperty("link", link);
    popover->setAttribute(Qt::WA_DeleteOnClose);
    popover->installEventFilter(this);
    toolTipPopover_ = popover;
    popover->showBeside(QRect(viewport()->mapToGlobal(rect.topLeft()), rect.size()), Qt::BottomEdge);
}

bool TooltipTextView::eventFilter(QObject* watched, QEvent* event)
{
    // The pointer left the popover: close it soon unless it comes back to the link.
    if (watched == toolTipPopover_ && event->type() == QEvent::Leave)
        schedule(leavePopoverDelayMs);
    return QTextBrowser::eventFilter(watched, event);
}

void TooltipTextView::resetPopover()
{
    // The active link is kept, so moving on within the same link does not start the timer again.
    refreshPopoverTimer_.stop();
    if (toolTipPopover_)
        toolTipPopover_->close();
}

} // namespace krel
