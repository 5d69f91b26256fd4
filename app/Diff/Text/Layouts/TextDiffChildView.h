#pragma once

#include "Diff/Text/Code/CodeTextView.h"
#include "Diff/Text/Layouts/TextDiffViewSubview.h"

#include <QWidget>

namespace krel {

class DiffTextView;

// What the unified and the side-by-side diff views share: the values a container hands from one
// child to the next, the context menu of their text views, and following the display settings
// (word wrap, hidden symbols, the diff font, the appearance) live.
class TextDiffChildView : public QWidget, public TextDiffViewSubview {
    Q_OBJECT
public:
    QWidget* widget() override { return this; }
    krel::DiffPtr diff() const override { return diff_; }
    int tabWidth() const override { return tabWidth_; }
    bool entireFile() const override { return entireFile_; }
    krel::VisualDiff::Location location() const override { return location_; }
    std::shared_ptr<DiffTextViewScrollPositionCache> positionCache() const override { return positionCache_; }
    void setPositionCache(std::shared_ptr<DiffTextViewScrollPositionCache> cache) override;
    using QWidget::update;
    void update(krel::DiffPtr diff, int tabWidth, bool entireFile, krel::VisualDiff::Location location) override;

signals:
    // One of its text views asks for its context menu; left null, none opens.
    void contextMenuRequested(CodeTextView* view, std::unique_ptr<QMenu>* menu);

protected:
    // With `commitTextViews` the text views are those of the commit view, which stage lines.
    explicit TextDiffChildView(QWidget* parent = nullptr, bool commitTextViews = false);

    virtual void reloadText() = 0;
    virtual void updateWordWrap() = 0;
    virtual void updateShowsInvisibles() = 0;
    virtual void updateFont() = 0;

    // Makes a diff text view inside this view and sets it up.
    DiffTextView* makeTextView(bool hasVerticalScroller);
    // The base format of the rendered text, and the text view's tab stops to match.
    QTextCharFormat baseFormat(DiffTextView& textView) const;
    // The text height plus a horizontal scroll bar in sight.
    static qreal measuredHeight(const DiffTextView& textView);
    static void applyShowsInvisibles(DiffTextView& textView);

    void changeEvent(QEvent* event) override;

private:
    krel::DiffPtr diff_;
    int tabWidth_ = 0;
    bool entireFile_ = false;
    krel::VisualDiff::Location location_ = krel::VisualDiff::Location::revision;
    std::shared_ptr<DiffTextViewScrollPositionCache> positionCache_;
    bool commitTextViews_;
};

} // namespace krel
