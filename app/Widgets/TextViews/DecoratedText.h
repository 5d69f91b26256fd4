#pragma once

#include <QList>
#include <QString>
#include <QTextCharFormat>
#include <QTextLayout>

#include <optional>
#include <utility>

class QPainter;
class QPalette;

namespace krel {

// A one-line text as a cell draws it: plain, or with format ranges for search matches, the
// emphasised prefix of a commit subject and the marker of a longer message. Undecorated text
// stays plain, the cheap case. Every decorated text is elided at the tail when painted.
class DecoratedText {
public:
    using Range = std::pair<int, int>; // (start, length) in UTF-16 units

    struct Attributes {
        QTextCharFormat subjectPrefix;
        QTextCharFormat moreLinesMarker;
        QTextCharFormat searchMatch;
    };
    // Built once per appearance (light, dark) with the theme's fonts and colours.
    static const Attributes& attributes(const QPalette& palette);

    // A leading "[tag]", or a first word holding a colon up to that colon; at most one range.
    static QList<Range> subjectPrefixRanges(const QString& subject);
    // Case-insensitive, not overlapping, left to right; an empty search string matches nothing.
    static QList<Range> searchMatchRanges(const QString& text, const std::optional<QString>& searchString);

    DecoratedText() = default;
    explicit DecoratedText(QString text, QList<QTextLayout::FormatRange> formats = {})
        : text_(std::move(text))
        , formats_(std::move(formats))
    {
    }

    // The text with its search matches highlighted; plain without matches.
    static DecoratedText highlighted(
        const QString& text, const std::optional<QString>& searchString, const QPalette& palette);
    // A subject with its prefix emphasised, its matches highlighted and " ↩" after it when the
    // message has more lines; plain when none of that applies.
    static DecoratedText commitSubject(
        const QString& subject, const std::optional<QString>& searchString, bool hasMoreLines, const QPalette& palette);
    // Adds the search-match format to every match in the text, over the formats it already has.
    void highlightMatches(const std::optional<QString>& searchString, const QPalette& palette);

    const QString& text() const { return text_; }
    const QList<QTextLayout::FormatRange>& formats() const { return formats_; }
    bool isPlain() const { return formats_.isEmpty(); }

    // The text cut at the tail with "…" so that it fits `width` on one line; formats keep their
    // ranges up to the cut. Unchanged when it fits.
    DecoratedText elided(qreal width, const QFont& font) const;
    // One line, vertically centred in `rect`, the tail elided to fit; `color` for the text
    // that no format colours.
    void paint(QPainter& painter, const QRect& rect, const QFont& font, const QColor& color) const;

private:
    QString text_;
    QList<QTextLayout::FormatRange> formats_;
};

} // namespace krel
