#pragma once

#include "Extensions/Bt/BtSyntaxHighlighter.h"

#include <QColor>
#include <QPalette>
#include <QString>

#include <optional>
#include <vector>

class CodeTextView;

// Lays the theme's syntax colours over a code text view as temporary colours, from the tokens the
// core finds for the file's type; the text's own formats stay untouched.
class SyntaxHighlighting {
public:
    // No ranges means the whole text. Does nothing while the user has highlighting switched off;
    // a file type without a grammar gives no colours and no log line.
    static void highlight(const QString& fileType, const QString& text,
                          const std::optional<std::vector<BtSyntaxHighlighter::Range>>& ranges, CodeTextView& view);
    static QColor color(BtSyntaxHighlighter::TokenKind kind, const QPalette& palette);
};
