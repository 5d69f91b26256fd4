#pragma once

#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace krel {

// A regular expression from outside input (a repository's rules), matched with a bounded amount
// of backtracking so that a pathological pattern gives up instead of running for ages.
class LimitedRegex {
public:
    struct Match {
        qsizetype start = 0;
        qsizetype end = 0;
        // Per group 1..n: the group's text, or none when it took no part in the match.
        QList<std::optional<QString>> groups;
    };

    // Compiled without options; null when the pattern does not compile.
    static std::shared_ptr<const LimitedRegex> compile(const QString& pattern);
    ~LimitedRegex();

    int groupCount() const { return groupCount_; }
    // Asked between matches; true stops the search.
    using CancelCheck = std::function<bool()>;
    // All non-overlapping, non-empty matches in `text` (positions in UTF-16 units). Stops early,
    // keeping what it found, when the backtracking limit is hit or the search is cancelled.
    QList<Match> matches(const QString& text, const CancelCheck& isCanceled = {}) const;

    static constexpr uint32_t matchLimit = 200000;

private:
    LimitedRegex() = default;
    struct Code;
    Code* code_ = nullptr;
    int groupCount_ = 0;
};

} // namespace krel
