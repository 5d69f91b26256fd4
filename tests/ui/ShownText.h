#pragma once

// What a label or tooltip shows of its text: the text itself when it is read as plain text, what
// the markup leaves when it is read as rich text.

#include <QLabel>
#include <QString>
#include <QTextDocumentFragment>

namespace krel::test {

inline QString shownText(const QString& text, Qt::TextFormat format)
{
    const bool rich = format == Qt::RichText || (format == Qt::AutoText && Qt::mightBeRichText(text));
    return rich ? QTextDocumentFragment::fromHtml(text).toPlainText() : text;
}

inline QString shownText(const QLabel* label)
{
    return shownText(label->text(), label->textFormat());
}

} // namespace krel::test
