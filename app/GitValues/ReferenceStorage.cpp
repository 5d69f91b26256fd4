/*
 * Builds snapshots of a repository's references. Configuration sections become sorted upstream
 * pairs, and one walk over the table finds the runs of local, remote and tag names while merging
 * those pairs into the local branches. The merge needs names and pairs in the same
 * QString::compare order, and the ranges need each kind to be contiguous. Later changes to HEAD or
 * dates go into a copy, leaving the original snapshot as it was.
 */
#include "GitValues/ReferenceStorage.h"

#include "platform/Log.h"

#include <QHash>

#include <algorithm>

namespace krel {

namespace {

const QString headsPrefix = QStringLiteral("refs/heads/");
const QString remotesPrefix = QStringLiteral("refs/remotes/");
const QString tagsPrefix = QStringLiteral("refs/tags/");

// Counts one name of a kind, remembering where the kind's run starts.
void count(ReferenceStorage::Range& range, qsizetype& seen, qsizetype position)
{
    // Only the first name sets the start; the end is later computed as start plus count, which is
    // right only if no other kind interrupts the run.
    if (seen++ == 0)
        range.start = position;
}

} // namespace

QList<ReferenceStorage::UpstreamTrackingReference> ReferenceStorage::readUpstreams(const QList<GitConfigSection>& config)
{
    QList<UpstreamTrackingReference> pairs;
    for (const GitConfigSection& section : config) {
        if (section.name != u"branch" || section.subSection.isEmpty())
            continue;
        const auto remote = section.lastValue(QStringLiteral("remote"));
        const auto merge = section.lastValue(QStringLiteral("merge"));
        // A branch needs both keys to have an upstream; one alone yields no pair.
        if (!remote || !merge)
            continue;
        const QString local = headsPrefix + section.subSection;
        if (!merge->startsWith(headsPrefix)) {
            logWarning(QStringLiteral("Invalid upstream binding: %1 -> %2:%3").arg(local, *remote, *merge));
            continue;
        }
        // Branch "dev" with remote "origin" and merge "refs/heads/main" pairs "refs/heads/dev"
        // with "refs/remotes/origin/main".
        pairs.append({local, remotesPrefix + *remote + u'/' + merge->mid(headsPrefix.size())});
    }
    // Must stay the same comparison that create uses to step through the pairs.
    std::stable_sort(pairs.begin(), pairs.end(),
                     [](const auto& a, const auto& b) { return QString::compare(a.local, b.local) < 0; });
    return pairs;
}

ReferenceStoragePtr ReferenceStorage::create(const Table& table, const QList<QDateTime>& committerDates,
                                             const QList<UpstreamTrackingReference>& upstreams,
                                             const std::optional<Head>& head)
{
    auto storage = std::make_shared<ReferenceStorage>();
    storage->refs_ = table.refs;
    storage->shas_ = table.shas;
    storage->tagObjectShas_ = table.tagObjectShas;
    storage->refsHash_ = table.hash;
    storage->committerDates_ = committerDates;
    storage->upstreams_.reserve(upstreams.size());

    // Null both without a HEAD and with a detached one; the two are told apart after the loop.
    const QString* headName = head ? head->referenceName() : nullptr;
    // Moves forward only, across all iterations, so the table and the pairs are each walked once.
    auto pair = upstreams.cbegin();
    qsizetype locals = 0, remotes = 0, tags = 0;
    for (qsizetype i = 0; i < table.refs.size(); ++i) {
        const QString& name = table.refs[i];
        if (name.startsWith(remotesPrefix)) {
            count(storage->remoteBranches_, remotes, i);
            continue;
        }
        if (name.startsWith(tagsPrefix)) {
            count(storage->tags_, tags, i);
            continue;
        }
        // Other references, such as "refs/stash", stay in the table but belong to no range.
        if (!name.startsWith(headsPrefix))
            continue;
        count(storage->localBranches_, locals, i);
        // Exact match: "Main" and "main" can both exist, and only one is checked out.
        if (headName && *headName == name)
            storage->activeBranchIndex_ = i;

        std::optional<QString> upstream;
        while (pair != upstreams.cend()) {
            // A pair sorting before the name has no local branch and is skipped; one sorting after
            // it waits for a later name. With pairs for "a" and "c" and branches "b" and "c", "a"
            // is dropped at "b", which gets no upstream, and "c" is matched next.
            const int order = QString::compare(pair->local, name);
            if (order == 0) {
                upstream = pair->targetRef;
                ++pair;
                break;
            }
            if (order > 0)
                break;
            ++pair;
        }
        // Appended for local branches only, with or without an upstream, so entry k belongs to the
        // reference at localBranches_.start + k.
        storage->upstreams_.append(upstream);
    }
    // A kind with no names keeps start and end at 0, an empty range.
    storage->localBranches_.end = storage->localBranches_.start + locals;
    storage->remoteBranches_.end = storage->remoteBranches_.start + remotes;
    storage->tags_.end = storage->tags_.start + tags;

    // A HEAD naming a branch takes its id from the table. If the name was not found, the id stays
    // empty and the name is kept as unborn; without any HEAD, all three fields stay empty.
    if (storage->activeBranchIndex_) {
        storage->headSha_ = table.shas[*storage->activeBranchIndex_];
    } else if (headName) {
        logWarning(QStringLiteral("Failed to find reference for active branch ") + *headName);
        storage->unbornBranch_ = *headName;
    } else if (head) {
        storage->headSha_ = *head->detachedSha();
    }
    // Hashes the inputs, not the merged result, so a refresh can compare them with hashOf on
    // freshly read values before building anything.
    storage->upstreamsHash_ = hashOf(upstreams);
    storage->headHash_ = hashOf(head);
    return storage;
}

ReferenceStoragePtr ReferenceStorage::replacingHead(const std::optional<Sha>& sha) const
{
    // Qt's containers share their data until written to, so this copy does not duplicate the
    // lists.
    auto storage = std::make_shared<ReferenceStorage>(*this);
    storage->headSha_ = sha;
    // The index and unborn name copied from the old HEAD must go, or the snapshot would still
    // claim a branch.
    storage->activeBranchIndex_.reset();
    storage->unbornBranch_.reset();
    // An absent id is hashed as a detached default id, not as a missing HEAD.
    storage->headHash_ = hashOf(Head::detached(sha.value_or(Sha{})));
    return storage;
}

ReferenceStoragePtr ReferenceStorage::withCommitterDates(QList<QDateTime> dates) const
{
    auto storage = std::make_shared<ReferenceStorage>(*this);
    // The reference and HEAD hashes stay as they were, so they do not reveal a change of dates.
    storage->committerDates_ = std::move(dates);
    return storage;
}

const ReferenceStoragePtr& ReferenceStorage::empty()
{
    // Created on first use and shared by all callers afterwards.
    static const ReferenceStoragePtr storage = std::make_shared<const ReferenceStorage>();
    return storage;
}

size_t ReferenceStorage::hashOf(const QList<UpstreamTrackingReference>& upstreams)
{
    size_t seed = ::qHash(upstreams.size());
    // Each step feeds the previous hash in as seed, so the order of the pairs matters;
    // readUpstreams sorts them, which keeps reordered branch sections from looking like a change.
    for (const auto& pair : upstreams)
        seed = qHashMulti(seed, pair.local, pair.targetRef);
    return seed;
}

size_t ReferenceStorage::hashOf(const std::optional<Head>& head)
{
    if (!head)
        return 0;
    // Every word of the id: a detached HEAD that moved must change the hash.
    if (const Sha* sha = head->detachedSha())
        return qHashMulti(1, sha->s0, sha->s1, sha->s2, sha->s3, sha->s4);
    // The seeds 1 and 2 separate detached ids from reference names.
    return qHashMulti(2, *head->referenceName());
}

} // namespace krel
