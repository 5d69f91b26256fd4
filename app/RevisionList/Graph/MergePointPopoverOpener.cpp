/*
 * Turns pointer changes into popovers through one single-shot timer. setActiveMergePoint records
 * the merge and restarts the timer, and refreshPopover, once it fires, compares that merge with
 * the one on show to keep, close or replace the popover. The widget itself comes from the receiver
 * of popoverRequested.
 */
#include "RevisionList/Graph/MergePointPopoverOpener.h"

#include "Widgets/Views/MouseTrackingView.h"

namespace krel {

MergePointPopoverOpener::MergePointPopoverOpener(QObject* parent)
    : QObject(parent)
{
    refreshPopoverTimer_.setSingleShot(true);
    connect(&refreshPopoverTimer_, &QTimer::timeout, this, &MergePointPopoverOpener::refreshPopover);
}

MergePointPopoverOpener::~MergePointPopoverOpener()
{
    if (toolTipPopover_)
        toolTipPopover_->close();
}

void MergePointPopoverOpener::setActiveMergePoint(const std::optional<Sha>& merge, const QRect& globalPointRect)
{
    // Updated even for an unchanged merge, so that a pending popover opens beside the latest
    // rectangle; the return below then leaves the timer running.
    if (merge)
        pointRect_ = globalPointRect;
    if (merge == activeMergePoint_)
        return;
    activeMergePoint_ = merge;
    schedule(merge ? showDelayMs : hideDelayMs);
}

void MergePointPopoverOpener::schedule(int delayMs)
{
    refreshPopoverTimer_.stop();
    refreshPopoverTimer_.start(delayMs);
}

void MergePointPopoverOpener::refreshPopover()
{
    if (toolTipPopover_ && toolTipPopover_->isVisible()) {
        if (!activeMergePoint_) {
            // A hovered popover stays open; its mouseExited signal schedules the next check.
            if (!toolTipPopover_->isHovered())
                toolTipPopover_->close();
            return;
        }
        if (activeMergePoint_ == popoverMerge_)
            return;
        toolTipPopover_->close();
    } else if (!activeMergePoint_) {
        return;
    }
    MouseTrackingView* popover = nullptr;
    emit popoverRequested(*activeMergePoint_, &popover);
    if (!popover)
        return;
    popover->setAttribute(Qt::WA_DeleteOnClose);
    connect(popover, &MouseTrackingView::mouseExited, this, [this] { schedule(leavePopoverDelayMs); });
    popoverMerge_ = activeMergePoint_;
    toolTipPopover_ = popover;
    popover->showBeside(pointRect_, Qt::LeftEdge);
}

} // namespace krel
