/*
 * Searches the graph's rows slice by slice on the calling thread and hands each slice's matches on
 * before starting the next. plan() fixes the order, and run() relies on it to tell when the first
 * match from the start row is known.
 */
#include "Search/ContextSearchRun.h"

#include "Git/Refs/Reference.h"

#include <algorithm>

namespace krel {

std::vector<ContextSearchRun::Slice> ContextSearchRun::plan(int64_t rowCount, int64_t start, const SliceSizes& sizes)
{
    // `size` carries over from the first cut to the second. With 10 rows, start 4, first 2 and
    // largest 4, the slices are 4-6, 6-10 and 0-4, ends excluded.
    std::vector<Slice> slices;
    start = std::clamp<int64_t>(start, 0, rowCount);
    int64_t size = std::max<int64_t>(1, sizes.first);
    auto cut = [&](int64_t begin, int64_t end) {
        while (begin < end) {
            const int64_t sliceEnd = std::min(end, begin + size);
            slices.push_back({begin, sliceEnd});
            begin = sliceEnd;
            // The outer max keeps a first size above the largest from shrinking: 8 with a largest
            // of 4 stays 8.
            size = std::max(size, std::min(size * 2, sizes.largest));
        }
    };
    cut(start, rowCount);
    cut(0, start);
    return slices;
}

std::vector<Sha> ContextSearchRun::referenceCommits(const QList<ReferencePtr>& references, const QString& text)
{
    std::vector<Sha> commits;
    for (const ReferencePtr& reference : references) {
        if (reference->name().contains(text, Qt::CaseInsensitive))
            commits.push_back(reference->sha());
    }
    return commits;
}

krel::GitResult<std::monostate> ContextSearchRun::run(const GitModule& gitModule, const QString& text,
                                                      const RevisionVisualGraph& graph, int64_t start,
                                                      const std::vector<Sha>& knownMatches,
                                                      const std::shared_ptr<krel::JobMonitor>& monitor,
                                                      const SliceSizes& sizes, const PartHandler& onPart)
{
    start = std::clamp<int64_t>(start, 0, graph.rowCount());
    const std::vector<Slice> slices = plan(graph.rowCount(), start, sizes);
    // Without rows there is still one empty part, both first and last, so the receiver can replace
    // the old marks and finish.
    if (slices.empty()) {
        onPart({.matches = {}, .first = true, .last = true});
        return std::monostate();
    }
    bool firstMatchFromStartKnown = false;
    std::vector<Sha> shas;
    for (size_t i = 0; i < slices.size(); ++i) {
        const Slice& slice = slices[i];
        shas.clear();
        shas.reserve(size_t(slice.end - slice.begin));
        for (int64_t row = slice.begin; row < slice.end; ++row)
            shas.push_back(graph.sha(row));
        auto matches = git::log::matchingCommits(gitModule, text, shas, knownMatches, monitor);
        // Parts already handed on are not taken back, and none was marked last.
        if (!matches.ok())
            return matches.error();
        Part part{.matches = std::move(matches.value()), .first = i == 0, .last = i + 1 == slices.size()};
        // Slices below the start come first and in row order.
        if (!firstMatchFromStartKnown && slice.begin >= start && !part.matches.empty())
            part.firstMatchFromStartKnown = firstMatchFromStartKnown = true;
        onPart(std::move(part));
    }
    return std::monostate();
}

} // namespace krel
