#pragma once

#include "GitValues/RevisionHeader.h"
#include "RevisionList/Graph/DecoratedReference.h"
#include "RevisionList/Graph/GraphInfo.h"
#include "RevisionList/Graph/RevisionVisualGraph.h"

#include <QList>

#include <memory>
#include <optional>

namespace krel {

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
};

using DecoratedRevisionPtr = std::shared_ptr<DecoratedRevision>;

} // namespace krel
