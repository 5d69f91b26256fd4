#pragma once

#include "Diff/Text/Layouts/TextDiffViewSubview.h"

#include <QWidget>

namespace krel {

class CommitDiffTextView;

// The text diff a file diff pane embeds: one child, unified or side by side as the user chose for
// this place of use. When the choice changes anywhere the child is replaced by a fresh one that
// shows the same diff with the same settings and, through the shared position cache, at the
// same place.
class TextDiffView : public QWidget, public FileDiffViewSubview {
    Q_OBJECT
public:
    enum class LayoutMode { split = 0, sideBySide = 1 };
    enum class Target { revision, separateRevision, commit, popup, history, hunkHistory };

    TextDiffView(Target target, bool hasVerticalScroller, QWidget* parent = nullptr);

    TextDiffViewSubview* child() const { return child_; }
    LayoutMode layoutMode() const { return layoutMode_; }
    Target target() const { return target_; }
    bool hasVerticalScroller() const { return hasVerticalScroller_; }
    void saveScrollPosition() override;

    // Whether a target's stored layout is side by side; the same rule serves the file header.
    static bool isSideBySide(Target target);

signals:
    // After every layout pass.
    void heightChanged();
    // A commit text view asks to stage or unstage its selected lines, or to discard them.
    void toggleStageRequested(CommitDiffTextView* textView);
    void discardRequested(CommitDiffTextView* textView);
    // A text view of the shown child asks for its context menu; left null, none opens.
    void contextMenuRequested(CodeTextView* view, std::unique_ptr<QMenu>* menu);

protected:
    virtual void createChild();
    void loadLayoutMode();

    void resizeEvent(QResizeEvent* event) override;

private:
    TextDiffViewSubview* child_ = nullptr;
    LayoutMode layoutMode_ = LayoutMode::split;
    bool hasVerticalScroller_;
    Target target_;
};

} // namespace krel
