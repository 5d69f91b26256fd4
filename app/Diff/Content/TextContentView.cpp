/*
 * Shows the text of one file version in a CodeTextView and keeps its looks in step with the diff
 * settings. show sets the text in the current font, then updates the ruler and the syntax colours,
 * which need the text in place. Later font and highlighting events reach updateFont and
 * updateHighlighting, which work with the kept content and tab width and do not set the text
 * again.
 */
#include "Diff/Content/TextContentView.h"

#include "Appearance/Theme.h"
#include "Diff/DiffDisplayEvents.h"
#include "Diff/Text/Code/LineNumberRulerView.h"
#include "Diff/Text/Code/SyntaxHighlighting.h"
#include "Widgets/Layout/WidgetExtensions.h"
#include "platform/Gui/DiffFont.h"
#include "platform/UserDefaults.h"

#include <QFontMetricsF>

namespace krel {

TextContentView::TextContentView(bool hasVerticalScroller, QWidget* parent)
    : QWidget(parent)
    , codeTextView_(new CodeTextView(this))
{
    codeTextView_->setFrameShape(QFrame::NoFrame);
    codeTextView_->setAccessibleName(tr("File Content"));
    if (!hasVerticalScroller)
        codeTextView_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    connect(codeTextView_, &CodeTextView::contextMenuRequested, this, &TextContentView::contextMenuRequested);
    codeTextView_->setup();
    WidgetExtensions::addFillingSubview(this, codeTextView_);
    // Read once here; unlike the font and the colours, word wrap is connected to no event below.
    codeTextView_->setWordWrap(krel::UserDefaults::standard().value(krel::PreferenceKey::diffWordWrapKey));
    codeTextView_->setTextFont(krel::DiffFont::of(krel::UserDefaults::standard()));

    auto& events = DiffDisplayEvents::shared();
    connect(&events, &DiffDisplayEvents::diffFontChanged, this, &TextContentView::updateFont);
    connect(&events, &DiffDisplayEvents::diffDisableSyntaxHighlightingChanged, this,
            &TextContentView::updateHighlighting);
}

void TextContentView::show(const std::shared_ptr<const TextContent>& content, int tabWidth)
{
    content_ = content;
    // Kept for updateFont, which has to work out the tab stops again.
    tabWidth_ = tabWidth;
    const QFont font = krel::DiffFont::of(krel::UserDefaults::standard());
    QTextCharFormat format;
    format.setFont(font);
    format.setForeground(Theme::shared().codeTextColor.color(palette()));
    // Tab stops are a distance, not a number of columns: 4 columns of a space 7.5 wide give 30.
    // QFontMetricsF keeps the fraction; a rounded width would multiply its error by the tab width.
    codeTextView_->setTabStopDistance(tabWidth * QFontMetricsF(font).horizontalAdvance(u' '));
    // Null content gives an empty text, and updateHighlighting then returns at once.
    codeTextView_->setContent(content ? content->string() : QString(), format, {});
    if (LineNumberRulerView* ruler = codeTextView_->ruler()) {
        ruler->setNeedsUpdateRulerThickness();
        ruler->textDidChange();
    }
    updateHighlighting();
}

void TextContentView::updateHighlighting()
{
    if (!content_)
        return;
    // Colours of an earlier pass would otherwise stay wherever the new one sets none.
    codeTextView_->removeTemporaryForegrounds();
    SyntaxHighlighting::highlight(content_->path(), codeTextView_->text(), std::nullopt, *codeTextView_);
}

void TextContentView::updateFont()
{
    const QFont font = krel::DiffFont::of(krel::UserDefaults::standard());
    codeTextView_->setTextFont(font);
    // The width of a space changes with the font, so the tab stops must follow it.
    codeTextView_->setTabStopDistance(tabWidth_ * QFontMetricsF(font).horizontalAdvance(u' '));
}

} // namespace krel
