#pragma once

#include "platform/DelayedAction.h"

#include <QList>
#include <QPointer>
#include <QRectF>
#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

namespace krel {

// A tree of weighted items drawn as nested rectangles, each item's children below a 20-point
// title strip. The view lays out, hit-tests, hovers, selects and zooms ("opens"); its delegate
// paints each rectangle and supplies the hover tooltip. Items are addressed by index paths.
class Treemap : public QWidget {
    Q_OBJECT
public:
    using IndexPath = QList<int>;

    // Items are opaque to the view: a level is identified by the path of the item that owns it
    // (the empty path for the root's level).
    class DataSource {
    public:
        virtual ~DataSource() = default;
        virtual int numberOfChildren(const IndexPath& item) const = 0;
        virtual quint64 sizeValue(const IndexPath& item, int child) const = 0;
        virtual bool hasChildren(const IndexPath& item, int child) const = 0;
    };
    class Delegate {
    public:
        virtual ~Delegate() = default;
        virtual void drawItem(QPainter& painter, const IndexPath& parent, int child, const QRectF& rect, bool hovered,
                              bool selected) = 0;
        virtual QWidget* tooltipView(const IndexPath& indexPath) = 0;
    };

    struct LayoutItem {
        int index = 0;
        QRectF rect;
        std::optional<std::vector<LayoutItem>> children;
    };

    static constexpr double titleHeight = 20;
    static constexpr double childInset = 4;
    static constexpr double minimumSide = 20;

    explicit Treemap(QWidget* parent = nullptr);

    // Resets the open, hovered and selected paths.
    void setDataSource(std::shared_ptr<DataSource> dataSource);
    const std::shared_ptr<DataSource>& dataSource() const { return dataSource_; }
    void setDelegate(Delegate* delegate) { delegate_ = delegate; }

    const std::optional<IndexPath>& selectedIndexPath() const { return selectedIndexPath_; }
    // Every write reports the selection, also of an equal value.
    void setSelectedIndexPath(std::optional<IndexPath> path);
    const std::optional<IndexPath>& hoverIndexPath() const { return hoverIndexPath_; }
    void setHoverIndexPath(std::optional<IndexPath> path);
    const std::optional<IndexPath>& openIndexPath() const { return openIndexPath_; }
    void setOpenIndexPath(std::optional<IndexPath> path);
    QWidget* tooltip() const { return tooltipView_; }

    const std::vector<LayoutItem>& currentLayout();
    // The deepest item big enough to hit; items narrower than 21 or lower than 20 points give
    // the hit to their parent.
    IndexPath indexPath(const QPointF& point);
    static IndexPath indexPath(const QPointF& point, const std::vector<LayoutItem>& items, IndexPath prefix);

signals:
    void selectionChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    std::vector<LayoutItem> layout(const IndexPath& item, const IndexPath& openPath, const QRectF& rect) const;
    void draw(QPainter& painter, const IndexPath& item, const std::vector<LayoutItem>& items,
              const std::optional<IndexPath>& hover, const std::optional<IndexPath>& selected);
    void showTooltip(const IndexPath& path);
    void removeTooltip();
    void updateTooltipPosition();

    std::shared_ptr<DataSource> dataSource_;
    Delegate* delegate_ = nullptr;
    std::optional<IndexPath> selectedIndexPath_;
    std::optional<IndexPath> hoverIndexPath_;
    std::optional<IndexPath> openIndexPath_;
    std::vector<LayoutItem> layout_;
    bool needRecalculateLayout_ = true;
    QPointer<QWidget> tooltipView_;
    krel::DelayedAction<IndexPath> showTooltip_;
};

} // namespace krel
