/*
 * Shows one binary file version by handing it to a BinaryDiffView as the new side with no old
 * side; binaryContentView() must ask for that same side.
 */
#include "Diff/Content/BinaryFileContentView.h"

#include "Diff/Image/BinaryDiffView.h"
#include "Widgets/Layout/WidgetExtensions.h"

namespace krel {

BinaryFileContentView::BinaryFileContentView(QWidget* parent)
    : QWidget(parent)
    , binaryDiffView_(new BinaryDiffView(this))
{
    WidgetExtensions::addFillingSubview(this, binaryDiffView_);
}

void BinaryFileContentView::show(const ContentPtr& content, const GitModulePtr& gitModule)
{
    // Kept for binaryContent(); the pane is given the content separately.
    content_ = content;
    // The version stands alone on the new side, without a title.
    binaryDiffView_->showContents(gitModule, nullptr, content, false);
}

BinaryContentView* BinaryFileContentView::binaryContentView() const
{
    return binaryDiffView_->contentView(BinaryDiffView::newSide);
}

} // namespace krel
