#include "QuickLaunch/Providers/FuzzyMatcher.h"

#include <array>

namespace krel {

namespace {

constexpr double fuzzyLeadingGap = -0.005;
constexpr double fuzzyInnerGap = -0.01;
constexpr double fuzzyTrailingGap = -0.005;
constexpr double fuzzyConsecutiveMatch = 1.0;

using FuzzyClassTable = std::array<int, 256>;
using FuzzyBonusTable = std::array<std::array<double, 256>, 3>;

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

// The bonus of each candidate byte, from the candidate without accents; the lower-cased form may be
// longer, and its extra bytes get none.
void computeFuzzyBonus(const QByteArray& original, qsizetype m, double* bonus)
{
    unsigned char previous = '/';
    for (qsizetype j = 0; j < m; ++j) {
        if (j >= original.size()) {
            bonus[j] = 0.0;
            continue;
        }
        const auto c = static_cast<unsigned char>(original[j]);
        bonus[j] = bonusTable[size_t(characterClasses[c])][previous];
        previous = c;
    }
}

// One row of the two tables: D (query byte i matched exactly at j) and M (the best up to j).
// The minimum stays the minimum when a gap or reward is added: both lie far below its precision.
inline void fillFuzzyRow(qsizetype i, qsizetype n, char q, const char* candidate, qsizetype m, const double* bonus,
                    const double* dAbove, const double* mAbove, double* d, double* s)
{
    const double gap = i == n - 1 ? fuzzyTrailingGap : fuzzyInnerGap;
    double prev = FuzzyMatcher::minimumScore;
    for (qsizetype j = 0; j < m; ++j) {
        if (q == candidate[j]) {
            double score;
            if (i == 0)
                score = double(j) * fuzzyLeadingGap + bonus[j];
            else if (j > 0)
                score = std::max(mAbove[j - 1] + bonus[j], dAbove[j - 1] + fuzzyConsecutiveMatch);
            else
                score = FuzzyMatcher::minimumScore;
            d[j] = score;
            s[j] = std::max(score, prev + gap);
        } else {
            d[j] = FuzzyMatcher::minimumScore;
            s[j] = prev + gap;
        }
        prev = s[j];
    }
}

// The answers that need no tables; false when the tables must be filled.
bool trivialFuzzyScore(const FuzzyMatcher::Text& query, const FuzzyMatcher::Text& candidate, FuzzyMatcher::Score& out)
{
    const auto n = query.lowered.size();
    const auto m = candidate.lowered.size();
    out.positions.assign(size_t(n), 0);
    if (n == 0) {
        out.value = FuzzyMatcher::minimumScore;
        return true;
    }
    if (n == m) {
        for (qsizetype i = 0; i < n; ++i)
            out.positions[size_t(i)] = int(i);
        out.value = FuzzyMatcher::maximumScore;
        return true;
    }
    if (m > FuzzyMatcher::longestCandidate) {
        out.value = FuzzyMatcher::minimumScore;
        return true;
    }
    return false;
}

// Each character without its accents ("ü" as "u", "É" as "E"), and lower-cased, noting where in
// the text as written each byte comes from. A character whose lower case is of another length
// is compared lower-cased alone, so the two forms stay byte for byte alike.
void foldAccents(const QString& text, FuzzyMatcher::Text& out)
{
    out.folded.clear();
    out.lowered.clear();
    out.origins.clear();
    int origin = 0;
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype length = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QString character = text.mid(i, length);
        i += length;
        QString base;
        for (const QChar c : character.normalized(QString::NormalizationForm_D))
            if (!c.isMark())
                base += c;
        QByteArray folded = base.toUtf8();
        const QByteArray lowered = base.toLower().toUtf8();
        if (folded.size() != lowered.size())
            folded = lowered;
        out.folded += folded;
        out.lowered += lowered;
        out.origins.insert(out.origins.end(), size_t(lowered.size()), origin);
        origin += int(character.toUtf8().size());
    }
}

// The offsets of the candidate as written, from those of its folded form.
void toOriginalOffsets(const FuzzyMatcher::Text& candidate, std::vector<int>& positions)
{
    if (candidate.origins.empty())
        return;
    for (int& position : positions)
        if (position >= 0 && size_t(position) < candidate.origins.size())
            position = candidate.origins[size_t(position)];
}

} // namespace

FuzzyMatcher::Text FuzzyMatcher::Text::of(const QString& text)
{
    return ofUtf8(text.toUtf8());
}

FuzzyMatcher::Text FuzzyMatcher::Text::ofUtf8(const QByteArray& bytes)
{
    Text result{bytes, bytes, bytes, {}};
    const bool ascii = std::all_of(bytes.cbegin(), bytes.cend(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (!ascii) {
        foldAccents(QString::fromUtf8(bytes), result);
        return result;
    }
    // Shares the bytes unless there is a capital to lower.
    const auto upper = [](char c) { return c >= 'A' && c <= 'Z'; };
    if (std::any_of(bytes.cbegin(), bytes.cend(), upper))
        for (char& c : result.lowered)
            if (upper(c))
                c = char(c + 32);
    return result;
}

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
    return hasMatch(Text::of(query).folded, Text::of(candidate).folded);
}

FuzzyMatcher::Score FuzzyMatcher::score(const Text& query, const Text& candidate)
{
    Score result = foldedScore(query, candidate);
    toOriginalOffsets(candidate, result.positions);
    return result;
}

FuzzyMatcher::Score FuzzyMatcher::foldedScore(const Text& query, const Text& candidate)
{
    Score result;
    if (trivialFuzzyScore(query, candidate, result))
        return result;
    const qsizetype n = query.lowered.size();
    const qsizetype m = candidate.lowered.size();
    std::vector<double> bonus(static_cast<size_t>(m));
    computeFuzzyBonus(candidate.folded, m, bonus.data());
    std::vector<double> D(static_cast<size_t>(n * m));
    std::vector<double> M(static_cast<size_t>(n * m));
    for (qsizetype i = 0; i < n; ++i)
        fillFuzzyRow(i, n, query.lowered[i], candidate.lowered.constData(), m, bonus.data(),
                i > 0 ? &D[size_t((i - 1) * m)] : nullptr, i > 0 ? &M[size_t((i - 1) * m)] : nullptr,
                &D[size_t(i * m)], &M[size_t(i * m)]);
    const auto at = [m](const std::vector<double>& table, qsizetype i, qsizetype j) { return table[size_t(i * m + j)]; };

    // Among equally good alignments, the latest position of each query byte.
    bool matchRequired = false;
    qsizetype j = m - 1;
    for (qsizetype i = n - 1; i >= 0; --i) {
        while (j >= 0 && !(at(D, i, j) != minimumScore && (matchRequired || at(D, i, j) == at(M, i, j))))
            --j;
        if (j < 0)
            break;
        matchRequired = i > 0 && j > 0 && at(M, i, j) == at(D, i - 1, j - 1) + fuzzyConsecutiveMatch;
        result.positions[size_t(i)] = int(j);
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
    const qsizetype n = query.lowered.size();
    const qsizetype m = candidate.lowered.size();
    if (n == 0 || (n != m && m > longestCandidate))
        return minimumScore;
    if (n == m)
        return maximumScore;
    // Two rows on the stack: ranking scores every candidate on each keystroke.
    double bonus[longestCandidate];
    double rows[4][longestCandidate];
    computeFuzzyBonus(candidate.folded, m, bonus);
    double* dAbove = rows[0];
    double* mAbove = rows[1];
    double* d = rows[2];
    double* s = rows[3];
    for (qsizetype i = 0; i < n; ++i) {
        fillFuzzyRow(i, n, query.lowered[i], candidate.lowered.constData(), m, bonus, dAbove, mAbove, d, s);
        std::swap(dAbove, d);
        std::swap(mAbove, s);
    }
    return mAbove[m - 1];
}

double FuzzyMatcher::matchScore(const Text& query, const Text& candidate)
{
    return hasMatch(query.folded, candidate.folded) ? scoreValue(query, candidate) : 0.0;
}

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
        const auto it = std::upper_bound(starts.begin(), starts.end(), byte);
        int index = int(it - starts.begin()) - 1;
        if (index > 0 && text[index].isLowSurrogate())
            --index;
        indexes.push_back(index);
    }
    return indexes;
}

} // namespace krel
