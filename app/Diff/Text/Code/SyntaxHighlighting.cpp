/*
 * Colours the code in a text view by turning highlighter tokens into temporary foreground colours,
 * leaving the text's own formats alone. Short texts are tokenized within the call, while longer
 * ones go through runOffInterface and are coloured when the result arrives. Both paths end in
 * apply(), which resolves the colours from the view's current palette.
 */
#include "Diff/Text/Code/SyntaxHighlighting.h"

#include "Appearance/Theme.h"
#include "Diff/Text/Code/CodeTextView.h"
#include "Jobs/OffInterface.h"
#include "platform/UserDefaults.h"

#include <QApplication>
#include <QPointer>

#include <array>

namespace krel {

using TokenKind = BtSyntaxHighlighter::TokenKind;

QColor SyntaxHighlighting::color(TokenKind kind, const QPalette& palette)
{
    const Theme& theme = Theme::shared();
    switch (kind) {
    case TokenKind::comment:
        return theme.syntaxColorComment.color(palette);
    case TokenKind::string:
        return theme.syntaxColorString.color(palette);
    case TokenKind::keyword:
        return theme.syntaxColorKeyword.color(palette);
    case TokenKind::type:
        return theme.syntaxColorType.color(palette);
    case TokenKind::command:
        return theme.syntaxColorCommand.color(palette);
    case TokenKind::attribute:
        return theme.syntaxColorAttribute.color(palette);
    case TokenKind::variable:
        return theme.syntaxColorVariable.color(palette);
    case TokenKind::value:
        return theme.syntaxColorValue.color(palette);
    case TokenKind::number:
        return theme.syntaxColorNumber.color(palette);
    }
    // Reached only by a value outside the listed kinds, since each case returns.
    return ThemeColor::missingColor;
}

void SyntaxHighlighting::apply(const std::vector<BtSyntaxHighlighter::Token>& tokens, CodeTextView& view)
{
    // One colour per kind, looked up once instead of for each token. The kind's number is the
    // index, so the kinds must run from 0 to 8; a tenth needs a larger array as well as a case in
    // color().
    std::array<QColor, 9> colors;
    for (size_t kind = 0; kind < colors.size(); ++kind)
        colors[kind] = color(TokenKind(kind), view.palette());
    std::vector<CodeTextView::ColoredRange> colored;
    colored.reserve(tokens.size());
    for (const auto& token : tokens)
        colored.push_back({token.range.location, token.range.length, colors[size_t(token.kind)]});
    view.addTemporaryForegrounds(std::move(colored));
}

void SyntaxHighlighting::highlight(const QString& fileType, const QString& text, const Ranges& ranges,
                                   CodeTextView& view)
{
    // Returns before touching the view, so colours already there stay.
    if (krel::UserDefaults::standard().value(krel::PreferenceKey::disableSyntaxHighlighting))
        return;
    // A failure other than a missing grammar was logged where the core's error was read.
    if (text.size() <= synchronousLimit) {
        const auto tokens = BtSyntaxHighlighter::highlightRanges(fileType, text, ranges);
        if (tokens.ok())
            apply(tokens.value(), view);
        return;
    }
    // Taken before the work starts, to be compared when it ends. If it was 7 and a new text has
    // made it 8, the tokens are dropped, because their ranges would colour the wrong characters.
    // Removing the colours also changes it, so a late result doesn't bring them back.
    const quint64 version = view.contentVersion();
    // The work captures copies, as the caller's references may be gone by the time it runs.
    krel::runOffInterface(
        &view, [fileType, text, ranges] { return BtSyntaxHighlighter::highlightRanges(fileType, text, ranges); },
        [view = &view, version](const auto& tokens) {
            if (tokens.ok() && view->contentVersion() == version)
                apply(tokens.value(), *view);
        });
}

} // namespace krel
