#pragma once

#include "GitValues/Sha.h"
#include "RevisionList/Graph/DecoratedRevision.h"
#include "RevisionList/Graph/GraphLanes.h"

#include <QSet>

#include <optional>
#include <span>

namespace krel {

class RepositoryReferences;

// What a row of a revision list inherits from the rows above it: the lanes entering it and the
// commits still to be marked reachable from HEAD or ahead of or behind the upstream. A copy taken
// at a row lays out the rows below without those above.
class RowWalk {
public:
    struct Marks {
        bool isHead = false;
        bool isReachable = false;
        DecoratedRevision::AheadBehindState aheadBehind = DecoratedRevision::AheadBehindState::None;
    };

    // The state entering row 0.
    explicit RowWalk(const RepositoryReferences& references);

    // Lays out the row of `sha` into `info` and moves below it.
    Marks step(const krel::Sha& sha, std::span<const krel::Sha> parents, GraphInfo& info);

private:
    GraphLanes lanes_;
    GraphLanes below_;
    std::optional<krel::Sha> headSha_;
    // With a reference filter that leaves HEAD's branch out, no row is greyed.
    bool everyRowReachable_ = false;
    std::optional<QSet<krel::Sha>> reachableChildren_;
    std::optional<QSet<krel::Sha>> aheadChildren_ = QSet<krel::Sha>();
    std::optional<QSet<krel::Sha>> behindChildren_ = QSet<krel::Sha>();
};

} // namespace krel
