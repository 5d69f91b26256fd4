#pragma once

#include <QByteArray>
#include <QString>

#include <algorithm>
#include <cstddef>
#include <type_traits>
#include <vector>

namespace krel {

// Matches a typed query against names and paths, scores how well it matches and where, and
// ranks lists. Everything is counted in UTF-8 bytes of the texts with their accents dropped
// ("ü" reads as "u") and lower-cased, which for ASCII are its characters.
class FuzzyMatcher {
public:
    static constexpr double minimumScore = -1.7976931348623157e308;
    static constexpr double maximumScore = 1.7976931348623157e308;
    static constexpr int longestCandidate = 1024;

    // A text with the two byte forms the matcher reads, made once for texts scored often.
    struct Text {
        QByteArray original;
        QByteArray folded;  // without accents, as written otherwise
        QByteArray lowered; // `folded` lower-cased, byte for byte
        // The offset in `original` of the character each byte of `lowered` comes from; empty
        // where the two are the same bytes.
        std::vector<int> origins;
        static Text of(const QString& text);
        // The same from the text's UTF-8 bytes.
        static Text ofUtf8(const QByteArray& bytes);
    };
    struct Score {
        double value = minimumScore;
        std::vector<int> positions; // byte offset in the candidate as written, per query byte
    };

    // Every query byte occurs in order; a lower-case ASCII letter also matches its capital.
    static bool hasMatch(const QByteArray& query, const QByteArray& candidate);
    static bool hasMatch(const QString& query, const QString& candidate);
    static Score score(const Text& query, const Text& candidate);
    static Score score(const QString& query, const QString& candidate);
    // The score alone, without the tables the positions need.
    static double scoreValue(const Text& query, const Text& candidate);
    // `hasMatch` then `scoreValue`; 0 when there is no match.
    static double matchScore(const Text& query, const Text& candidate);

    // The places of the items whose title and key scores sum above 0, best first, equal totals in
    // input order; all of them, in order, for an empty query. `title` and `key` give an item's
    // Text; a null key leaves the title alone to count.
    template <class Item, class Title, class Key = std::nullptr_t>
    static std::vector<size_t> rankedIndexes(const QString& query, const std::vector<Item>& items, Title title,
                                             Key key = nullptr)
    {
        std::vector<size_t> indexes;
        if (query.isEmpty()) {
            indexes.resize(items.size());
            for (size_t i = 0; i < items.size(); ++i)
                indexes[i] = i;
            return indexes;
        }
        const Text q = Text::of(query);
        std::vector<std::pair<double, size_t>> kept;
        for (size_t i = 0; i < items.size(); ++i) {
            double total = matchScore(q, title(items[i]));
            if constexpr (!std::is_null_pointer_v<Key>)
                total += matchScore(q, key(items[i]));
            if (total > 0)
                kept.emplace_back(total, i);
        }
        std::stable_sort(kept.begin(), kept.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
        indexes.reserve(kept.size());
        for (const auto& entry : kept)
            indexes.push_back(entry.second);
        return indexes;
    }

    // The same, as the items themselves.
    template <class Item, class Title, class Key = std::nullptr_t>
    static std::vector<Item> rank(const QString& query, const std::vector<Item>& items, Title title, Key key = nullptr)
    {
        std::vector<Item> ranked;
        for (const size_t index : rankedIndexes(query, items, title, key))
            ranked.push_back(items[index]);
        return ranked;
    }

    // The QString indexes of the characters that hold the given byte offsets of `text`'s UTF-8
    // form, for highlighting; offsets past the end are dropped.
    static std::vector<int> characterIndexes(const QString& text, const std::vector<int>& byteOffsets);

private:
    // `score` with the positions in the candidate's folded form.
    static Score foldedScore(const Text& query, const Text& candidate);
};

} // namespace krel
