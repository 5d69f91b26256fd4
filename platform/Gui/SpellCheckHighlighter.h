#pragma once

#include <QSyntaxHighlighter>

#include <optional>

namespace krel {

// Underlines the misspelled words of a document, checked with libenchant against the first
// dictionary found for the user's languages, else American English. Without a dictionary it
// marks nothing. Main thread only.
class SpellCheckHighlighter : public QSyntaxHighlighter {
    Q_OBJECT
public:
    explicit SpellCheckHighlighter(QTextDocument* document);

    // The language of the dictionary in use, nothing when none is installed.
    static std::optional<QString> dictionaryLanguage();
    static bool isMisspelled(const QString& word);

protected:
    void highlightBlock(const QString& text) override;
};

} // namespace krel
