#pragma once

#include "Git/Conflicts/MergeConflictView.h"

#include <QColor>
#include <QWidget>

#include <memory>
#include <vector>

namespace krel {

// The strip over the local pane's scroll bar: where the conflicts lie, red while open and green
// once their result holds a line, in a column for each side. It only draws; clicks reach the bar.
class MergeDocumentSchemeView : public QWidget {
    Q_OBJECT
public:
    struct Block {
        enum class Kind { local, remote };
        double start = 0;  // fraction of all rows, from the top
        double length = 0; // fraction of all rows
        QColor color;
        Kind kind = Kind::local;
    };

    explicit MergeDocumentSchemeView(QWidget* parent = nullptr);

    void setMergeConflictView(std::shared_ptr<krel::MergeConflictView> view);
    std::vector<Block> calculateBlocks() const;
    const std::vector<Block>& blocks() const { return blocks_; }
    // Where a block is drawn in a strip of this size.
    static QRectF blockRect(const Block& block, const QRectF& bounds);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::shared_ptr<krel::MergeConflictView> mergeConflictView_;
    std::vector<Block> blocks_;
};

} // namespace krel
