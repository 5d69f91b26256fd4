#pragma once

#include "Diff/Image/Views/ImageModeView.h"

class QSplitter;

namespace krel {

// The swipe mode: a divider over the overlay; the old image shows left of it, the new one right.
class SwipeImageDiffView : public ImageModeView {
    Q_OBJECT
public:
    explicit SwipeImageDiffView(QWidget* parent = nullptr);

    QSplitter* splitView() const { return splitView_; }
    void centerDivider();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void updateClip();

    QSplitter* splitView_;
};

} // namespace krel
