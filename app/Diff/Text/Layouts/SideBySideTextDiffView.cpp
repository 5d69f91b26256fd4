/*
 * Shows one diff as an old and a new text whose scroll positions are kept equal. Each rendering
 * comes from a single makeSideBySide call, whose two results go to the left and right views.
 * Scroll bar signals from either view run follow, and a flag per side tells a user's scroll from
 * one that follow or reloadText caused. When a position cache is present, the positions are saved
 * and restored around each rendering.
 */
#include "Diff/Text/Layouts/SideBySideTextDiffView.h"

#include "Diff/Text/DiffDocumentSchemeView.h"
#include "Diff/Text/DiffLineNumberRulerView.h"
#include "Diff/Text/DiffTextView.h"
#include "Diff/Text/DiffTextViewScrollPositionCache.h"
#include "Widgets/Layout/ThemedLine.h"
#include "platform/Gui/DiffFont.h"
#include "platform/UserDefaults.h"

#include <QHBoxLayout>
#include <QScrollBar>

namespace krel {

SideBySideTextDiffView::SideBySideTextDiffView(bool hasVerticalScroller, QWidget* parent)
    : SideBySideTextDiffView(hasVerticalScroller, false, parent)
{
}

// The base class is constructed first, so makeTextView can already read commitTextViews_. The left
// side never shows a vertical scroll bar of its own, but its hidden bar still reports scrolling.
SideBySideTextDiffView::SideBySideTextDiffView(bool hasVerticalScroller, bool commitTextViews, QWidget* parent)
    : TextDiffChildView(parent, commitTextViews)
    , left_(makeTextView(false))
    , right_(makeTextView(hasVerticalScroller))
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* separator = new ThemedLine(Qt::Vertical, this);
    separator->setFixedWidth(1);
    layout->addWidget(left_, 1);
    layout->addWidget(separator);
    layout->addWidget(right_, 1);
    left_->setAccessibleName(tr("Old Version"));
    right_->setAccessibleName(tr("New Version"));

    for (auto [view, mode] : {std::pair{left_, DiffViewMode::sideBySideOld}, std::pair{right_, DiffViewMode::sideBySideNew}}) {
        if (auto* ruler = qobject_cast<DiffLineNumberRulerView*>(view->ruler()))
            ruler->setMode(mode);
        view->diffDocumentSchemeView()->setMode(mode);
    }
    // Only the right side carries the overview.
    right_->setShowDocumentSchemeInRuler(hasVerticalScroller);
    right_->updateDocumentSchemePlacement();
    updateWordWrap();
    updateShowsInvisibles();
    updateFont();

    auto followLeft = [this] { follow(left_, right_, leftScrollingInProgress_, rightScrollingInProgress_); };
    auto followRight = [this] { follow(right_, left_, rightScrollingInProgress_, leftScrollingInProgress_); };
    connect(left_->verticalScrollBar(), &QScrollBar::valueChanged, this, followLeft);
    connect(left_->horizontalScrollBar(), &QScrollBar::valueChanged, this, followLeft);
    connect(right_->verticalScrollBar(), &QScrollBar::valueChanged, this, followRight);
    connect(right_->horizontalScrollBar(), &QScrollBar::valueChanged, this, followRight);
}

void SideBySideTextDiffView::follow(DiffTextView* driver, DiffTextView* follower, bool& driving, bool followerDriving)
{
    // The follower's own change must not scroll the driver back.
    if (followerDriving)
        return;
    // The left moving to 120 sets its flag and scrolls the right; the right's bar then calls
    // follow with followerDriving true, which returns at once.
    driving = true;
    follower->scrollToPoint(QPointF(driver->horizontalScrollBar()->value(), driver->verticalScrollBar()->value()));
    driving = false;
}

std::optional<qreal> SideBySideTextDiffView::contentHeight() const { return measuredHeight(*left_); }

void SideBySideTextDiffView::saveScrollPosition()
{
    if (positionCache())
        positionCache()->savePosition(*left_, *right_);
}

// Stepping is done on the right text; the left follows through the scroll bar connections.
void SideBySideTextDiffView::scrollToNextChange() { right_->scrollToNextChange(); }

void SideBySideTextDiffView::scrollToPreviousChange() { right_->scrollToPreviousChange(); }

void SideBySideTextDiffView::reloadText()
{
    if (!diff()) {
        left_->setVisualPatch(nullptr);
        right_->setVisualPatch(nullptr);
        return;
    }
    const QTextCharFormat base = baseFormat(*left_);
    // Called for its side effect of setting the right view's tab stops; the format would equal
    // base, so it is dropped.
    baseFormat(*right_);
    // The save must come before setVisualPatch replaces the text that the position refers to.
    if (positionCache())
        positionCache()->savePosition(*left_, *right_);
    auto [oldSide, newSide] = VisualPatch::makeSideBySide(diff(), base, entireFile(), location(), palette());
    // Swapping the texts moves the scroll bars; neither side may drag the other then.
    leftScrollingInProgress_ = rightScrollingInProgress_ = true;
    left_->setVisualPatch(std::make_shared<const VisualPatch>(std::move(oldSide)));
    right_->setVisualPatch(std::make_shared<const VisualPatch>(std::move(newSide)));
    leftScrollingInProgress_ = rightScrollingInProgress_ = false;
    if (positionCache())
        positionCache()->restorePosition(*left_, *right_);
}

void SideBySideTextDiffView::updateWordWrap()
{
    // Wrapping is turned off whatever the preference says, since the wrap event also calls this
    // method.
    left_->setWordWrap(false);
    right_->setWordWrap(false);
}

void SideBySideTextDiffView::updateShowsInvisibles()
{
    applyShowsInvisibles(*left_);
    applyShowsInvisibles(*right_);
}

void SideBySideTextDiffView::updateFont()
{
    const QFont font = krel::DiffFont::of(krel::UserDefaults::standard());
    left_->setTextFont(font);
    right_->setTextFont(font);
}

} // namespace krel
