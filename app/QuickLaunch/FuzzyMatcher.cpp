/*
 * Ranks candidates against a typed query whose bytes must appear in them in order, though not side
 * by side. hasMatch() is the cheap test for that; scoring then finds the best alignment by dynamic
 * programming over query and candidate bytes, rewarding runs and word starts and charging for
 * gaps. score() keeps the full tables to recover the matched positions, while scoreValue() keeps
 * two rows for the number alone. Text holds both spellings because matching uses the lower-case
 * bytes and the bonuses need the original case. The table buffers are per thread and reused
 * between calls.
 */
#include "QuickLaunch/FuzzyMatcher.h"

#include <array>

namespace krel {

namespace {

// Costs are per skipped byte. A consecutive match earns more than the highest position bonus, 0.9,
// so a run beats a jump to a word start when the rest is equal.
constexpr double fuzzyLeadingGap = -0.005;
constexpr double fuzzyInnerGap = -0.01;
constexpr double fuzzyTrailingGap = -0.005;
constexpr double fuzzyConsecutiveMatch = 1.0;

using FuzzyClassTable = std::array<int, 256>;
using FuzzyBonusTable = std::array<std::array<double, 256>, 3>;

// The class of a byte selects its row in the bonus table: 2 for capitals, 1 for small letters and
// digits, 0 for the rest, whose row stays all zero.
constexpr FuzzyClassTable makeFuzzyClasses()
{
    FuzzyClassTable characterClasses{};
    for (int c = 'A'; c <= 'Z'; ++c)
        characterClasses[c] = 2;
    for (int c = 'a'; c <= 'z'; ++c)
        characterClasses[c] = 1;
    for (int c = '0'; c <= '9'; ++c)
        characterClasses[c] = 1;
    return characterClasses;
}

// Indexed by the class of a byte and then by the byte before it. Separators count for both
// classes; a small letter before counts only for a capital, so the S in "gitStatus" earns 0.7.
constexpr FuzzyBonusTable makeFuzzyBonus()
{
    FuzzyBonusTable bonus{};
    for (int kind = 1; kind <= 2; ++kind) {
        bonus[kind]['/'] = 0.9;
        bonus[kind]['-'] = 0.8;
        bonus[kind]['_'] = 0.8;
        bonus[kind][' '] = 0.8;
        bonus[kind]['.'] = 0.6;
    }
    for (int c = 'a'; c <= 'z'; ++c)
        bonus[2][c] = 0.7;
    return bonus;
}

constexpr FuzzyClassTable characterClasses = makeFuzzyClasses();
constexpr FuzzyBonusTable bonusTable = makeFuzzyBonus();

// Keeps the minimum a floor, so that no sum of gaps runs past it.
double plusGap(double score, double gap)
{
    return score == FuzzyMatcher::minimumScore ? score : score + gap;
}

// Fills D and M with `rows` rows of m entries each, row i in slot i % rows: all n rows for the
// walk back to the positions, two for the score alone.
void fillTables(const QByteArray& query, const QByteArray& original, const QByteArray& candidate, int rows,
          std::vector<double>& D, std::vector<double>& M)
{
    const int n = int(query.size());
    const int m = int(candidate.size());
    thread_local std::vector<double> bonus;
    bonus.assign(size_t(m), 0.0);
    // Starting as if after a slash gives a letter or digit at the very start the full 0.9.
    unsigned char previous = '/';
    // Lowering non-ASCII text can change its byte count, so both lengths bound the loop; entries
    // past the original keep a bonus of 0.
    for (int j = 0; j < m && j < original.size(); ++j) {
        const auto c = static_cast<unsigned char>(original[j]);
        bonus[size_t(j)] = bonusTable[size_t(characterClasses[c])][previous];
        previous = c;
    }
    D.assign(size_t(rows) * size_t(m), FuzzyMatcher::minimumScore);
    M.assign(size_t(rows) * size_t(m), FuzzyMatcher::minimumScore);
    for (int i = 0; i < n; ++i) {
        const double gap = i == n - 1 ? fuzzyTrailingGap : fuzzyInnerGap;
        double* d = &D[size_t(i % rows) * size_t(m)];
        double* s = &M[size_t(i % rows) * size_t(m)];
        const double* dAbove = i > 0 ? &D[size_t((i - 1) % rows) * size_t(m)] : nullptr;
        const double* sAbove = i > 0 ? &M[size_t((i - 1) % rows) * size_t(m)] : nullptr;
        double prev = FuzzyMatcher::minimumScore;
        const char q = query[i];
        for (int j = 0; j < m; ++j) {
            // d[j] is the best score with query byte i matched exactly at j, s[j] the best with it
            // matched at j or earlier. For "ab" in "abc", a gets 0.9, b follows directly for 1.9,
            // and the trailing c costs 0.005, so the result is 1.895.
            if (q == candidate[j]) {
                double score;
                if (i == 0)
                    score = j * fuzzyLeadingGap + bonus[size_t(j)];
                else if (j > 0)
                    score = std::max(plusGap(sAbove[j - 1], bonus[size_t(j)]), plusGap(dAbove[j - 1], fuzzyConsecutiveMatch));
                else
                    score = FuzzyMatcher::minimumScore;
                d[j] = score;
                s[j] = std::max(score, plusGap(prev, gap));
            } else {
                d[j] = FuzzyMatcher::minimumScore;
                s[j] = plusGap(prev, gap);
            }
            prev = s[j];
        }
    }
}

// The answers that need no tables; false when the tables must be filled.
bool trivialScore(const FuzzyMatcher::Text& query, const FuzzyMatcher::Text& candidate, FuzzyMatcher::Score& out)
{
    const auto n = query.lowered.size();
    const auto m = candidate.lowered.size();
    out.positions.assign(size_t(n), 0);
    if (n == 0) {
        out.value = FuzzyMatcher::minimumScore;
        return true;
    }
    // Equal lengths are taken as a full match without comparing the bytes, so the caller must have
    // checked hasMatch() first.
    if (n == m) {
        for (qsizetype i = 0; i < n; ++i)
            out.positions[size_t(i)] = int(i);
        out.value = FuzzyMatcher::maximumScore;
        return true;
    }
    // Long candidates are not scored, which bounds the table size; their positions all stay 0.
    if (m > FuzzyMatcher::longestCandidate) {
        out.value = FuzzyMatcher::minimumScore;
        return true;
    }
    return false;
}

} // namespace

FuzzyMatcher::Text FuzzyMatcher::Text::of(const QString& text)
{
    Text result{text.toUtf8(), {}};
    const bool ascii = std::all_of(result.original.cbegin(), result.original.cend(),
                                   [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (ascii) {
        // ASCII lowering keeps every byte in place, so positions in the lowered form also hold for
        // the original.
        result.lowered = result.original;
        for (char& c : result.lowered)
            if (c >= 'A' && c <= 'Z')
                c = char(c + 32);
    } else {
        result.lowered = text.toLower().toUtf8();
    }
    return result;
}

// Takes the earliest fit for each query byte, which is enough to decide whether an ordered match
// exists. A small letter in the query fits both cases, a capital only itself: "gs" matches "Git
// Status", but "GS" does not match "git status". An empty query matches everything.
bool FuzzyMatcher::hasMatch(const QByteArray& query, const QByteArray& candidate)
{
    qsizetype p = 0;
    const qsizetype size = candidate.size();
    for (const char q : query) {
        const char upper = q >= 'a' && q <= 'z' ? char(q - 32) : q;
        while (p < size && candidate[p] != q && candidate[p] != upper)
            ++p;
        if (p == size)
            return false;
        ++p;
    }
    return true;
}

bool FuzzyMatcher::hasMatch(const QString& query, const QString& candidate)
{
    return hasMatch(query.toUtf8(), candidate.toUtf8());
}

FuzzyMatcher::Score FuzzyMatcher::score(const Text& query, const Text& candidate)
{
    Score result;
    if (trivialScore(query, candidate, result))
        return result;
    const int n = int(query.lowered.size());
    const int m = int(candidate.lowered.size());
    thread_local std::vector<double> D;
    thread_local std::vector<double> M;
    fillTables(query.lowered, candidate.original, candidate.lowered, n, D, M);
    const auto at = [m](const std::vector<double>& table, int i, int j) { return table[size_t(i) * size_t(m) + size_t(j)]; };

    // Among equally good alignments, the latest position of each query byte.
    bool matchRequired = false;
    int j = m - 1;
    for (int i = n - 1; i >= 0; --i) {
        // Skips back to a place where byte i is matched and lies on a best alignment. When the
        // byte after it scored as part of a run, this one must sit directly before it, even if M
        // has a better value there.
        while (j >= 0 && !(at(D, i, j) != minimumScore && (matchRequired || at(D, i, j) == at(M, i, j))))
            --j;
        if (j < 0)
            break;
        // Exact comparison of doubles works here because fillTables() computed the entry with the
        // same expression.
        matchRequired = i > 0 && j > 0 && at(M, i, j) == plusGap(at(D, i - 1, j - 1), fuzzyConsecutiveMatch);
        result.positions[size_t(i)] = j;
        --j;
    }
    result.value = at(M, n - 1, m - 1);
    return result;
}

FuzzyMatcher::Score FuzzyMatcher::score(const QString& query, const QString& candidate)
{
    return score(Text::of(query), Text::of(candidate));
}

double FuzzyMatcher::scoreValue(const Text& query, const Text& candidate)
{
    thread_local Score trivial;
    if (trivialScore(query, candidate, trivial))
        return trivial.value;
    const int n = int(query.lowered.size());
    const int m = int(candidate.lowered.size());
    thread_local std::vector<double> D;
    thread_local std::vector<double> M;
    fillTables(query.lowered, candidate.original, candidate.lowered, 2, D, M);
    // Row i lives in slot i % 2, so for a query of three bytes the last row is in slot 0.
    return M[size_t((n - 1) % 2) * size_t(m) + size_t(m - 1)];
}

// The check runs first because scoring relies on a match; it also keeps an empty candidate away
// from the tables. No match gives 0.0, but a real match can score lower: "b" in "ab" gives -0.005.
// Use hasMatch() to tell the two apart.
double FuzzyMatcher::matchScore(const Text& query, const Text& candidate)
{
    return hasMatch(query.original, candidate.original) ? scoreValue(query, candidate) : 0.0;
}

// Turns offsets into the UTF-8 form of text into QString indexes. In "aéb" the characters start at
// bytes 0, 1 and 3, so bytes 1 and 2 both give index 1. Offsets outside the text are dropped and
// repeats are kept, so the result need not line up with the input.
std::vector<int> FuzzyMatcher::characterIndexes(const QString& text, const std::vector<int>& byteOffsets)
{
    // Byte offset at which each character's UTF-8 form starts.
    std::vector<int> starts;
    int offset = 0;
    for (int i = 0; i < text.size(); ++i) {
        starts.push_back(offset);
        const char32_t c = text[i].unicode();
        if (text[i].isHighSurrogate() && i + 1 < text.size()) {
            starts.push_back(offset); // the low half shares its character's bytes
            offset += 4;
            ++i;
        } else {
            offset += c < 0x80 ? 1 : c < 0x800 ? 2 : 3;
        }
    }
    std::vector<int> indexes;
    for (const int byte : byteOffsets) {
        if (byte < 0 || byte >= offset)
            continue;
        // The first start beyond the byte is one past the character that contains it.
        const auto it = std::upper_bound(starts.begin(), starts.end(), byte);
        int index = int(it - starts.begin()) - 1;
        // Both halves of a surrogate pair share one start, so the search lands on the low half;
        // the high half is the character's index.
        if (index > 0 && text[index].isLowSurrogate())
            --index;
        indexes.push_back(index);
    }
    return indexes;
}

} // namespace krel
