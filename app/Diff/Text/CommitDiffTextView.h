#pragma once

#include "Diff/Text/DiffTextView.h"
#include "Git/Patch/PartialDiff.h"

#include <QPointer>
#include <QTimer>

#include <optional>
#include <utility>
#include <vector>

namespace krel {

class DiffSelectionStageBar;

// The text view of the commit view's diff, in which lines are staged, unstaged and discarded. Its
// active block is the group of changes under the pointer or the selected lines; it is outlined,
// and the stage bar floats just above its right end. In the side-by-side layout the two sides know each
// other: a block hovered on either side is outlined on both, its bar shown on the right only.
class CommitDiffTextView : public DiffTextView {
    Q_OBJECT
public:
    struct ActiveBlock {
        QRectF rect; // document coordinates, when it was made
        // A hovered group of changes: its hunk (in the patch kept alive here) and group.
        std::shared_ptr<const VisualPatch> patch;
        const krel::VisualChunk* chunk = nullptr;
        std::optional<size_t> customHunkIndex;
        // The selected characters instead.
        std::optional<std::pair<qsizetype, qsizetype>> manualSelection;

        bool isHover() const { return chunk && customHunkIndex; }
        bool isManual() const { return manualSelection.has_value(); }
        friend bool operator==(const ActiveBlock& a, const ActiveBlock& b);
    };

    explicit CommitDiffTextView(QWidget* parent = nullptr);
    ~CommitDiffTextView() override;

    void setup() override;

    bool isStaged() const { return isStaged_; }
    void setIsStaged(bool staged) { isStaged_ = staged; }
    bool isNewOrUntracked() const { return isNewOrUntracked_; }
    void setIsNewOrUntracked(bool value) { isNewOrUntracked_ = value; }
    CommitDiffTextView* sibling() const { return sibling_; }
    void setSibling(CommitDiffTextView* sibling) { sibling_ = sibling; }
    DiffSelectionStageBar* stageBar() const { return stageBar_; }
    const std::optional<ActiveBlock>& activeBlock() const { return activeBlock_; }

    void updateStageBarButtons();
    // The block under the pointer is found again in the new rendering at the next refresh.
    void setVisualPatch(std::shared_ptr<const VisualPatch> patch) override;

    // The diff lines the user points at: the selection's, else those of the active block.
    std::optional<std::vector<qint64>> selectedLineIndexes() const;
    // The shown file's diff reduced to those lines, for `mode`; none when nothing remains.
    krel::DiffPtr selectionPatch(krel::PartialDiffMode mode) const;

    // The pointer moved to a point on screen; the block follows at the next refresh.
    void pointerDidMove(QPoint globalPoint);
    void pointerDidExit();
    // Finds the group of changes under the last pointer position (every 50 ms while hovered).
    void refreshActiveBlock();

signals:
    // From the stage bar's buttons or the shortcuts, about this view's active block or selection.
    void toggleStageRequested();
    void discardRequested();

protected:
    bool viewportEvent(QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    enum class Shortcut { none, toggleStage, discard };
    Shortcut shortcutFor(const QKeyEvent& event) const;
    krel::DiffViewMode role() const;
    void setActiveBlock(std::optional<ActiveBlock> block);
    void selectionDidChange();
    void updateStageBar();
    void placeStageBar(const QRectF& blockRect);
    std::optional<QRectF> blockRect(const ActiveBlock& block) const;
    QRectF rectOfCharacters(qsizetype start, qsizetype end) const;

    bool isStaged_ = false;
    bool isNewOrUntracked_ = false;
    std::optional<ActiveBlock> activeBlock_;
    QPointer<CommitDiffTextView> sibling_;
    DiffSelectionStageBar* stageBar_ = nullptr;
    std::optional<QPoint> lastScreenMouseLocation_;
    QTimer refreshActiveChunkTimer_;
    bool hovered_ = false;
};

} // namespace krel
