#pragma once

#include "CoreBindings/Text/BtSyntaxHighlighter.h"

#include <QColor>
#include <QPalette>
#include <QString>

#include <optional>
#include <vector>

namespace krel {

class CodeTextView;

// Lays the theme's syntax colours over a code text view as temporary colours, from the tokens the
// core finds for the file's type; the text's own formats stay untouched.
class SyntaxHighlighting {
public:
    using Ranges = std::optional<std::vector<krel::BtSyntaxHighlighter::Range>>;

    // Texts longer than this are coloured on a worker, so that their first frame does not wait.
    static constexpr qsizetype synchronousLimit = 256 * 1024;

    // No ranges means the whole text. Does nothing while the user has highlighting switched off;
    // a file type without a grammar gives no colours and no log line. A large text gets its
    // colours a moment later, unless the view shows something else or lost its colours by then.
    static void highlight(const QString& fileType, const QString& text, const Ranges& ranges, CodeTextView& view);
    // The colours of a token list laid over the view at once.
    static void apply(const std::vector<krel::BtSyntaxHighlighter::Token>& tokens, CodeTextView& view);
    static QColor color(krel::BtSyntaxHighlighter::TokenKind kind, const QPalette& palette);
};

} // namespace krel
