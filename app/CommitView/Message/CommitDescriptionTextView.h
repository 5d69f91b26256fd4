#pragma once

#include "Widgets/TextViews/PlaceHolderTextView.h"

#include <optional>

namespace krel {

// The description of a commit message, with a page guide at a chosen column and a command that
// rewraps the text at that column.
class CommitDescriptionTextView : public PlaceHolderTextView {
    Q_OBJECT
public:
    explicit CommitDescriptionTextView(QWidget* parent = nullptr);

    // 0 or less: no guide.
    int pageGuideLinePosition() const { return pageGuideLinePosition_; }
    void setPageGuideLinePosition(int column);
    bool showWhenFirstResponderOnly() const { return showWhenFirstResponderOnly_; }
    void setShowWhenFirstResponderOnly(bool only);
    // Where the guide is drawn in the viewport, when it is drawn.
    std::optional<qreal> pageGuideX() const;

    // The whole text refilled at the guide's column (80 without a guide), as one undo step.
    void wrapParagraphAtRuler();

signals:
    // Before Backspace is handled, so that an empty description can hand the focus back.
    void backspacePressed();

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    int pageGuideLinePosition_ = 0;
    bool showWhenFirstResponderOnly_ = true;
};

} // namespace krel
