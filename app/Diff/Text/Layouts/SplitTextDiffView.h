#pragma once

#include "Diff/Text/Layouts/TextDiffChildView.h"

namespace krel {

// A diff in the unified layout: one diff text view holding the unified rendering.
class SplitTextDiffView : public TextDiffChildView {
    Q_OBJECT
public:
    explicit SplitTextDiffView(bool hasVerticalScroller, QWidget* parent = nullptr);

    DiffTextView* textView() const { return textView_; }
    std::optional<qreal> contentHeight() const override;
    void saveScrollPosition() override;
    void scrollToNextChange() override;
    void scrollToPreviousChange() override;

protected:
    SplitTextDiffView(bool hasVerticalScroller, bool commitTextViews, QWidget* parent);

    void reloadText() override;
    void updateWordWrap() override;
    void updateShowsInvisibles() override;
    void updateFont() override;

private:
    DiffTextView* textView_;
};

} // namespace krel
