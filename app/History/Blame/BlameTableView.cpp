/*
 * Shows blame rows beside a text view and turns mouse events into signals carrying a row number.
 * Row heights are derived from line counts, so row edges fall on the edges of text lines. Hit
 * tests and tooltips ask the delegate's geometry for the rectangles it paints with. The bottom
 * margin is adjusted on resize so that the rows' viewport is no taller than the text's.
 */
#include "History/Blame/BlameTableView.h"

#include "Avatars/AuthorAvatars.h"
#include "History/Blame/BlameRowDelegate.h"
#include "History/Blame/BlameTableModel.h"
#include "History/Common/HistoryTexts.h"
#include "Widgets/Views/ToolTipText.h"

#include <QContextMenuEvent>
#include <QHeaderView>
#include <QMouseEvent>

#include <cmath>

namespace krel {

namespace {

// Makes a plain function out of a member pointer, one per part, because partRect takes a function
// pointer.
template <QRect BlameRowDelegate::Parts::*part>
QRect pickPart(const QRect& row, int lineHeight, const QFontMetrics& metrics)
{
    return BlameRowDelegate::parts(row, lineHeight, metrics).*part;
}

} // namespace

BlameTableView::BlameTableView(QWidget* parent)
    : QTableView(parent)
    , model_(new BlameTableModel(this))
    , avatars_(new AuthorAvatars(this))
    , delegate_(new BlameRowDelegate(*model_, *avatars_, this))
{
    setModel(model_);
    setItemDelegate(delegate_);
    setSelectionMode(QAbstractItemView::NoSelection);
    setFocusPolicy(Qt::NoFocus);
    setShowGrid(false);
    setWordWrap(false);
    // Scroll values are then pixels, which lets the table's and the text's scroll bars exchange
    // them directly.
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setMouseTracking(true);
    horizontalHeader()->hide();
    horizontalHeader()->setStretchLastSection(true);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Without this the style's minimum height could make a one-line row taller than its line.
    verticalHeader()->setMinimumSectionSize(1);
    // Repaints the rows when the avatars report a change.
    connect(avatars_, &AuthorAvatars::changed, viewport(), qOverload<>(&QWidget::update));
}

// Each height is the difference of two rounded edges, so rounding errors do not add up. With lines
// of 15.4 pixels and rows of 1, 1 and 2 lines the edges are 15, 31 and 62 and the heights 15, 16
// and 31; rounding each height alone would end at 61.
void BlameTableView::setItems(std::vector<BlameItem> items, qreal lineHeight)
{
    // The delegate lays out with whole pixels, at least one, while the edges below use the exact
    // height.
    delegate_->setLineHeight(std::max(1, int(std::round(lineHeight))));
    model_->setItems(std::move(items));
    QHeaderView* header = verticalHeader();
    // A header that paints recomputes every row's position on each resize.
    header->setUpdatesEnabled(false);
    qint64 lines = 0;
    for (int row = 0; row < model_->rowCount(); ++row) {
        const int top = int(std::round(qreal(lines) * lineHeight));
        lines += model_->items()[size_t(row)].lineCount;
        header->resizeSection(row, std::max(1, int(std::round(qreal(lines) * lineHeight)) - top));
    }
    header->setUpdatesEnabled(true);
}

const BlameItem* BlameTableView::itemAt(int row) const { return model_->item(row); }

// Rows without a known revision give an empty rectangle, which contains no point, so callers need
// no state check of their own.
QRect BlameTableView::partRect(int row, QRect (*pick)(const QRect&, int, const QFontMetrics&)) const
{
    const BlameItem* item = itemAt(row);
    if (!item || item->state != BlameItem::State::known)
        return {};
    return pick(visualRect(model_->index(row)), delegate_->lineHeight(), QFontMetrics(BlameRowDelegate::linkFont()));
}

QRect BlameTableView::linkRect(int row) const { return partRect(row, &pickPart<&BlameRowDelegate::Parts::link>); }

QRect BlameTableView::buttonRect(int row) const { return partRect(row, &pickPart<&BlameRowDelegate::Parts::button>); }

// Watches both viewports, since a resize of either can change the margin. The text viewport must
// be set before the first matching, which reads its height.
void BlameTableView::followViewportHeight(QWidget* textViewport)
{
    textViewport_ = textViewport;
    textViewport->installEventFilter(this);
    viewport()->installEventFilter(this);
    matchViewportHeight();
}

bool BlameTableView::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Resize && (watched == textViewport_ || watched == viewport()))
        matchViewportHeight();
    // The resize is only observed; the event goes on as usual.
    return QTableView::eventFilter(watched, event);
}

void BlameTableView::matchViewportHeight()
{
    // Adding the present margin back gives the height the rows would have without one. Rows of 600
    // beside text of 585 get a margin of 15; the resize this causes computes 585 + 15 - 585, again
    // 15, and stops at the check below.
    const int margin = std::max(0, viewport()->height() + bottomMargin_ - textViewport_->height());
    if (margin == bottomMargin_)
        return;
    bottomMargin_ = margin;
    setViewportMargins(0, 0, 0, margin);
}

void BlameTableView::mousePressEvent(QMouseEvent* event)
{
    const QPoint point = event->position().toPoint();
    const int row = rowAt(point.y());
    // The row is -1 below the last one, and such presses go to the base class.
    if (event->button() == Qt::LeftButton && row >= 0) {
        if (linkRect(row).contains(point)) {
            emit linkClicked(row);
            return;
        }
        if (buttonRect(row).contains(point)) {
            emit openClicked(row);
            return;
        }
    }
    QTableView::mousePressEvent(event);
}

void BlameTableView::mouseDoubleClickEvent(QMouseEvent* event)
{
    const int row = rowAt(event->position().toPoint().y());
    if (event->button() == Qt::LeftButton && row >= 0)
        emit rowDoubleClicked(row);
}

void BlameTableView::keyPressEvent(QKeyEvent* event)
{
    // No row is ever selected, so no key acts on one.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        return;
    QTableView::keyPressEvent(event);
}

void BlameTableView::contextMenuEvent(QContextMenuEvent* event)
{
    emit contextMenuRequested(rowAt(event->pos().y()), event->globalPos());
}

bool BlameTableView::viewportEvent(QEvent* event)
{
    // Tooltips are answered here completely. The text stays empty over the date, the message and
    // rows without a known revision.
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const int row = rowAt(help->pos().y());
        const BlameItem* item = itemAt(row);
        QString text;
        if (item && item->state == BlameItem::State::known) {
            const QString id = blameShortId(item->revision->sha());
            const QRect avatar = partRect(row, &pickPart<&BlameRowDelegate::Parts::avatar>);
            if (linkRect(row).contains(help->pos()))
                text = "Navigate to '" + id + "'";
            else if (buttonRect(row).contains(help->pos()))
                text = openInWindowToolTip(id);
            else if (avatar.contains(help->pos()))
                text = authorToolTip(item->revision->header().author);
        }
        showToolTipText(help->globalPos(), text, viewport());
        return true;
    }
    return QTableView::viewportEvent(event);
}

} // namespace krel
