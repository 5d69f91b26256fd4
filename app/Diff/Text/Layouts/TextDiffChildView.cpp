/*
 * Holds what the layouts share: the diff with its display settings, the creation of text views and
 * the link to display events. update stores everything first and then calls reloadText, which a
 * subclass implements by reading those values back. Events and palette changes reach the subclass
 * through the same virtual methods.
 */
#include "Diff/Text/Layouts/TextDiffChildView.h"

#include "Appearance/Theme.h"
#include "Diff/DiffDisplayEvents.h"
#include "Diff/Text/CommitDiffTextView.h"
#include "platform/Gui/DiffFont.h"
#include "platform/UserDefaults.h"

#include <QEvent>
#include <QScrollBar>

namespace krel {

TextDiffChildView::TextDiffChildView(QWidget* parent, bool commitTextViews)
    : QWidget(parent)
    , commitTextViews_(commitTextViews)
{
    // The lambdas call virtual methods, so they run the subclass's versions; passing this as
    // context ends the connections when the view is destroyed.
    auto& events = DiffDisplayEvents::shared();
    connect(&events, &DiffDisplayEvents::diffTextViewWordWrapChanged, this, [this] { updateWordWrap(); });
    connect(&events, &DiffDisplayEvents::diffShowHiddenSymbolsChanged, this, [this] { updateShowsInvisibles(); });
    connect(&events, &DiffDisplayEvents::diffFontChanged, this, [this] { updateFont(); });
}

void TextDiffChildView::setPositionCache(std::shared_ptr<DiffTextViewScrollPositionCache> cache)
{
    positionCache_ = std::move(cache);
}

void TextDiffChildView::update(DiffPtr diff, int tabWidth, bool entireFile, VisualDiff::Location location)
{
    diff_ = std::move(diff);
    tabWidth_ = tabWidth;
    entireFile_ = entireFile;
    location_ = location;
    reloadText();
}

DiffTextView* TextDiffChildView::makeTextView(bool hasVerticalScroller)
{
    // The commit subclasses cast to CommitDiffTextView relying on this choice, which is fixed at
    // construction.
    auto* textView = commitTextViews_ ? new CommitDiffTextView(this) : new DiffTextView(this);
    textView->setFrameShape(QFrame::NoFrame);
    textView->setAccessibleName(tr("Diff"));
    if (!hasVerticalScroller)
        textView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    textView->setup();
    connect(textView, &CodeTextView::contextMenuRequested, this,
            [this, textView](std::unique_ptr<QMenu>* menu) { emit contextMenuRequested(textView, menu); });
    return textView;
}

QTextCharFormat TextDiffChildView::baseFormat(DiffTextView& textView) const
{
    const QFont font = krel::DiffFont::of(krel::UserDefaults::standard());
    QTextCharFormat format;
    format.setFont(font);
    format.setForeground(Theme::shared().codeTextColor.color(palette()));
    // A tab spans tabWidth_ spaces of this font: with 4 and a space 7.5 pixels wide, 30 pixels.
    textView.setTabStopDistance(tabWidth_ * QFontMetricsF(font).horizontalAdvance(u' '));
    return format;
}

qreal TextDiffChildView::measuredHeight(const DiffTextView& textView)
{
    const QScrollBar* bar = textView.horizontalScrollBar();
    // A visible horizontal bar takes room below the text: 300 of content and a bar of 12 give 312,
    // while a hidden bar leaves 300.
    return textView.contentHeight() + (bar->isVisible() ? bar->height() : 0);
}

void TextDiffChildView::applyShowsInvisibles(DiffTextView& textView)
{
    textView.setShowsInvisibles(krel::UserDefaults::standard().value(krel::PreferenceKey::diffShowHiddenSymbols));
}

void TextDiffChildView::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // The rendered colours belong to one appearance.
    if (event->type() == QEvent::PaletteChange && diff_)
        reloadText();
}

} // namespace krel
