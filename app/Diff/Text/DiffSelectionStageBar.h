#pragma once

#include <QFrame>
#include <QPointer>

class CommitDiffTextView;
class QToolButton;

// Receives what the stage bar's buttons and the commit diff's shortcuts ask, with the text view
// they were asked on.
class DiffSelectionStageBarDelegate {
public:
    virtual ~DiffSelectionStageBarDelegate() = default;
    virtual void diffSelectionToggleStage(CommitDiffTextView* textView) = 0;
    virtual void diffSelectionStage(CommitDiffTextView* textView) = 0;
    virtual void diffSelectionUnstage(CommitDiffTextView* textView) = 0;
    virtual void diffSelectionDiscard(CommitDiffTextView* textView) = 0;
};

// The small bar that floats over the hunk or selection of a commit diff: Stage and Discard for
// unstaged changes, Unstage for staged ones.
class DiffSelectionStageBar : public QFrame {
    Q_OBJECT
public:
    explicit DiffSelectionStageBar(CommitDiffTextView* textView);

    DiffSelectionStageBarDelegate* delegate() const { return delegate_; }
    // The delegate owns the text view, so it outlives the bar.
    void setDelegate(DiffSelectionStageBarDelegate* delegate) { delegate_ = delegate; }
    CommitDiffTextView* textView() const;
    // Sizes the bar to its buttons, stacked when side by side they are wider than `available`.
    void fitWidth(int available);

    QToolButton* stageButton() const { return stageButton_; }
    QToolButton* unstageButton() const { return unstageButton_; }
    QToolButton* discardButton() const { return discardButton_; }

private:
    QToolButton* addButton(const QString& title, void (DiffSelectionStageBarDelegate::*action)(CommitDiffTextView*));

    QPointer<CommitDiffTextView> textView_;
    DiffSelectionStageBarDelegate* delegate_ = nullptr;
    QToolButton* stageButton_;
    QToolButton* unstageButton_;
    QToolButton* discardButton_;
};
