#pragma once

#include "GitValues/RevisionHeader.h"
#include "RevisionList/Graph/DecoratedReference.h"
#include "RevisionList/Graph/GraphInfo.h"
#include "RevisionList/Graph/RevisionVisualGraph.h"

#include <QList>

#include <memory>
#include <optional>
#include <vector>

namespace krel {

// A row's labels in the order they are drawn, and which of them are drawn small (a remote branch
// beside its local one when labels are compact).
struct LabelOrder {
    bool compact = false;
    QList<DecoratedReference> labels;
    std::vector<bool> small;
};

// One row of a revision list as its views draw it; everything but the header is fixed when the
// row is decorated.
struct DecoratedRevision {
    enum class AheadBehindState { None, Ahead, Behind };

    int64_t row = 0;
    bool isHead = false;
    bool isReachable = false;
    AheadBehindState aheadBehind = AheadBehindState::None;
    QList<DecoratedReference> references;
    GraphInfo graphInfo;
    RevisionVisualGraphPtr revisionVisualGraph;
    std::optional<krel::RevisionHeader> revisionHeader; // absent until the row's header page arrives
    // Ordered at the row's first paint and kept: a commit may carry many thousands of labels, of
    // which a paint draws only those the cell reaches.
    mutable std::shared_ptr<const LabelOrder> labelOrder;
};

using DecoratedRevisionPtr = std::shared_ptr<DecoratedRevision>;

} // namespace krel
