#pragma once

#include <QByteArray>
#include <QString>

#include <algorithm>
#include <functional>
#include <vector>

namespace krel {

// Matches a typed query against names and paths, scores how well it matches and where, and
// ranks lists. Everything is counted in UTF-8 bytes of the lower-cased texts, which for ASCII
// are its characters.
class FuzzyMatcher {
public:
    static constexpr double minimumScore = -1.7976931348623157e308;
    static constexpr double maximumScore = 1.7976931348623157e308;
    static constexpr int longestCandidate = 1024;

    // A text with the two byte forms the matcher reads, made once for texts scored often.
    struct Text {
        QByteArray original;
        QByteArray lowered;
        static Text of(const QString& text);
    };
    struct Score {
        double value = minimumScore;
        std::vector<int> positions; // byte offset in the lower-cased candidate, per query byte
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

    // The items whose title and key scores sum above 0, best first, equal totals in input order;
    // all of them, in order, for an empty query. Without a key the title alone counts.
    template <class Item>
    static std::vector<Item> rank(const QString& query, const std::vector<Item>& items,
                                  const std::function<Text(const Item&)>& title,
                                  const std::function<Text(const Item&)>& key = {})
    {
        if (query.isEmpty())
            return items;
        const Text q = Text::of(query);
        std::vector<std::pair<double, const Item*>> kept;
        for (const Item& item : items) {
            const double total = matchScore(q, title(item)) + (key ? matchScore(q, key(item)) : 0.0);
            if (total > 0)
                kept.emplace_back(total, &item);
        }
        std::stable_sort(kept.begin(), kept.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
        std::vector<Item> ranked;
        ranked.reserve(kept.size());
        for (const auto& entry : kept)
            ranked.push_back(*entry.second);
        return ranked;
    }

    // The QString indexes of the characters that hold the given byte offsets of `text`'s UTF-8
    // form, for highlighting; offsets past the end are dropped.
    static std::vector<int> characterIndexes(const QString& text, const std::vector<int>& byteOffsets);
};

} // namespace krel
