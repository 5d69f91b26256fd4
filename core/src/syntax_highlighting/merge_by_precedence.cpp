/*
 * Merges two token lists in one pass; both must be sorted and free of overlaps, and so is the
 * result.
 */
#include "syntax_highlighting/highlight_passes.h"

namespace bt {

std::vector<SyntaxToken> merge_by_precedence(const std::vector<SyntaxToken>& winners,
                                           const std::vector<SyntaxToken>& losers)
{
    std::vector<SyntaxToken> merged;
    merged.reserve(winners.size() + losers.size());
    size_t w = 0;
    size_t l = 0;
    while (w < winners.size() && l < losers.size()) {
        if (losers[l].end <= winners[w].start)
            merged.push_back(losers[l++]);
        else if (winners[w].end <= losers[l].start)
            merged.push_back(winners[w++]);
        else
            ++l;
    }
    // At most one list still has tokens here, so the order holds.
    merged.insert(merged.end(), winners.begin() + w, winners.end());
    merged.insert(merged.end(), losers.begin() + l, losers.end());
    return merged;
}

} // namespace bt
