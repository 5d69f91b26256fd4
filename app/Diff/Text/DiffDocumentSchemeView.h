#pragma once

#include "Diff/VisualPatch.h"

#include <QColor>
#include <QWidget>

#include <memory>
#include <vector>

namespace krel {

// The overview of a diff inside its vertical scroll bar: every run of removed rows a red block,
// every run of added rows a green one, at their relative height in the whole text.
class DiffDocumentSchemeView : public QWidget {
    Q_OBJECT
public:
    struct Block {
        double start = 0;  // top, as a fraction of the text's rows
        double length = 0; // height, as a fraction of the text's rows
        QColor color;
        bool removed = false;
    };

    static inline const QColor removedColor{187, 74, 72, 176};
    static inline const QColor addedColor{90, 170, 98, 176};

    explicit DiffDocumentSchemeView(QWidget* parent = nullptr);

    void setVisualPatch(std::shared_ptr<const VisualPatch> patch);
    const std::shared_ptr<const VisualPatch>& visualPatch() const { return visualPatch_; }
    krel::DiffViewMode mode() const { return mode_; }
    void setMode(krel::DiffViewMode mode);
    std::vector<Block> makeBlocks() const;
    void setBlocks(std::vector<Block> blocks);
    const std::vector<Block>& blocks() const { return blocks_; }
    // Where a block is drawn in a strip of this size; a block thinner than 2 grows upwards.
    QRectF blockRect(const Block& block, const QRectF& bounds) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::vector<Block> blocks_;
    std::shared_ptr<const VisualPatch> visualPatch_;
    krel::DiffViewMode mode_ = krel::DiffViewMode::split;
};

} // namespace krel
