#pragma once

#include <QList>
#include <QString>
#include <QTextCharFormat>

class QTextCursor;

namespace krel {

// git's output as the user reads it: monospaced, routine progress dimmed, errors, results and
// command lines bold, warnings and hints coloured, web addresses linked, terminal control codes
// left out. Each keyword styles its
// line from the keyword to the line's end; a later keyword wins where two overlap.
class GitOutputHighlighter {
public:
    enum class Style : uint8_t { output, nonImportant, important, warning, hint, appHint };
    struct Span {
        qsizetype start;
        qsizetype length;
        Style style;
    };
    struct Link {
        qsizetype start;
        qsizetype length;
    };
    struct Highlighted {
        QString text; // without terminal codes, otherwise as git wrote it
        QList<Span> spans; // cover the text in order
        QList<Link> links; // http and https addresses only
    };

    static Highlighted highlight(const QString& output);
    // Fonts and theme colours are taken once, on first use.
    static const QTextCharFormat& format(Style style);
    // Inserts at the cursor, styled and linked.
    static void insert(QTextCursor& cursor, const Highlighted& highlighted);
};

} // namespace krel
