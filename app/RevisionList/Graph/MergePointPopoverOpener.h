#pragma once

#include "GitValues/Sha.h"

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QTimer>

#include <optional>

#include "Widgets/Views/MouseTrackingView.h"

namespace krel {

// Opens the popover of the merge point under the pointer: 0.6 s after the pointer stops on a
// merge's point, closed 0.2 s after it leaves the point unless it moved into the popover, and
// 0.1 s after it leaves the popover unless it is back on the same point.
class MergePointPopoverOpener : public QObject {
    Q_OBJECT
public:
    static constexpr int showDelayMs = 600;
    static constexpr int hideDelayMs = 200;
    static constexpr int leavePopoverDelayMs = 100;

    explicit MergePointPopoverOpener(QObject* parent = nullptr);
    ~MergePointPopoverOpener() override;

    // The merge whose point is under the pointer (none: no point) and the point in global coordinates.
    void setActiveMergePoint(const std::optional<krel::Sha>& merge, const QRect& globalPointRect);
    // A click on the point: no popover follows.
    void cancelPending() { refreshPopoverTimer_.stop(); }

    const std::optional<krel::Sha>& activeMergePoint() const { return activeMergePoint_; }
    MouseTrackingView* toolTipPopover() const { return toolTipPopover_; }
    const QTimer& refreshPopoverTimer() const { return refreshPopoverTimer_; }
    void refreshPopover();

signals:
    // The popover of a merge, made by the receiver; left null, none opens.
    void popoverRequested(const Sha& merge, MouseTrackingView** popover);

private:
    void schedule(int delayMs);

    std::optional<krel::Sha> activeMergePoint_;
    std::optional<krel::Sha> popoverMerge_;
    QRect pointRect_;
    QTimer refreshPopoverTimer_;
    QPointer<MouseTrackingView> toolTipPopover_;
};

} // namespace krel
