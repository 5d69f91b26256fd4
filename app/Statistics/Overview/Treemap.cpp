/*
 * Lays out a tree of sizes as nested rectangles, paints them through a delegate and turns mouse
 * events into index paths. The rectangles are cached: a new data source, open path or widget size
 * marks them stale, and currentLayout rebuilds them at the next paint or hit test. Painting and
 * hit testing walk the same cached rectangles, so a click lands on what is drawn. Hovering
 * schedules a delayed tooltip, which becomes a child of the top-level window rather than of the
 * treemap.
 */
#include "Statistics/Overview/Treemap.h"

#include "CoreBindings/Files/BtTreemap.h"

#include <QCursor>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace krel {

Treemap::Treemap(QWidget* parent)
    : QWidget(parent), showTooltip_(0.5, [this](const IndexPath& path) { showTooltip(path); })
{
    // Without tracking, move events arrive only while a button is held, and hovering would not
    // work.
    setMouseTracking(true);
}

void Treemap::setDataSource(std::shared_ptr<DataSource> dataSource)
{
    // Stored before the paths are cleared: clearing the selection emits selectionChanged, and a
    // listener then already finds the new source. The old paths must go because they are positions
    // in the old tree.
    dataSource_ = std::move(dataSource);
    setOpenIndexPath(std::nullopt);
    setHoverIndexPath(std::nullopt);
    setSelectedIndexPath(std::nullopt);
    needRecalculateLayout_ = true;
    update();
}

void Treemap::setSelectedIndexPath(std::optional<IndexPath> path)
{
    selectedIndexPath_ = std::move(path);
    emit selectionChanged();
    update();
}

void Treemap::setHoverIndexPath(std::optional<IndexPath> path)
{
    // Only a visible tooltip ends this early. While one is still pending, each move over the same
    // item cancels and reschedules it, so it appears only after the pointer has rested.
    if (path == hoverIndexPath_ && tooltipView_)
        return;
    hoverIndexPath_ = std::move(path);
    showTooltip_.cancel();
    removeTooltip();
    if (hoverIndexPath_)
        showTooltip_.schedule(*hoverIndexPath_);
    update();
}

void Treemap::setOpenIndexPath(std::optional<IndexPath> path)
{
    openIndexPath_ = std::move(path);
    needRecalculateLayout_ = true;
    update();
}

const std::vector<Treemap::LayoutItem>& Treemap::currentLayout()
{
    if (needRecalculateLayout_) {
        // No open path and an empty one both lay out the whole tree.
        layout_ = dataSource_ ? layout({}, openIndexPath_.value_or(IndexPath()), QRectF(rect())) : std::vector<LayoutItem>();
        needRecalculateLayout_ = false;
    }
    return layout_;
}

std::vector<Treemap::LayoutItem> Treemap::layout(const IndexPath& item, const IndexPath& openPath,
                                                 const QRectF& rect) const
{
    std::vector<std::pair<int, QRectF>> entries;
    IndexPath passedDown;
    // While a path remains to be opened, its first index takes the whole area alone and the rest
    // goes down a level. With {2, 0} open, the root level holds only item 2, that level only item
    // 0, and everything below is laid out in full.
    if (!openPath.isEmpty()) {
        entries.emplace_back(openPath.front(), rect);
        passedDown = openPath.mid(1);
    } else {
        const int count = dataSource_->numberOfChildren(item);
        std::vector<uint64_t> sizes;
        sizes.reserve(size_t(count));
        for (int i = 0; i < count; ++i)
            sizes.push_back(dataSource_->sizeValue(item, i));
        for (const auto& placed : BtTreemap::layout(sizes, rect.x(), rect.y(), rect.width(), rect.height()))
            entries.emplace_back(placed.index, QRectF(placed.x, placed.y, placed.width, placed.height));
    }
    std::vector<LayoutItem> result;
    result.reserve(entries.size());
    for (const auto& [index, r] : entries) {
        LayoutItem entry{index, r, std::nullopt};
        // An item of 100 by 60 leaves its children 92 by 32: 4 go at the left, right and bottom,
        // and 24 at the top. An item without children keeps nullopt, which ends the recursion in
        // drawing and hit testing.
        if (dataSource_->hasChildren(item, index)) {
            // The title strip runs along the top; an item too small for the insets gets an empty area.
            QRectF area = r.adjusted(childInset, titleHeight + childInset, -childInset, -childInset);
            if (area.width() < 0 || area.height() < 0)
                area = QRectF(area.topLeft(), QSizeF(0, 0));
            entry.children = layout(IndexPath(item) << index, passedDown, area);
        }
        result.push_back(std::move(entry));
    }
    return result;
}

Treemap::IndexPath Treemap::indexPath(const QPointF& point) { return indexPath(point, currentLayout(), {}); }

// When no item of this level is hit, the prefix itself is the answer, so a point on a title strip
// or an inset gives the folder around it. At the top level that is the empty path, the root.
Treemap::IndexPath Treemap::indexPath(const QPointF& point, const std::vector<LayoutItem>& items, IndexPath prefix)
{
    for (const LayoutItem& item : items) {
        // Edges count as inside, so on a border shared by two items the first one listed gets the
        // hit.
        if (!item.rect.contains(point))
            continue;
        if (item.rect.width() <= minimumSide || item.rect.height() < minimumSide)
            return prefix;
        prefix.append(item.index);
        return item.children ? indexPath(point, *item.children, std::move(prefix)) : prefix;
    }
    return prefix;
}

void Treemap::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const auto& items = currentLayout();
    if (dataSource_)
        draw(painter, {}, items, hoverIndexPath_, selectedIndexPath_);
}

void Treemap::draw(QPainter& painter, const IndexPath& item, const std::vector<LayoutItem>& items,
                   const std::optional<IndexPath>& hover, const std::optional<IndexPath>& selected)
{
    if (!delegate_)
        return;
    // The marks go only to the item at the end of a path.
    const auto below = [](const std::optional<IndexPath>& path, int index) -> std::optional<IndexPath> {
        // Drops the first index when descending: {2, 0, 1} becomes {0, 1} inside item 2 and {1}
        // inside item 0, where item 1 is marked.
        if (path && path->size() > 1 && path->front() == index)
            return path->mid(1);
        return std::nullopt;
    };
    for (const LayoutItem& entry : items) {
        // Skipping an item skips its whole subtree too.
        if (std::min(entry.rect.width(), entry.rect.height()) < minimumSide)
            continue;
        const bool hovered = hover && hover->size() == 1 && hover->front() == entry.index;
        const bool isSelected = selected && selected->size() == 1 && selected->front() == entry.index;
        // Keeps the delegate's changes to the painter from reaching the next cell. A folder is
        // drawn before its children, which therefore paint over it.
        painter.save();
        delegate_->drawItem(painter, item, entry.index, entry.rect, hovered, isSelected);
        painter.restore();
        if (entry.children)
            draw(painter, IndexPath(item) << entry.index, *entry.children, below(hover, entry.index),
                 below(selected, entry.index));
    }
}

void Treemap::resizeEvent(QResizeEvent* event)
{
    needRecalculateLayout_ = true;
    QWidget::resizeEvent(event);
}

void Treemap::mouseMoveEvent(QMouseEvent* event)
{
    // The hover comes first, as it may remove the tooltip; one that is still there then follows
    // the pointer.
    setHoverIndexPath(indexPath(event->position()));
    updateTooltipPosition();
}

void Treemap::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        setSelectedIndexPath(indexPath(event->position()));
}

void Treemap::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The first press of a double-click has already selected the item. Paths count from the root
    // even when zoomed, so with {2, 0} open a double-click on the title of item 2 opens {2}.
    if (event->button() == Qt::LeftButton)
        setOpenIndexPath(indexPath(event->position()));
}

void Treemap::leaveEvent(QEvent* event)
{
    // Also cancels a tooltip that is still pending.
    setHoverIndexPath(std::nullopt);
    QWidget::leaveEvent(event);
}

void Treemap::showTooltip(const IndexPath& path)
{
    removeTooltip();
    if (!delegate_)
        return;
    QWidget* view = delegate_->tooltipView(path);
    if (!view)
        return;
    // As a child of the window the tooltip can reach beyond the treemap's edges. Setting a parent
    // hides a widget, so show() has to come after it.
    view->setParent(window());
    // Cut by its window's edge it would hide the very name it is there to show whole.
    view->setMaximumWidth(window()->width());
    view->adjustSize();
    view->show();
    view->raise();
    tooltipView_ = view;
    updateTooltipPosition();
}

void Treemap::removeTooltip()
{
    if (tooltipView_)
        tooltipView_->deleteLater();
    // Cleared at once, because the deferred deletion would leave the old view counting as the
    // current tooltip until it runs.
    tooltipView_ = nullptr;
}

void Treemap::updateTooltipPosition()
{
    QWidget* container = tooltipView_ ? tooltipView_->parentWidget() : nullptr;
    if (!container)
        return;
    // Beside the pointer, on the side where it fits, and always inside its window.
    constexpr int offset = 10;
    const QPoint pointer = container->mapFromGlobal(QCursor::pos());
    const QSize size = tooltipView_->size();
    // In a room of 1000, a tooltip 200 long goes to 110 for a pointer at 100, and to 690 for one
    // at 900, where 910 would overrun. One longer than the room starts at 0.
    const auto place = [offset](int at, int length, int room) {
        const int after = at + offset;
        const int before = at - offset - length;
        const int chosen = after + length <= room || before < 0 ? after : before;
        return std::clamp(chosen, 0, std::max(0, room - length));
    };
    tooltipView_->move(place(pointer.x(), size.width(), container->width()),
                       place(pointer.y(), size.height(), container->height()));
}

} // namespace krel
