/*
 * Keeps exactly one diff child in place and rebuilds it when a display event reports a layout
 * change. The constructor and that event both go through loadLayoutMode, which reads the stored
 * mode for the target and calls createChild. Nothing but the old child holds the diff and its
 * settings, so createChild must read them out before deleting it. Signals of the child and its
 * text views are passed on as the container's own, so outside listeners need not reconnect after a
 * swap.
 */
#include "Diff/Text/Layouts/TextDiffView.h"

#include "Diff/DiffDisplayEvents.h"
#include "Diff/Text/CommitDiffTextView.h"
#include "Diff/Text/Layouts/SideBySideCommitTextDiffView.h"
#include "Diff/Text/Layouts/SplitCommitTextDiffView.h"
#include "Widgets/Layout/WidgetExtensions.h"
#include "platform/UserDefaults.h"

#include <QEvent>
#include <QLayout>

namespace krel {

namespace PreferenceKey = krel::PreferenceKey;

TextDiffView::TextDiffView(Target target, bool hasVerticalScroller, QWidget* parent)
    : QWidget(parent)
    , hasVerticalScroller_(hasVerticalScroller)
    , target_(target)
{
    // The signal names no target here, so a change made for another place of use also rebuilds
    // this child, even if its own mode stays the same.
    connect(&DiffDisplayEvents::shared(), &DiffDisplayEvents::diffLayoutModeChanged, this,
            &TextDiffView::loadLayoutMode);
    // createChild is virtual, but a call from the constructor runs this class's version; an
    // override takes effect only on later layout changes.
    loadLayoutMode();
}

// The targets read unexpected values differently. A stored 2 is side by side for separateRevision
// and popup, which test for non-zero, but split for the others, which test for exactly 1.
bool TextDiffView::isSideBySide(Target target)
{
    auto& defaults = krel::UserDefaults::standard();
    switch (target) {
    case Target::revision:
        return defaults.value(PreferenceKey::revisionDiffLayoutMode) == 1;
    case Target::separateRevision:
        return defaults.value(PreferenceKey::separateRevisionDiffLayoutMode) != 0;
    case Target::commit:
        return defaults.value(PreferenceKey::commitDiffLayoutMode) == 1;
    case Target::popup:
        return defaults.value(PreferenceKey::popupDiffLayoutMode) != 0;
    case Target::history:
    case Target::hunkHistory:
        return defaults.value(PreferenceKey::historyDiffLayoutMode) == 1;
    }
    // Reached only if the target holds a value outside the enumeration; it then falls back to
    // split.
    return false;
}

void TextDiffView::loadLayoutMode()
{
    layoutMode_ = isSideBySide(target_) ? LayoutMode::sideBySide : LayoutMode::split;
    createChild();
}

void TextDiffView::createChild()
{
    // These defaults serve the first call, when there is no child to read from: no diff, four
    // columns per tab, changed parts only.
    DiffPtr diff;
    int tabWidth = 4;
    bool entireFile = false;
    auto location = VisualDiff::Location::revision;
    std::shared_ptr<DiffTextViewScrollPositionCache> cache;
    std::optional<CommitTextDiffViewSubview::Settings> commitSettings;
    if (child_) {
        // Has to come before the cache pointer is taken over and the child deleted, as the
        // position can't be asked for afterwards.
        child_->saveScrollPosition();
        diff = child_->diff();
        tabWidth = child_->tabWidth();
        entireFile = child_->entireFile();
        location = child_->location();
        cache = child_->positionCache();
        // Only the commit variants carry these settings. The cast gives null for the plain views,
        // and commitSettings then stays empty.
        if (auto* old = dynamic_cast<CommitTextDiffViewSubview*>(child_))
            commitSettings = old->settings();
        // The old widget goes before the new one is made, so the two never share this container.
        // child_ is cleared to leave no dangling pointer while the replacement is built.
        delete child_->widget();
        child_ = nullptr;
    }
    TextDiffChildView* child = nullptr;
    const bool commit = target_ == Target::commit;
    if (layoutMode_ == LayoutMode::sideBySide)
        child = commit ? new SideBySideCommitTextDiffView(hasVerticalScroller_, this)
                       : new SideBySideTextDiffView(hasVerticalScroller_, this);
    else
        child = commit ? new SplitCommitTextDiffView(hasVerticalScroller_, this)
                       : new SplitTextDiffView(hasVerticalScroller_, this);
    if (auto* commitChild = dynamic_cast<CommitTextDiffViewSubview*>(child)) {
        if (commitSettings)
            commitChild->setSettings(*commitSettings);
        // The view is the sender, so its connections vanish with it when the child is replaced,
        // and the captured pointer is not used after that.
        for (CommitDiffTextView* view : commitChild->commitTextViews()) {
            connect(view, &CommitDiffTextView::toggleStageRequested, this, [this, view] { emit toggleStageRequested(view); });
            connect(view, &CommitDiffTextView::discardRequested, this, [this, view] { emit discardRequested(view); });
        }
    }
    connect(child, &TextDiffChildView::contextMenuRequested, this, &TextDiffView::contextMenuRequested);
    child_ = child;
    WidgetExtensions::addFillingSubview(this, child->widget());
    // The restored scroll position is measured against the child's real size.
    child->widget()->setGeometry(rect());
    if (QLayout* childLayout = child->widget()->layout())
        childLayout->activate();
    // The cache goes in before update renders the text, so that the position saved from the old
    // child is available by then. On the first call it is null.
    child->setPositionCache(cache);
    child->update(diff, tabWidth, entireFile, location);
    child->widget()->show();
}

void TextDiffView::saveScrollPosition()
{
    if (child_)
        child_->saveScrollPosition();
}

// Emitted for width changes too, since wrapped text may need another height at another width.
void TextDiffView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    emit heightChanged();
}

} // namespace krel
