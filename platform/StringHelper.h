#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

namespace krel {

// Text helpers shared by the git layer and the views.
class StringHelper {
public:
    // UTF-8, else Latin-1 (which always decodes).
    static std::optional<QString> decodeString(const QByteArray& bytes);
    static QString removingSuffix(const QString& text, const QString& suffix);
    static QString removingPrefix(const QString& text, const QString& prefix);
    static QStringList components(const QString& text, const QString& separator, bool omittingEmpty);
    // `first` + "\n\n" + `second`, or `first` alone when `second` is empty.
    static QString appendingParagraph(const QString& first, const QString& second);
    // Fills the words of each paragraph (separated by "\n\n") into lines of at most `width` characters.
    static QString rewrapText(const QString& text, int width);
    // (start, length) in UTF-16 units of every line, line feeds included; the last may be empty.
    static QList<std::pair<int, int>> utf16LineRanges(const QString& text);
    // "Krel/<version>" for the User-Agent header.
    static QString userAgentString();
    // The branch of git's "Switched to a new branch '<name>'" line, if the output has one.
    static std::optional<QString> switchedToNewBranch(const QString& output);
    // In single quotes, which keep every character literal; a quote itself closes, is escaped and reopens.
    static QString shellQuoted(const QString& text);

    // The new element first, then up to `limit` old ones that differ from it, cut to `limit`.
    template<typename T>
    static QList<T> prependingUnique(const QList<T>& list, const T& element, int limit)
    {
        QList<T> result{element};
        for (qsizetype i = 0; i < list.size() && i < limit; ++i)
            if (!(list[i] == element))
                result.append(list[i]);
        if (result.size() > limit)
            result.resize(limit);
        return result;
    }
};

} // namespace krel
