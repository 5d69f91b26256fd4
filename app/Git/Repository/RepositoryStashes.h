#pragma once

#include "GitValues/Sha.h"
#include "GitValues/StashRevision.h"

#include <QHash>

#include <memory>
#include <vector>

namespace krel {

// The stash list of one repository, newest first; built once per refresh.
class RepositoryStashes {
public:
    explicit RepositoryStashes(std::vector<std::shared_ptr<const StashRevision>> items);

    const std::vector<std::shared_ptr<const StashRevision>>& items() const { return items_; }
    // For each commit with stashes on it, the indices of those stashes in ascending order.
    const QHash<Sha, std::vector<uint32_t>>& stashIndexesByParent() const { return stashIndexesByParent_; }
    const std::vector<Sha>& parents() const { return parents_; }
    uint8_t gen() const { return gen_; }

    // Items only (id and header); the generation and derived tables take no part.
    friend bool operator==(const RepositoryStashes& a, const RepositoryStashes& b);

private:
    QHash<Sha, std::vector<uint32_t>> stashIndexesByParent_;
    std::vector<std::shared_ptr<const StashRevision>> items_;
    uint8_t gen_;
    std::vector<Sha> parents_;
};

using RepositoryStashesPtr = std::shared_ptr<const RepositoryStashes>;

} // namespace krel
