#pragma once

#include "Git/Remotes/UpstreamStatus.h"
#include "GitValues/Sha.h"

#include <QList>
#include <QMap>
#include <QStringList>

#include <utility>

namespace krel {

class RepositoryReferences;

// The upstream status of every local branch that has an upstream, keyed by the branch's full
// name; immutable once built.
class UpstreamStatusCache {
public:
    UpstreamStatusCache() = default;
    explicit UpstreamStatusCache(QMap<QString, UpstreamStatus> statuses) : statuses_(std::move(statuses)) {}

    const QMap<QString, UpstreamStatus>& upstreamStatusCache() const { return statuses_; }

    // Local branches paired with the remote branches they track. Branches level with their
    // upstream, or whose upstream is gone, are settled here; the rest need counts (`pairs`,
    // local tip first, for the branches in `keys`).
    struct Pairing {
        QMap<QString, UpstreamStatus> settled;
        QStringList keys;
        QList<std::pair<Sha, Sha>> pairs;
    };
    static Pairing pair(const RepositoryReferences& references);
    // `counts` holds two numbers per pair: commits only the local side has, then commits only
    // the upstream has.
    static UpstreamStatusCache withCounts(Pairing pairing, const QList<std::pair<quint32, quint32>>& counts);

    // Equal maps; logs each of this cache's branches whose status differs in `other`.
    bool matches(const UpstreamStatusCache& other) const;
    friend bool operator==(const UpstreamStatusCache& a, const UpstreamStatusCache& b) { return a.matches(b); }

private:
    QMap<QString, UpstreamStatus> statuses_;
};

} // namespace krel
