#include "object_db/peel_memo.h"

#include <mutex>

namespace bt {

PeelMemo& PeelMemo::shared()
{
    static PeelMemo memo;
    return memo;
}

std::optional<Oid> PeelMemo::find(const std::string& gitDir, const Oid& id) const
{
    std::shared_lock lock(mutex_);
    const auto repository = byRepository_.find(gitDir);
    if (repository == byRepository_.end())
        return std::nullopt;
    const auto hit = repository->second.find(id);
    if (hit == repository->second.end())
        return std::nullopt;
    return hit->second;
}

void PeelMemo::insert(const std::string& gitDir, const Oid& id, const Oid& peeled)
{
    std::unique_lock lock(mutex_);
    if (entries_ >= MaxEntries) {
        byRepository_.clear();
        entries_ = 0;
    }
    if (byRepository_[gitDir].insert_or_assign(id, peeled).second)
        ++entries_;
}

} // namespace bt
