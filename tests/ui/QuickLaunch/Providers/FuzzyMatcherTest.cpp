/*
 * Pins down what FuzzyMatcher returns: whether a candidate matches a query, its score and matched
 * positions, and the order in which a list of items is ranked. The matcher is reached through
 * static calls, so the tests share no state. hasMatch and score take plain strings, while
 * scoreValue and matchScore take a Text made with Text::of. Positions are byte offsets into the
 * candidate, and characterIndexes turns them into character indexes.
 */
#include "QuickLaunch/Providers/FuzzyMatcher.h"

#include <gtest/gtest.h>


namespace krel::test {
namespace {

struct MatcherCase {
    const char* query;
    const char* candidate;
    // A match may score below zero, so the sign does not tell whether a candidate matches. "a" in
    // "xxxxa" gives -0.02, which is 0.005 for each of the four letters before it, and hasMatch is
    // still true.
    double score;
    std::vector<int> positions;
};

TEST(FuzzyMatcher, ScoresAndPositions)
{
    const MatcherCase cases[] = {
        {"a", "abc", 0.89, {0}},
        {"a", "xxxxa", -0.02, {4}},
        {"fb", "foo/bar", 1.76, {0, 4}},
        {"ab", "xab", 0.995, {1, 2}},
        {"abc", "ABC", FuzzyMatcher::maximumScore, {0, 1, 2}},
        {"", "abc", FuzzyMatcher::minimumScore, {}},
        // A capital after a lower-case letter is a word start, after "/" it is like any letter.
        {"i", "xI", 0.695, {1}},
        {"i", "/I", 0.895, {1}},
    };
    for (const MatcherCase& c : cases) {
        SCOPED_TRACE(std::string(c.query) + " in " + c.candidate);
        EXPECT_TRUE(FuzzyMatcher::hasMatch(QString::fromUtf8(c.query), QString::fromUtf8(c.candidate)));
        const FuzzyMatcher::Score score = FuzzyMatcher::score(QString::fromUtf8(c.query), QString::fromUtf8(c.candidate));
        EXPECT_NEAR(score.value, c.score, 1e-9);
        EXPECT_EQ(score.positions, c.positions);
        // scoreValue gives the number without the positions, so it has to agree with score in
        // every case.
        EXPECT_NEAR(FuzzyMatcher::scoreValue(FuzzyMatcher::Text::of(QString::fromUtf8(c.query)),
                                             FuzzyMatcher::Text::of(QString::fromUtf8(c.candidate))),
                    c.score, 1e-9);
    }
}

// A small letter in the query finds either case, a capital finds a capital alone. Letters must
// come in the order of the query, so "ba" misses "abc".
TEST(FuzzyMatcher, CaseRuleOfTheMatchTest)
{
    EXPECT_FALSE(FuzzyMatcher::hasMatch(QStringLiteral("A"), QStringLiteral("a")));
    EXPECT_TRUE(FuzzyMatcher::hasMatch(QStringLiteral("a"), QStringLiteral("A")));
    EXPECT_FALSE(FuzzyMatcher::hasMatch(QStringLiteral("ba"), QStringLiteral("abc")));
    EXPECT_TRUE(FuzzyMatcher::hasMatch(QStringLiteral("é"), QStringLiteral("café")));
}

struct RankedItem {
    QString title;
    QString key;
};

// Each item is ranked by two texts, title and key, whose scores are added up.
std::vector<QString> rankedTitles(const QString& query, const std::vector<RankedItem>& items)
{
    std::vector<QString> titles;
    for (const RankedItem& item : FuzzyMatcher::rank<RankedItem>(
             query, items, [](const RankedItem& i) { return FuzzyMatcher::Text::of(i.title); },
             [](const RankedItem& i) { return FuzzyMatcher::Text::of(i.key); }))
        titles.push_back(item.title);
    return titles;
}

TEST(FuzzyMatcher, RankDropsWhatTotalsZeroOrLessAndPutsInfinityFirst)
{
    // 1022 + 3 = 1025 characters. The text does contain "xyz", yet it scores the minimum, which
    // cancels the maximum its title gets.
    const QString longKey = QString(1022, u'x') + QStringLiteral("xyz");
    const std::vector<RankedItem> items{
        {QStringLiteral("abc"), QStringLiteral("zz/abc")},
        {QStringLiteral("xxxxa"), QStringLiteral("xxxxa")}, // both -0.02
        {QStringLiteral("xyz"), longKey},                   // maximum plus minimum: exactly 0
        {QStringLiteral("ab"), QStringLiteral("AB")},       // both as long as the query: infinity
    };
    EXPECT_EQ(FuzzyMatcher::scoreValue(FuzzyMatcher::Text::of(QStringLiteral("xyz")), FuzzyMatcher::Text::of(longKey)),
              FuzzyMatcher::minimumScore);
    // "ab" stands last in the list but comes first here, as it leaves fewer letters unmatched than
    // "abc".
    EXPECT_EQ(rankedTitles(QStringLiteral("a"), items), (std::vector<QString>{QStringLiteral("ab"), QStringLiteral("abc")}));
    EXPECT_EQ(rankedTitles(QStringLiteral("xyz"), items), std::vector<QString>{});
    EXPECT_EQ(rankedTitles(QStringLiteral("ab"), items), (std::vector<QString>{QStringLiteral("ab"), QStringLiteral("abc")}));
    const std::vector<RankedItem> tie{{QStringLiteral("bar"), QStringLiteral("bar")}, {QStringLiteral("baz"), QStringLiteral("baz")}};
    // Both items score the same, so they keep the order they were given in.
    EXPECT_EQ(rankedTitles(QStringLiteral("ba"), tie), (std::vector<QString>{QStringLiteral("bar"), QStringLiteral("baz")}));
    // An empty query ranks nothing out: all the items come back.
    EXPECT_EQ(rankedTitles(QString(), items).size(), items.size());
}

TEST(FuzzyMatcher, NonAsciiCountsBytesOfTheLowerCasedText)
{
    // "É" and "é" read as "e": the query is as long as the candidate.
    const FuzzyMatcher::Score same = FuzzyMatcher::score(QStringLiteral("é"), QStringLiteral("É"));
    EXPECT_EQ(same.value, FuzzyMatcher::maximumScore);
    // Positions are offsets of the candidate as written: "é" starts at its byte 3.
    const FuzzyMatcher::Score score = FuzzyMatcher::score(QStringLiteral("fé"), QStringLiteral("café"));
    EXPECT_EQ(score.positions, (std::vector<int>{2, 3}));
    // "é" fills bytes 3 and 4, so both offsets map to character 3.
    EXPECT_EQ(FuzzyMatcher::characterIndexes(QStringLiteral("café"), {2, 3, 4}), (std::vector<int>{2, 3, 3}));
}

// Accents are not typed: "u" finds "ü", and the highlight falls on the characters as written.
TEST(FuzzyMatcher, LettersMatchTheirAccentedForms)
{
    const struct {
        const char* query;
        const char* candidate;
        // Indexes of characters, not bytes: the "u" found in "rel-ü✓" is character 4.
        std::vector<int> characters;
    } cases[] = {
        {"rel-u", "rel-ü✓", {0, 1, 2, 3, 4}},
        {"u", "Über", {0}},
        {"cafe", "xcafé", {1, 2, 3, 4}},
        {"ü", "rel-u", {4}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.query) + " in " + c.candidate);
        const QString query = QString::fromUtf8(c.query), candidate = QString::fromUtf8(c.candidate);
        ASSERT_TRUE(FuzzyMatcher::hasMatch(query, candidate));
        EXPECT_GT(FuzzyMatcher::matchScore(FuzzyMatcher::Text::of(query), FuzzyMatcher::Text::of(candidate)), 0);
        EXPECT_EQ(FuzzyMatcher::characterIndexes(candidate, FuzzyMatcher::score(query, candidate).positions), c.characters);
    }
    // The rule for capitals holds across accents too: "U" does not find the small "ü".
    EXPECT_FALSE(FuzzyMatcher::hasMatch(QStringLiteral("U"), QStringLiteral("ü")));
}

} // namespace
} // namespace krel::test
