#pragma once

#include <QFrame>
#include <QPointer>

class QToolButton;

namespace krel {

class CommitDiffTextView;

// The small bar that floats over the hunk or selection of a commit diff: Stage and Discard for
// unstaged changes, Unstage for staged ones.
class DiffSelectionStageBar : public QFrame {
    Q_OBJECT
public:
    explicit DiffSelectionStageBar(CommitDiffTextView* textView);

    CommitDiffTextView* textView() const;
    // Sizes the bar to its buttons, stacked when side by side they are wider than `available`.
    void fitWidth(int available);

    QToolButton* stageButton() const { return stageButton_; }
    QToolButton* unstageButton() const { return unstageButton_; }
    QToolButton* discardButton() const { return discardButton_; }

signals:
    // Stage or Unstage: the text view's owner knows which side the diff shows.
    void toggleStageClicked();
    void discardClicked();

private:
    QToolButton* addButton(const QString& title, void (DiffSelectionStageBar::*clicked)());

    QPointer<CommitDiffTextView> textView_;
    QToolButton* stageButton_;
    QToolButton* unstageButton_;
    QToolButton* discardButton_;
};

} // namespace krel
