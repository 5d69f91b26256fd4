/*
 * Draws a small map of the document in which each conflict is a coloured mark at its relative
 * height, local and remote in separate columns. Setting a conflict view computes the blocks once
 * as fractions of all rows; painting scales them to the current height, so a resize needs no new
 * calculation. After a change in the model the view has to be set again for the marks to follow.
 */
#include "Merger/Text/MergeDocumentSchemeView.h"

#include <QPainter>

#include <algorithm>

namespace krel {

MergeDocumentSchemeView::MergeDocumentSchemeView(QWidget* parent)
    : QWidget(parent)
{
    // Clicks pass through to the widget beneath the map.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void MergeDocumentSchemeView::setMergeConflictView(std::shared_ptr<MergeConflictView> view)
{
    mergeConflictView_ = std::move(view);
    blocks_ = calculateBlocks();
    update();
}

std::vector<MergeDocumentSchemeView::Block> MergeDocumentSchemeView::calculateBlocks() const
{
    std::vector<Block> blocks;
    if (!mergeConflictView_)
        return blocks;
    double total = 0;
    // Chunks with rows 0 to 10, 10 to 14 and 14 to 40 make 40 rows. A conflict in the second
    // starts at 0.25, and three remote lines give its mark a length of 0.075.
    for (const MergeConflictView::Chunk& chunk : mergeConflictView_->chunks())
        total += double(chunk.rowEnd - chunk.firstRow);
    if (total <= 0)
        return blocks;
    QColor open(Qt::red);
    open.setAlphaF(0.5);
    QColor resolved(Qt::green);
    resolved.setAlphaF(0.55);
    for (const MergeConflictView::Chunk& chunk : mergeConflictView_->chunks()) {
        const auto* conflict = dynamic_cast<const MergeConflict::ConflictChunk*>(chunk.origin.get());
        if (!conflict)
            continue;
        const double start = double(chunk.firstRow) / total;
        const auto selected = [](const auto& lines) {
            return std::count_if(lines.cbegin(), lines.cend(), [](const auto& line) { return line->isSelected; });
        };
        // An empty result means the conflict is open; a side without lines then gets no mark.
        if (conflict->resultLines.isEmpty()) {
            if (!conflict->remoteLines().isEmpty())
                blocks.push_back({start, double(conflict->remoteLines().size()) / total, open, Block::Kind::remote});
            if (!conflict->localLines().isEmpty())
                blocks.push_back({start, double(conflict->localLines().size()) / total, open, Block::Kind::local});
        } else {
            // Resolved as the badge counts it; a result only typed is as tall as what was typed.
            qsizetype count = selected(conflict->remoteLines()) + selected(conflict->localLines());
            if (count == 0)
                count = conflict->resultLines.size();
            blocks.push_back({start, double(count) / total, resolved, Block::Kind::remote});
            blocks.push_back({start, double(count) / total, resolved, Block::Kind::local});
        }
    }
    return blocks;
}

QRectF MergeDocumentSchemeView::blockRect(const Block& block, const QRectF& bounds)
{
    // The minimum keeps short conflicts visible: one row of 1000 on a map 300 pixels high would be
    // 0.3 pixels. The remote column touches the local one on its left.
    const qreal height = std::max(2.0, bounds.height() * block.length);
    const qreal x = bounds.right() - (block.kind == Block::Kind::local ? 6 : 10);
    return QRectF(x, bounds.top() + bounds.height() * block.start, 4, height);
}

void MergeDocumentSchemeView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    for (const Block& block : blocks_)
        painter.fillRect(blockRect(block, rect()), block.color);
}

} // namespace krel
