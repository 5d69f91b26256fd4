#pragma once

#include "Diff/Text/Code/LineNumberRulerView.h"
#include "Git/Conflicts/MergeConflictView.h"

#include <optional>

namespace krel {

class MergeTextView;

// The numbers of a merge pane from its own table, so alignment rows stay unnumbered; beside a
// source pane also the control for single conflict lines: a marker on the lines taken into the
// result, another under the mouse, and a click that takes or drops a line of either side.
class MergeLineNumberRulerView : public LineNumberRulerView {
    Q_OBJECT
public:
    explicit MergeLineNumberRulerView(MergeTextView* textView);

    std::optional<int> mouseOverItem() const { return mouseOverItem_; }
    int totalNumberOfDigits() const { return totalNumberOfDigits_; }
    // A chosen line of a conflict.
    bool isLineSelected(int row) const;
    // A row whose line the ruler marks: a side line of a conflict.
    bool isConflictLine(int row) const;
    using LineNumberRulerView::setNeedsUpdateRulerThickness;

    static constexpr qreal padding = 8;

protected:
    void drawLineNumber(QPainter& painter, int row, qreal baseline) override;
    void updateRulerThickness() override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    MergeTextView* mergeTextView() const;
    bool isSourcePane() const;
    int rowAt(QPointF position) const;
    // The row's line when it is a side's own (a click takes or drops it), else null.
    const MergeConflictView::Line* selectableLineAt(int row) const;
    void drawMarker(QPainter& painter, qreal top, const QColor& color) const;

    std::optional<int> mouseOverItem_;
    int totalNumberOfDigits_ = 0;
};

} // namespace krel
