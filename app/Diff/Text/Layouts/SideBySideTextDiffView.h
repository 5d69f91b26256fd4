#pragma once

#include "Diff/Text/Layouts/TextDiffChildView.h"

namespace krel {

// A diff as two texts side by side, old left and new right, rendered together so that
// corresponding rows stand level. Scrolling one side moves the other to the same point. Text
// never wraps here.
class SideBySideTextDiffView : public TextDiffChildView {
    Q_OBJECT
public:
    explicit SideBySideTextDiffView(bool hasVerticalScroller, QWidget* parent = nullptr);

    DiffTextView* leftTextView() const { return left_; }
    DiffTextView* rightTextView() const { return right_; }
    std::optional<qreal> contentHeight() const override;
    void saveScrollPosition() override;
    void scrollToNextChange() override;
    void scrollToPreviousChange() override;

protected:
    SideBySideTextDiffView(bool hasVerticalScroller, bool commitTextViews, QWidget* parent);

    void reloadText() override;
    void updateWordWrap() override;
    void updateShowsInvisibles() override;
    void updateFont() override;

private:
    void follow(DiffTextView* driver, DiffTextView* follower, bool& driving, bool followerDriving);

    DiffTextView* left_;
    DiffTextView* right_;
    bool leftScrollingInProgress_ = false;
    bool rightScrollingInProgress_ = false;
};

} // namespace krel
