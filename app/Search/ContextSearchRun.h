#pragma once

#include "Git/Commands/Log/ContextSearch.h"
#include "Git/Refs/Reference.h"
#include "Git/Repository/GitModule.h"
#include "GitValues/GitResult.h"
#include "GitValues/Sha.h"
#include "Jobs/JobMonitor.h"
#include "RevisionList/Graph/RevisionVisualGraph.h"

#include <QString>

#include <functional>
#include <memory>
#include <variant>
#include <vector>

namespace krel {

// One search of the revision list's search bar, off the GUI thread. The rows are searched in
// slices, from the selected row down and then the rows above it, so that the matches near the
// selection arrive long before the whole list is searched; together the slices give what one
// search of every row gives.
class ContextSearchRun {
public:
    struct Slice {
        int64_t begin;
        int64_t end;
        friend bool operator==(const Slice&, const Slice&) = default;
    };

    // What one finished slice found.
    struct Part {
        std::vector<krel::Sha> matches;
        // The first part replaces the previous search; the later ones add to it.
        bool first = false;
        bool last = false;
        // Every row from the start down to the first match at or after it is now searched.
        bool firstMatchFromStartKnown = false;
    };
    using PartHandler = std::function<void(Part)>;

    struct SliceSizes {
        int64_t first = 4096;
        int64_t largest = 131072;
    };

    // Slices from `start` to the end, then from row 0 to `start`, each twice the size of the one
    // before, up to the largest.
    static std::vector<Slice> plan(int64_t rowCount, int64_t start, const SliceSizes& sizes);

    // The ids of the references whose names hold `text`, ignoring case.
    static std::vector<krel::Sha> referenceCommits(const QList<krel::ReferencePtr>& references, const QString& text);

    // Searches the graph's rows, handing each slice's part to `onPart` as the slice ends; at
    // least one part, the last one marked, unless the run fails or is cancelled first.
    static krel::GitResult<std::monostate> run(const krel::GitModule& gitModule, const QString& text,
                                               const RevisionVisualGraph& graph, int64_t start,
                                               const std::vector<krel::Sha>& knownMatches,
                                               const std::shared_ptr<krel::JobMonitor>& monitor,
                                               const SliceSizes& sizes, const PartHandler& onPart);
};

} // namespace krel
