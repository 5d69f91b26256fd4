/*
 * Turns the core's syntax tokens into coloured ranges on a code text view. highlight asks for the
 * tokens, resolves each token kind to a theme colour through color, and hands the whole list to
 * the view in one call. Nothing is kept between calls, so a new text or palette needs another
 * call.
 */
#include "Diff/Text/SyntaxHighlighting.h"

#include "Appearance/Theme.h"
#include "Diff/Text/CodeTextView.h"
#include "platform/UserDefaults.h"

using Kind = BtSyntaxHighlighter::TokenKind;

QColor SyntaxHighlighting::color(Kind kind, const QPalette& palette)
{
    const Theme& theme = Theme::shared();
    switch (kind) {
    case Kind::comment:
        return theme.syntaxColorComment.color(palette);
    case Kind::string:
        return theme.syntaxColorString.color(palette);
    case Kind::keyword:
        return theme.syntaxColorKeyword.color(palette);
    case Kind::type:
        return theme.syntaxColorType.color(palette);
    case Kind::command:
        return theme.syntaxColorCommand.color(palette);
    case Kind::attribute:
        return theme.syntaxColorAttribute.color(palette);
    case Kind::variable:
        return theme.syntaxColorVariable.color(palette);
    case Kind::value:
        return theme.syntaxColorValue.color(palette);
    case Kind::number:
        return theme.syntaxColorNumber.color(palette);
    }
    // A kind without a case above gets the theme's marker for a missing colour instead of an
    // invalid QColor.
    return ThemeColor::missingColor;
}

void SyntaxHighlighting::highlight(const QString& fileType, const QString& text,
                                   const std::optional<std::vector<BtSyntaxHighlighter::Range>>& ranges,
                                   CodeTextView& view)
{
    // Read on each call, so a changed preference counts from the next highlight; colours already
    // laid over the view are not removed here.
    if (krel::UserDefaults::standard().value(krel::PreferenceKey::disableSyntaxHighlighting))
        return;
    // A failure other than a missing grammar was logged where the core's error was read.
    const auto tokens = BtSyntaxHighlighter::highlightRanges(fileType, text, ranges);
    // Returns before the view is touched, so a failure leaves the text readable as it was.
    if (!tokens.ok())
        return;
    std::vector<CodeTextView::ColoredRange> colored;
    colored.reserve(tokens.value().size());
    // The view's own palette decides the colour variant, and the result is a fixed colour that
    // does not follow a later palette change.
    const QPalette palette = view.palette();
    // Locations are copied without a shift, so a position in `text` is taken as the same position
    // in the view: location 4 with length 6 colours positions 4 to 9.
    for (const auto& token : tokens.value())
        colored.push_back({token.range.location, token.range.length, color(token.kind, palette)});
    view.addTemporaryForegrounds(std::move(colored));
}
