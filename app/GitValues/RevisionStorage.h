#pragma once

#include "GitValues/RevisionIterator.h"
#include "GitValues/RevisionStorageHandle.h"
#include "GitValues/ShaBufferIterator.h"
#include "GitValues/Sha.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace krel {

// The loaded commit list of one repository: ids with their parents in flat arrays, so tens of
// thousands of rows cost no object each. Built once, never changed; a refresh builds a new one.
class RevisionStorage {
public:
    using Handle = RevisionStorageHandle;

    // `parentsIndexes[i]` is where commit i's parents begin in `parents`. Throws
    // std::length_error beyond Handle::maxCount commits, which handles cannot address.
    RevisionStorage(std::vector<Sha> shas, std::vector<Sha> parents, std::vector<int64_t> parentsIndexes,
                    bool topoOrder, bool reflog);

    static const std::shared_ptr<const RevisionStorage>& empty();

    const std::vector<Sha>& shas() const { return shas_; }
    const std::vector<Sha>& parents() const { return parents_; }
    const std::vector<int64_t>& parentsIndexes() const { return parentsIndexes_; }
    uint8_t gen() const { return gen_; }
    bool topoOrder() const { return topoOrder_; }
    bool reflog() const { return reflog_; }
    size_t count() const { return shas_.size(); }

    int64_t parentCount(size_t index) const;
    ShaBufferIterator parentsOf(size_t index) const;

    // Whether `sought` is met walking down from `from` in list order before the walk reaches
    // `stop` (true when the two are the same commit).
    bool isReachable(const Sha& sought, const Sha& from, const Sha& stop) const;

    Handle handle(size_t index) const { return Handle::make(gen_, uint32_t(index)); }
    RevisionIterator iterator() const { return {handle(0), handle(shas_.size())}; }
    const Sha& sha(Handle handle) const { return shas_[handle.index()]; }

private:
    int64_t parentsEnd(size_t index) const;

    std::vector<Sha> shas_;
    std::vector<Sha> parents_;
    std::vector<int64_t> parentsIndexes_;
    uint8_t gen_;
    bool topoOrder_;
    bool reflog_;
};

using RevisionStoragePtr = std::shared_ptr<const RevisionStorage>;

} // namespace krel
