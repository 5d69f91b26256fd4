/*
 * Checks the AhoCorasick matcher in its two match kinds, with and without ASCII case folding.
 * findAll() collects successive matches from the matcher, and naiveFindAll() computes the same
 * list by trying every pattern at every position. The first tests compare findAll() with lists
 * worked out by hand; the last one compares the two functions on random patterns and text.
 */
#include "utils/aho_corasick.h"

#include <gtest/gtest.h>

#include <random>

namespace {

using bt::AhoCorasick;
using MatchKind = AhoCorasick::MatchKind;

struct Found {
    size_t pattern, start, end;
    // The defaulted comparison lets the tests compare whole vectors of matches with EXPECT_EQ.
    bool operator==(const Found&) const = default;
};

std::vector<Found> findAll(const AhoCorasick& ac, std::string_view haystack)
{
    std::vector<Found> out;
    size_t pos = 0;
    while (auto m = ac.find(haystack, pos)) {
        out.push_back({m->pattern, m->start, m->end});
        // Resuming at the end of the last match keeps matches from overlapping. An empty match
        // would leave pos where it was and repeat without end, but building with an empty pattern
        // fails.
        pos = m->end;
    }
    return out;
}

// Setting bit 0x20 turns 'A' (0x41) into 'a' (0x61). Bytes outside A to Z, including those of
// multi-byte characters, pass unchanged.
char fold(char c) { return c >= 'A' && c <= 'Z' ? char(c | 0x20) : c; }

bool matchesAt(std::string_view haystack, size_t at, std::string_view pattern, bool caseless)
{
    // Keeps haystack[at + k] within bounds for patterns that would run past the end.
    if (at + pattern.size() > haystack.size())
        return false;
    for (size_t k = 0; k < pattern.size(); ++k) {
        const char a = haystack[at + k], b = pattern[k];
        if (caseless ? fold(a) != fold(b) : a != b)
            return false;
    }
    return true;
}

// Brute force over every position and pattern.
std::vector<Found> naiveFindAll(const std::vector<std::string_view>& patterns, std::string_view haystack, MatchKind kind,
                                bool caseless)
{
    std::vector<Found> out;
    size_t pos = 0;
    while (true) {
        std::optional<Found> best;
        for (size_t p = 0; p < patterns.size(); ++p) {
            for (size_t s = pos; s < haystack.size(); ++s) {
                if (!matchesAt(haystack, s, patterns[p], caseless))
                    continue;
                const Found f{p, s, s + patterns[p].size()};
                // Under Standard the earliest end wins and, for equal ends, the earliest start: in
                // "ab" both "ab" and "b" end at 2, and "ab" wins. The comparisons are strict, so
                // of two equal patterns the one with the lower index stays.
                const bool better =
                    !best ||
                    (kind == MatchKind::LeftmostLongest
                         ? (f.start < best->start || (f.start == best->start && f.end > best->end))
                         : (f.end < best->end || (f.end == best->end && f.start < best->start)));
                if (better)
                    best = f;
                // A pattern has one length, so its first occurrence has both its earliest start
                // and its earliest end; later ones cannot win under either kind.
                break;
            }
        }
        if (!best)
            return out;
        out.push_back(*best);
        pos = best->end;
    }
}

TEST(AhoCorasick, LeftmostLongestPrefersEarliestStartThenLongest)
{
    auto ac = AhoCorasick::build({"abcd", "b", "bcdef", "x"}, {MatchKind::LeftmostLongest, false});
    ASSERT_TRUE(ac.ok());
    // "b" ends first, but "abcd" starts first; "bcdef" would start later and is never seen.
    EXPECT_EQ(findAll(*ac, "abcdef"), (std::vector<Found>{{0, 0, 4}}));
    // After "x" the search resumes at 1, where "b" and "bcdef" both start and the longer one wins.
    // The last "b" is then found at 6.
    EXPECT_EQ(findAll(*ac, "xbcdefb"), (std::vector<Found>{{3, 0, 1}, {2, 1, 6}, {1, 6, 7}}));
}

TEST(AhoCorasick, StandardReportsFirstEndingMatch)
{
    auto ac = AhoCorasick::build({"abcd", "b"}, {MatchKind::Standard, false});
    ASSERT_TRUE(ac.ok());
    // "b" ends at 2, before "abcd" could end at 4. The search resumes at 2, past the start of
    // "abcd", so only the second "b" is left.
    EXPECT_EQ(findAll(*ac, "abcdb"), (std::vector<Found>{{1, 1, 2}, {1, 4, 5}}));
}

TEST(AhoCorasick, AsciiCaseInsensitive)
{
    auto ac = AhoCorasick::build({"Fix", "BUG"}, {MatchKind::Standard, true});
    ASSERT_TRUE(ac.ok());
    EXPECT_EQ(findAll(*ac, "fIX a bug, FIX"), (std::vector<Found>{{0, 0, 3}, {1, 6, 9}, {0, 11, 14}}));
    // Only ASCII folds: "É" is not "é".
    auto other = AhoCorasick::build({"\xC3\xA9"}, {MatchKind::Standard, true});
    ASSERT_TRUE(other.ok());
    // The last bytes, 0x89 and 0xA9, differ only in bit 0x20, so folding that bit on all bytes
    // would match them wrongly.
    EXPECT_TRUE(findAll(*other, "\xC3\x89").empty());
}

TEST(AhoCorasick, EqualPatternsReportTheFirst)
{
    auto ac = AhoCorasick::build({"self", "super", "self"}, {MatchKind::LeftmostLongest, false});
    ASSERT_TRUE(ac.ok());
    EXPECT_EQ(findAll(*ac, "self"), (std::vector<Found>{{0, 0, 4}}));
}

TEST(AhoCorasick, BuildErrorsAndEmptySets)
{
    auto empty = AhoCorasick::build({"a", ""}, {});
    ASSERT_FALSE(empty.ok());
    EXPECT_EQ(empty.error().root_kind(), bt::Error::Kind::Build);

    auto none = AhoCorasick::build({}, {MatchKind::LeftmostLongest, false});
    ASSERT_TRUE(none.ok());
    EXPECT_FALSE(none->find("anything").has_value());

    std::string all;
    // The pattern holds each byte value once, including zero, so a matcher that stopped at a zero
    // byte or took high bytes as negative would miss it.
    for (int b = 0; b < 256; ++b)
        all += char(b);
    auto every = AhoCorasick::build({all}, {});
    ASSERT_TRUE(every.ok());
    EXPECT_EQ(findAll(*every, "x" + all), (std::vector<Found>{{0, 1, 257}}));
}

TEST(AhoCorasick, AgreesWithBruteForceOnRandomInput)
{
    std::mt19937 rng(7);
    // Few letters in both cases make overlapping patterns, duplicates and pairs that differ only
    // in case likely.
    const std::string alphabet = "abcAB";
    auto randomText = [&](size_t maxLength, size_t minLength) {
        std::string s(minLength + rng() % (maxLength - minLength + 1), ' ');
        for (char& c : s)
            c = alphabet[rng() % alphabet.size()];
        return s;
    };
    for (int round = 0; round < 400; ++round) {
        std::vector<std::string> owned;
        for (size_t i = 0, n = 1 + rng() % 6; i < n; ++i)
            owned.push_back(randomText(4, 1));
        // The views point into owned, so they are made only once it is complete; growing the
        // vector could move its strings.
        const std::vector<std::string_view> patterns(owned.begin(), owned.end());
        const std::string haystack = randomText(40, 0);
        for (MatchKind kind : {MatchKind::Standard, MatchKind::LeftmostLongest}) {
            for (bool caseless : {false, true}) {
                auto ac = AhoCorasick::build(patterns, {kind, caseless});
                ASSERT_TRUE(ac.ok());
                const auto expected = naiveFindAll(patterns, haystack, kind, caseless);
                const auto actual = findAll(*ac, haystack);
                ASSERT_EQ(actual.size(), expected.size()) << haystack;
                for (size_t i = 0; i < actual.size(); ++i) {
                    EXPECT_EQ(actual[i].start, expected[i].start) << haystack;
                    EXPECT_EQ(actual[i].end, expected[i].end) << haystack;
                    EXPECT_EQ(actual[i].pattern, expected[i].pattern) << haystack;
                }
            }
        }
    }
}

} // namespace
