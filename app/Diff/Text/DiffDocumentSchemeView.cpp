/*
 * Turns a diff's runs of changes into blocks measured in fractions of its rows, and paints them
 * over the widget's height. Neither a new patch nor a new mode rebuilds the blocks: the caller
 * runs makeBlocks() after both and hands the result to setBlocks().
 */
#include "Diff/Text/DiffDocumentSchemeView.h"

#include <QAbstractScrollArea>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>

namespace krel {

DiffDocumentSchemeView::DiffDocumentSchemeView(QWidget* parent)
    : QWidget(parent)
{
    // Clicks and drags pass through to the scroll bar underneath.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void DiffDocumentSchemeView::setVisualPatch(std::shared_ptr<const VisualPatch> patch)
{
    visualPatch_ = std::move(patch);
}

void DiffDocumentSchemeView::setMode(DiffViewMode mode)
{
    mode_ = mode;
    update();
}

void DiffDocumentSchemeView::setBlocks(std::vector<Block> blocks)
{
    blocks_ = std::move(blocks);
    update();
}

std::vector<DiffDocumentSchemeView::Block> DiffDocumentSchemeView::makeBlocks() const
{
    std::vector<Block> blocks;
    if (!visualPatch_ || visualPatch_->visualDiff.visualChunks.empty())
        return blocks;
    // At least 1, so that the divisions below never divide by zero.
    const double rows = double(std::max<qint64>(visualPatch_->visualDiff.lineCount, 1));
    for (const VisualChunk& chunk : visualPatch_->visualDiff.visualChunks) {
        for (const VisualSubChunk& sub : chunk.visualSubChunks) {
            const qint64 at = sub.deletedLines.start;
            if (at < 0 || size_t(at) >= chunk.visualLines.size() || !sub.node)
                continue;
            qint64 row = chunk.visualLines[size_t(at)].lineNumber;
            const qint64 deleted = sub.node->deleted.size();
            const qint64 added = sub.node->added.size();
            // Of 100 rows, 3 removed and 2 added from row 20 give red at 0.20, length 0.03, and in
            // split mode green at 0.23, length 0.02. Side by side, green starts at 0.20 too.
            if (deleted >= 1) {
                blocks.push_back({double(row) / rows, double(deleted) / rows, removedColor, true});
                if (mode_ == DiffViewMode::split)
                    row += deleted; // the added rows follow the removed ones
            }
            if (added >= 1)
                blocks.push_back({double(row) / rows, double(added) / rows, addedColor, false});
        }
    }
    return blocks;
}

QRectF DiffDocumentSchemeView::blockRect(const Block& block, const QRectF& bounds) const
{
    const bool split = mode_ == DiffViewMode::split;
    const qreal w = split ? 7 : 4;
    // Side by side, the two colours get a column each: with a right edge at 20, added blocks start
    // at 14 and removed ones at 10.
    qreal x = bounds.right() - w - 2;
    if (!split && block.removed)
        x -= w;
    const qreal h = std::max(bounds.height() * block.length, 2.0);
    const qreal bottom = bounds.top() + bounds.height() * (block.start + block.length);
    return QRectF(x, bottom - h, w, h);
}

void DiffDocumentSchemeView::paintEvent(QPaintEvent*)
{
    // Nothing to point at when the whole text is in sight.
    if (auto* bar = qobject_cast<QScrollBar*>(parentWidget()); bar && bar->maximum() <= bar->minimum())
        return;
    QPainter painter(this);
    const QRectF bounds = rect();
    for (const Block& block : blocks_)
        painter.fillRect(blockRect(block, bounds), block.color);
}

} // namespace krel
