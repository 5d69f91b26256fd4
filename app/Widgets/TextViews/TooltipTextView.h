#pragma once

#include <QPointer>
#include <QTextBrowser>
#include <QTimer>

#include <optional>

namespace krel {

class MouseTrackingView;

// A read-only text view as tall as its text whose links open a popover while the pointer rests
// on them: 750 ms on a link opens it, 150 ms off the link closes it. The view opens no link
// itself; its owner handles `anchorClicked`.
class TooltipTextView : public QTextBrowser {
    Q_OBJECT
public:
    static constexpr int showDelayMs = 750;
    static constexpr int hideDelayMs = 150;
    static constexpr int leavePopoverDelayMs = 100;

    explicit TooltipTextView(QWidget* parent = nullptr);
    ~TooltipTextView() override;

    bool isHovered() const { return hovered_; }
    const std::optional<QString>& activeLink() const { return activeLink_; }
    const QTimer& refreshPopoverTimer() const { return refreshPopoverTimer_; }
    QWidget* toolTipPopover() const { return toolTipPopover_; }
    // Stops the timer and closes the popover, as a click on a link does.
    void resetPopover();
    void refreshPopover();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

signals:
    // The popover for a link that names a commit, placed below `linkRect` and made by the
    // receiver; left null, none opens.
    void popoverRequested(const QString& link, const QRect& linkRect, MouseTrackingView** popover);

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setActiveLink(std::optional<QString> link, std::optional<QRect> range);
    void schedule(int delayMs);
    void showPopover(const QRect& rect, const QString& link);

    bool hovered_ = false;
    std::optional<QString> activeLink_;
    std::optional<QRect> toolTipRect_;
    QTimer refreshPopoverTimer_;
    QPointer<QWidget> toolTipPopover_;
};

} // namespace krel
