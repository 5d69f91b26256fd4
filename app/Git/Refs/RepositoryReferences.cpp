/*
 * Turns the stored reference arrays and the settings lists into the objects and lookups the
 * interface reads. The constructor runs buildItems, which creates and sorts the references, then
 * buildDerived, which sorts them by kind and fills the pin, filter and commit lookups from them.
 * The later queries only read these results.
 */
#include "Git/Refs/RepositoryReferences.h"

#include "Git/Repository/RepositoryData.h"
#include "platform/Log.h"

#include <algorithm>

namespace krel {

namespace {

// Splits settings entries into folder entries (ending in "/", in order) and plain names.
void splitEntries(const QStringList& entries, QStringList& folders, QSet<QString>& names)
{
    for (const QString& entry : entries) {
        if (entry.endsWith(u'/'))
            folders.append(entry);
        else
            names.insert(entry);
    }
}

} // namespace

RepositoryReferences::RepositoryReferences(ReferenceStoragePtr referenceStorage, QStringList pinnedReferences,
                                           QStringList hiddenReferences, QStringList filterReferences, bool hideTags)
    : referenceStorage_(std::move(referenceStorage)), pinnedReferences_(std::move(pinnedReferences)),
      filterReferences_(std::move(filterReferences)), hiddenReferences_(std::move(hiddenReferences)),
      hideTags_(hideTags)
{
    // The order matters: buildDerived reads items_ and stores positions in it, so items_ must be
    // complete and sorted by then.
    buildItems();
    buildDerived();
}

std::optional<Sha> RepositoryReferences::headSha(const RepositoryData* data)
{
    return data && data->references ? data->references->headSha() : std::nullopt;
}

const RepositoryReferences& RepositoryReferences::empty()
{
    // Built on the first call and shared by later callers, so the returned reference stays valid
    // for the rest of the run.
    static const RepositoryReferences references(ReferenceStorage::empty(), {}, {}, {}, false);
    return references;
}

void RepositoryReferences::buildItems()
{
    const ReferenceStorage& storage = *referenceStorage_;
    const auto& refs = storage.refs();
    const auto& shas = storage.shas();
    const auto& tagShas = storage.tagObjectShas();
    const auto& dates = storage.committerDates();
    const auto& locals = storage.localBranches();
    items_.reserve(refs.size());
    const QDateTime undated = Reference::epoch();
    for (qsizetype i = 0; i < refs.size(); ++i) {
        std::optional<QString> upstream;
        bool isActive = false;
        // Upstreams are indexed from the start of the local branch range: with a start of 2,
        // reference 5 reads upstream 3. References outside the range get no upstream and are never
        // active.
        if (locals.contains(i)) {
            upstream = storage.upstreams().value(i - locals.start);
            isActive = storage.activeBranchIndex() == i;
        }
        // Without any dates each reference gets the epoch; otherwise the dates run parallel to the
        // references.
        const QDateTime& date = dates.isEmpty() ? undated : dates[i];
        // An annotated tag is built from its tag object's id with the commit as dereferenced id.
        Sha sha = shas[i];
        QString dereferenced;
        // The tag id list may be shorter than the reference list, and a zero id marks a reference
        // without a tag object.
        if (i < tagShas.size() && !tagShas[i].isZero()) {
            dereferenced = sha.hexString();
            sha = tagShas[i];
        }
        ReferencePtr reference = Reference::create(sha, isActive, refs[i], upstream, dereferenced, date);
        if (!reference) {
            // The stash is expected to yield no reference here, so it is skipped without a
            // warning.
            if (refs[i] != u"refs/stash")
                logWarning(QStringLiteral("Cannot parse reference ") + refs[i]);
            continue;
        }
        // A remote's HEAD entry, such as "refs/remotes/origin/HEAD", is left out of the items.
        if (const auto* remote = dynamic_cast<const RemoteBranch*>(reference.get());
            remote && remote->shortName() == u"HEAD")
            continue;
        // isActive is set only within the local branch range; the unchecked cast relies on create
        // making a LocalBranch for such a reference.
        if (isActive)
            activeBranch_ = std::static_pointer_cast<const LocalBranch>(reference);
        items_.append(std::move(reference));
    }
    // Nothing may reorder items_ after this, because referencesBySha_ holds positions in it.
    Reference::sort(items_);
}

void RepositoryReferences::buildDerived()
{
    QStringList filterFolders, hideFolders;
    QSet<QString> filterNames, hiddenNames;
    // Plain names go into sets for exact lookup, while folders stay in lists because each has to
    // be tried as a prefix.
    splitEntries(filterReferences_, filterFolders, filterNames);
    splitEntries(hiddenReferences_, hideFolders, hiddenNames);
    const QSet<QString> pinnedEntries(pinnedReferences_.cbegin(), pinnedReferences_.cend());

    // The lists by kind are filled in one pass, so each keeps the sorted order of items_.
    for (const ReferencePtr& reference : std::as_const(items_)) {
        if (auto local = std::dynamic_pointer_cast<const LocalBranch>(reference))
            localBranches_.append(std::move(local));
        else if (auto remote = std::dynamic_pointer_cast<const RemoteBranch>(reference))
            remoteBranches_.append(std::move(remote));
        else if (auto tag = std::dynamic_pointer_cast<const Tag>(reference))
            tags_.append(std::move(tag));

        const QString& name = reference->fullReference();
        // Pins match by full name only, and a pinned name without a reference in items_ does not
        // reach pinned_.
        if (pinnedEntries.contains(name))
            pinned_.insert(name);
        // Later steps win: hide over inherited hide over filter over inherited filter.
        if (std::any_of(filterFolders.cbegin(), filterFolders.cend(), [&](const QString& f) { return name.startsWith(f); }))
            filter_.insert(name, ReferenceFilterState::InheritedFilter);
        // Each insert replaces the state before it. With "refs/heads/" filtered and
        // "refs/heads/old" hidden, that branch first gets InheritedFilter and ends as Hide.
        if (filterNames.contains(name))
            filter_.insert(name, ReferenceFilterState::Filter);
        if (std::any_of(hideFolders.cbegin(), hideFolders.cend(), [&](const QString& f) { return name.startsWith(f); }))
            filter_.insert(name, ReferenceFilterState::InheritedHide);
        if (hiddenNames.contains(name))
            filter_.insert(name, ReferenceFilterState::Hide);
    }
    // Folders are entered under their own names, final slash included, so filterState answers for
    // them too. A folder in both lists ends as Hide because the hide loop runs last.
    for (const QString& folder : std::as_const(filterFolders))
        filter_.insert(folder, ReferenceFilterState::Filter);
    for (const QString& folder : std::as_const(hideFolders))
        filter_.insert(folder, ReferenceFilterState::Hide);

    referencesBySha_.reserve(items_.size());
    // Counting upwards keeps each list ascending; an id shared by the items at 0 and 3 gets the
    // list 0, 3.
    for (quint32 position = 0; position < quint32(items_.size()); ++position)
        referencesBySha_[items_[position]->sha()].append(position);
}

ReferenceFilterState RepositoryReferences::filterState(const QString& fullReference) const
{
    return filter_.value(fullReference, ReferenceFilterState::None);
}

bool RepositoryReferences::isHidden(const Reference& reference) const
{
    const auto state = filterState(reference.fullReference());
    return state == ReferenceFilterState::Hide || state == ReferenceFilterState::InheritedHide;
}

bool RepositoryReferences::isFiltered(const Reference& reference) const
{
    const auto state = filterState(reference.fullReference());
    return state == ReferenceFilterState::Filter || state == ReferenceFilterState::InheritedFilter;
}

bool operator==(const RepositoryReferences& a, const RepositoryReferences& b)
{
    // Compares the references themselves rather than their pointers, and takes two null pointers
    // as equal, as when neither side has an active branch.
    const auto sameReference = [](const ReferencePtr& x, const ReferencePtr& y) {
        return (!x && !y) || (x && y && *x == *y);
    };
    // The lookups made by buildDerived are not compared, since they are computed from items_ and
    // the settings lists, which are.
    return a.headSha() == b.headSha() && sameReference(a.activeBranch_, b.activeBranch_) &&
           std::equal(a.items_.cbegin(), a.items_.cend(), b.items_.cbegin(), b.items_.cend(), sameReference) &&
           a.pinnedReferences_ == b.pinnedReferences_ && a.filterReferences_ == b.filterReferences_ &&
           a.hiddenReferences_ == b.hiddenReferences_ && a.hideTags_ == b.hideTags_;
}

} // namespace krel
