#pragma once

#include "GitValues/GitConfigSection.h"
#include "GitValues/Head.h"
#include "GitValues/Sha.h"

#include <QDateTime>
#include <QList>
#include <QStringList>

#include <memory>
#include <optional>

namespace krel {

class ReferenceStorage;
using ReferenceStoragePtr = std::shared_ptr<const ReferenceStorage>;

// The raw reference table of one repository as last read, with hashes of its inputs so that a
// refresh can tell cheaply that nothing changed.
class ReferenceStorage {
public:
    struct UpstreamTrackingReference {
        QString local;     // "refs/heads/<branch>"
        QString targetRef; // "refs/remotes/<remote>/<branch>"
        friend bool operator==(const UpstreamTrackingReference&, const UpstreamTrackingReference&) = default;
    };

    // Half-open range of positions in refs.
    struct Range {
        qsizetype start = 0;
        qsizetype end = 0;
        bool contains(qsizetype i) const { return i >= start && i < end; }
        qsizetype size() const { return end - start; }
        friend bool operator==(const Range&, const Range&) = default;
    };

    // The names, ids and annotated tag object ids of the core's reference table, in its order.
    struct Table {
        QStringList refs;
        QList<Sha> shas;
        QList<Sha> tagObjectShas; // zero for every reference that is not an annotated tag
        quint64 hash = 0;
    };

    // The upstream bindings of the "branch" sections, sorted by local name.
    static QList<UpstreamTrackingReference> readUpstreams(const QList<GitConfigSection>& config);

    // refs, shas and a non-empty committerDates must have equal lengths.
    static ReferenceStoragePtr create(const Table& table, const QList<QDateTime>& committerDates,
                                      const QList<UpstreamTrackingReference>& upstreams,
                                      const std::optional<Head>& head);
    // Shares everything but HEAD: a detached HEAD at `sha`, no active branch.
    ReferenceStoragePtr replacingHead(const std::optional<Sha>& sha) const;
    // Shares everything but the committer dates, one per reference.
    ReferenceStoragePtr withCommitterDates(QList<QDateTime> dates) const;
    static const ReferenceStoragePtr& empty();

    static size_t hashOf(const QList<UpstreamTrackingReference>& upstreams);
    static size_t hashOf(const std::optional<Head>& head);

    const QStringList& refs() const { return refs_; }
    const QList<Sha>& shas() const { return shas_; }
    const QList<Sha>& tagObjectShas() const { return tagObjectShas_; }
    quint64 refsHash() const { return refsHash_; }
    const QList<QDateTime>& committerDates() const { return committerDates_; }
    const Range& localBranches() const { return localBranches_; }
    const Range& remoteBranches() const { return remoteBranches_; }
    const Range& tags() const { return tags_; }
    const QList<std::optional<QString>>& upstreams() const { return upstreams_; }
    size_t upstreamsHash() const { return upstreamsHash_; }
    const std::optional<Sha>& headSha() const { return headSha_; }
    const std::optional<qsizetype>& activeBranchIndex() const { return activeBranchIndex_; }
    // The branch HEAD names while it has no commit yet, as in a new repository: not a detached HEAD.
    const std::optional<QString>& unbornBranch() const { return unbornBranch_; }
    size_t headHash() const { return headHash_; }

private:
    QStringList refs_;
    QList<Sha> shas_;
    QList<Sha> tagObjectShas_;
    quint64 refsHash_ = 0;
    QList<QDateTime> committerDates_;
    Range localBranches_;
    Range remoteBranches_;
    Range tags_;
    QList<std::optional<QString>> upstreams_;
    size_t upstreamsHash_ = 0;
    std::optional<Sha> headSha_;
    std::optional<qsizetype> activeBranchIndex_;
    std::optional<QString> unbornBranch_;
    size_t headHash_ = 0;
};

} // namespace krel
