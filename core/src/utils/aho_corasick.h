#pragma once

// Multi-pattern byte matcher: a trie with failure links compiled into a full transition table
// over byte classes, so a search reads each haystack byte once.

#include "utils/result.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace bt {

class AhoCorasick {
public:
    enum class MatchKind {
        Standard,        // the first match to end; the longest pattern ending there
        LeftmostLongest, // the match that starts first; the longest pattern starting there
    };
    struct Options {
        MatchKind kind = MatchKind::Standard;
        bool asciiCaseInsensitive = false;
    };
    struct Match {
        size_t pattern = 0; // index into the built list; the first of equal patterns wins
        size_t start = 0;
        size_t end = 0;
    };

    // Fails (Error::Kind::Build) on an empty pattern or a pattern set too large to index.
    static Result<AhoCorasick> build(const std::vector<std::string_view>& patterns, Options options);

    // The next match in `haystack` that starts at or after `from`; non-overlapping iteration
    // continues from the match's end.
    std::optional<Match> find(std::string_view haystack, size_t from = 0) const;

    size_t pattern_count() const { return patternLengths_.size(); }

private:
    static constexpr uint32_t kNone = UINT32_MAX;
    static constexpr uint32_t kRoot = 0;

    uint32_t next(uint32_t state, unsigned char byte) const { return table_[state * classCount_ + byteClass_[byte]]; }
    std::optional<Match> find_standard(std::string_view haystack, size_t from) const;
    std::optional<Match> find_leftmost_longest(std::string_view haystack, size_t from) const;

    MatchKind kind_ = MatchKind::Standard;
    std::array<uint8_t, 256> byteClass_{};
    uint32_t classCount_ = 1;
    std::vector<uint32_t> table_;          // state * classCount_ + class -> state
    std::vector<uint32_t> depth_;          // length of the prefix a state stands for
    std::vector<uint32_t> output_;         // longest pattern ending in a state, or kNone
    std::vector<uint32_t> patternLengths_;
};

} // namespace bt
