#pragma once

#include <QWidget>

class QLabel;
class QVBoxLayout;

namespace krel {

class OverlayImageView;
class RoundedBackgroundLabel;

// What the swipe and onion-skin modes share: the overlay in a framed container, the old and new
// labels with their LFS badges, and the highlight setting, followed wherever it changes.
class ImageModeView : public QWidget {
    Q_OBJECT
public:
    OverlayImageView* overlayImageView() const { return overlayImageView_; }
    QLabel* oldLabel() const { return oldLabel_; }
    QLabel* newLabel() const { return newLabel_; }
    RoundedBackgroundLabel* oldLfsLabel() const { return oldLfsLabel_; }
    RoundedBackgroundLabel* newLfsLabel() const { return newLfsLabel_; }
    bool highlightImageDiff() const { return highlightImageDiff_; }

protected:
    explicit ImageModeView(QWidget* parent);
    // Below the labels: the container that holds the overlay, then room for a mode's controls.
    QWidget* container() const { return container_; }
    QVBoxLayout* modeLayout() const { return layout_; }
    void paintEvent(QPaintEvent* event) override;

private:
    bool highlightImageDiff_ = false;
    QVBoxLayout* layout_;
    QWidget* container_;
    OverlayImageView* overlayImageView_;
    QLabel* oldLabel_;
    QLabel* newLabel_;
    RoundedBackgroundLabel* oldLfsLabel_;
    RoundedBackgroundLabel* newLfsLabel_;
};

} // namespace krel
