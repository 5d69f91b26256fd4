#pragma once

#include "Merger/Text/MergeTextView.h"

#include <QPointer>
#include <QTimer>

#include <optional>

class QFrame;
class QPushButton;

namespace krel {

class MergeDocumentSchemeView;
class ScrollBarOverlay;

// The local or remote pane: while the mouse is over it the conflict under the pointer is framed
// and a floating button takes that side of it into the result or drops it again. The local pane
// also carries the strip of conflicts over its scroll bar.
class MergeSourceTextView : public MergeTextView {
    Q_OBJECT
public:
    struct ActiveChunk {
        QRectF rect; // document coordinates
        qsizetype start = 0;
        qsizetype length = 0;
        krel::MergeConflictView::Chunk chunk;

        bool sameAs(const ActiveChunk& other) const
        {
            return rect == other.rect && start == other.start && length == other.length;
        }
    };

    explicit MergeSourceTextView(QWidget* parent = nullptr);

    void setup() override;
    void setMode(krel::MergeConflictPart mode) override;
    void setMergeConflictView(std::shared_ptr<krel::MergeConflictView> view, bool reload) override;
    void reloadChunk(qsizetype index) override;

    void setShowDocumentSchemeInRuler(bool show);
    MergeDocumentSchemeView* documentSchemeView() const { return scheme_; }

    const std::optional<ActiveChunk>& activeChunk() const { return activeChunk_; }
    void setActiveChunk(std::optional<ActiveChunk> chunk);
    // The first conflict whose text holds the character.
    std::optional<krel::MergeConflictView::Chunk> conflictChunk(qsizetype at) const;
    // Finds the conflict at the height of the last mouse position (the timer does it while hovered).
    void updateActiveChunk();
    void updateSelectButtonTitle();
    QPushButton* selectButton() const { return selectButton_; }
    QFrame* floatingBar() const { return floatingBar_; }
    // Takes or drops the active conflict's side.
    void selectChunkClicked();
    // Takes or drops one conflict line of this side.
    void toggleLine(const krel::MergeConflictView::Line& line);
    // Takes or drops this side of a conflict.
    void toggleSide(const krel::MergeConflictView::Chunk& chunk);

signals:
    // The user's choices; the pane never changes the model itself.
    void addLineRequested(const krel::MergeConflictView::Line& line);
    void removeLineRequested(const krel::MergeConflictView::Line& line);
    void addChunkRequested(const krel::MergeConflictView::Chunk& chunk);
    void removeChunkRequested(const krel::MergeConflictView::Chunk& chunk);

protected:
    // Space takes or drops the line of the current row, Shift+Space this side of its conflict,
    // as a click on the line's number and the floating button do.
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    static bool needsSelecting(const krel::MergeConflictView::Chunk& chunk);
    // The strip and the active conflict follow a new or changed model.
    void followModel();
    void placeFloatingBar();

    MergeDocumentSchemeView* scheme_ = nullptr;
    ScrollBarOverlay* schemeOverlay_ = nullptr;
    std::optional<ActiveChunk> activeChunk_;
    bool showDocumentSchemeInRuler_ = false;
    QFrame* floatingBar_ = nullptr;
    QPushButton* selectButton_ = nullptr;
    bool hovered_ = false;
    std::optional<QPointF> lastMousePosition_; // viewport coordinates
    QTimer updateActiveChunkTimer_;
};

} // namespace krel
