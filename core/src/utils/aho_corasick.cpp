/*
 * Builds the matcher in three passes and searches with the finished table. build gives the used
 * bytes their classes, adds the patterns to a trie, then walks it breadth-first to fill each
 * missing transition from the failure state. Searches therefore take one table step per byte and
 * need no failure links, which are dropped after the build. find picks the search by match kind:
 * one stops at the first output, the other holds a candidate until nothing earlier or longer can
 * follow.
 */
#include "utils/aho_corasick.h"

#include <algorithm>
#include <deque>

namespace bt {

namespace {

unsigned char fold_ascii(unsigned char b)
{
    return b >= 'A' && b <= 'Z' ? b | 0x20 : b;
}

} // namespace

Result<AhoCorasick> AhoCorasick::build(const std::vector<std::string_view>& patterns, Options options)
{
    AhoCorasick ac;
    ac.kind_ = options.kind;
    const auto fold = [&](unsigned char b) { return options.asciiCaseInsensitive ? fold_ascii(b) : b; };

    // Bytes that no pattern uses share class 0, which keeps the table narrow.
    std::array<bool, 256> used{};
    size_t totalLength = 0;
    for (std::string_view p : patterns) {
        if (p.empty())
            return Error("empty pattern", Error::Kind::Build);
        for (unsigned char b : p)
            used[fold(b)] = true;
        totalLength += p.size();
    }
    // The trie has at most one state per pattern byte besides the root, so this bound keeps state
    // numbers, and pattern numbers likewise, distinct from kNone.
    if (totalLength >= kNone || patterns.size() >= kNone)
        return Error("pattern set too large", Error::Kind::Build);
    // With all 256 bytes in use there is no unused byte to need class 0, and a 257th class would
    // not fit the uint8_t entries.
    const bool allUsed = std::count(used.begin(), used.end(), true) == 256;
    uint32_t nextClass = allUsed ? 0 : 1;
    for (int b = 0; b < 256; ++b)
        if (used[b])
            ac.byteClass_[b] = uint8_t(nextClass++);
    ac.classCount_ = nextClass;
    // Folding marked only the lower-case letters as used, so the capitals take over their classes
    // here; searches then need no folding of their own.
    if (options.asciiCaseInsensitive)
        for (int b = 'A'; b <= 'Z'; ++b)
            ac.byteClass_[b] = ac.byteClass_[b | 0x20];

    const uint32_t classes = ac.classCount_;
    auto addState = [&](uint32_t depth) {
        ac.table_.resize(ac.table_.size() + classes, kNone);
        ac.depth_.push_back(depth);
        ac.output_.push_back(kNone);
        return uint32_t(ac.depth_.size() - 1);
    };
    addState(0);

    for (size_t i = 0; i < patterns.size(); ++i) {
        uint32_t state = kRoot;
        for (unsigned char b : patterns[i]) {
            uint32_t& slot = ac.table_[state * classes + ac.byteClass_[b]];
            if (slot == kNone) {
                const uint32_t child = addState(ac.depth_[state] + 1);
                ac.table_[state * classes + ac.byteClass_[b]] = child; // `slot` may dangle after resize
                state = child;
            } else {
                state = slot;
            }
        }
        // Keeps the lower index when the same pattern is listed twice.
        if (ac.output_[state] == kNone)
            ac.output_[state] = uint32_t(i);
        ac.patternLengths_.push_back(uint32_t(patterns[i].size()));
    }

    // Breadth-first: a state's failure target is shallower, so its row is already complete.
    std::vector<uint32_t> fail(ac.depth_.size(), kRoot);
    std::deque<uint32_t> queue;
    for (uint32_t c = 0; c < classes; ++c) {
        uint32_t& slot = ac.table_[c];
        if (slot == kNone)
            slot = kRoot;
        else
            queue.push_back(slot);
    }
    while (!queue.empty()) {
        const uint32_t state = queue.front();
        queue.pop_front();
        // A state's own pattern is longer than one inherited through its failure state, so it
        // takes precedence. With "he" and "shed", the state for "she" ends no pattern itself and
        // inherits "he".
        if (ac.output_[state] == kNone)
            ac.output_[state] = ac.output_[fail[state]];
        for (uint32_t c = 0; c < classes; ++c) {
            uint32_t& slot = ac.table_[state * classes + c];
            const uint32_t viaFail = ac.table_[fail[state] * classes + c];
            if (slot == kNone) {
                slot = viaFail;
            } else {
                // The child's longest proper suffix in the trie is found by following the same
                // class from the parent's failure state.
                fail[slot] = viaFail;
                queue.push_back(slot);
            }
        }
    }
    return ac;
}

std::optional<AhoCorasick::Match> AhoCorasick::find(std::string_view haystack, size_t from) const
{
    // A default-constructed matcher has no table rows at all, so the pattern check must come
    // before the first transition.
    if (from >= haystack.size() || patternLengths_.empty())
        return std::nullopt;
    return kind_ == MatchKind::Standard ? find_standard(haystack, from) : find_leftmost_longest(haystack, from);
}

std::optional<AhoCorasick::Match> AhoCorasick::find_standard(std::string_view haystack, size_t from) const
{
    uint32_t state = kRoot;
    for (size_t i = from; i < haystack.size(); ++i) {
        state = next(state, static_cast<unsigned char>(haystack[i]));
        if (const uint32_t p = output_[state]; p != kNone)
            return Match{p, i + 1 - patternLengths_[p], i + 1};
    }
    return std::nullopt;
}

std::optional<AhoCorasick::Match> AhoCorasick::find_leftmost_longest(std::string_view haystack, size_t from) const
{
    // The longest pattern ending at a position is the one that starts earliest there. A
    // candidate is final once no partial match that starts at or before it is still alive.
    std::optional<Match> best;
    uint32_t state = kRoot;
    for (size_t i = from; i < haystack.size(); ++i) {
        state = next(state, static_cast<unsigned char>(haystack[i]));
        if (const uint32_t p = output_[state]; p != kNone) {
            const size_t start = i + 1 - patternLengths_[p];
            if (!best || start < best->start || (start == best->start && i + 1 > best->end))
                best = Match{p, start, i + 1};
        }
        // The state's prefix is the longest one still open, and it starts at i + 1 - depth. With
        // "abcd" and "bc" in "abcx", "bc" is found after the third byte while "abc" is still open
        // from 0; the "x" drops the state to the root, and "bc" is returned.
        if (best && depth_[state] < i + 1 - best->start)
            return best;
    }
    return best;
}

} // namespace bt
