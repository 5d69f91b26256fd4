/*
 * Shows a diff in a single text view. Each reload builds a unified patch from the diff and the
 * settings kept by the base class and hands it to the view. If a position cache is set, the scroll
 * position is saved before the text is replaced and restored afterwards. Word wrap, hidden symbols
 * and font are read from the preferences in the constructor and again at each matching event.
 */
#include "Diff/Text/Layouts/SplitTextDiffView.h"

#include "Diff/Text/DiffDocumentSchemeView.h"
#include "Diff/Text/DiffLineNumberRulerView.h"
#include "Diff/Text/DiffTextView.h"
#include "Diff/Text/DiffTextViewScrollPositionCache.h"
#include "Widgets/Layout/WidgetExtensions.h"
#include "platform/Gui/DiffFont.h"
#include "platform/UserDefaults.h"

namespace krel {

SplitTextDiffView::SplitTextDiffView(bool hasVerticalScroller, QWidget* parent)
    : SplitTextDiffView(hasVerticalScroller, false, parent)
{
}

SplitTextDiffView::SplitTextDiffView(bool hasVerticalScroller, bool commitTextViews, QWidget* parent)
    : TextDiffChildView(parent, commitTextViews)
    , textView_(makeTextView(hasVerticalScroller))
{
    WidgetExtensions::addFillingSubview(this, textView_);
    textView_->setShowDocumentSchemeInRuler(hasVerticalScroller);
    textView_->updateDocumentSchemePlacement();
    if (auto* ruler = qobject_cast<DiffLineNumberRulerView*>(textView_->ruler()))
        ruler->setMode(DiffViewMode::split);
    textView_->diffDocumentSchemeView()->setMode(DiffViewMode::split);
    // The base constructor cannot reach these overrides, so the first values are applied here.
    updateWordWrap();
    updateShowsInvisibles();
    updateFont();
}

std::optional<qreal> SplitTextDiffView::contentHeight() const { return measuredHeight(*textView_); }

void SplitTextDiffView::saveScrollPosition()
{
    if (positionCache())
        positionCache()->savePosition(*textView_);
}

void SplitTextDiffView::scrollToNextChange() { textView_->scrollToNextChange(); }

void SplitTextDiffView::scrollToPreviousChange() { textView_->scrollToPreviousChange(); }

void SplitTextDiffView::reloadText()
{
    // Without a diff the view is emptied and the position cache is left untouched.
    if (!diff()) {
        textView_->setVisualPatch(nullptr);
        return;
    }
    // Besides returning the format, this sets the view's tab stops from the current tab width.
    const QTextCharFormat base = baseFormat(*textView_);
    if (positionCache())
        positionCache()->savePosition(*textView_);
    textView_->setVisualPatch(
        std::make_shared<const VisualPatch>(VisualPatch::makeUnified(diff(), base, entireFile(), location(), palette())));
    if (positionCache())
        positionCache()->restorePosition(*textView_);
}

void SplitTextDiffView::updateWordWrap()
{
    textView_->setWordWrap(krel::UserDefaults::standard().value(krel::PreferenceKey::diffWordWrapKey));
}

void SplitTextDiffView::updateShowsInvisibles() { applyShowsInvisibles(*textView_); }

void SplitTextDiffView::updateFont()
{
    textView_->setTextFont(krel::DiffFont::of(krel::UserDefaults::standard()));
}

} // namespace krel
