/*
 * Remembers peeled ids per repository directory behind one reader-writer lock: lookups share it
 * and run side by side, while an insertion holds it alone.
 */
#include "object_db/peel_memo.h"

#include <mutex>

namespace bt {

PeelMemo& PeelMemo::shared()
{
    static PeelMemo memo;
    return memo;
}

std::vector<std::optional<Oid>> PeelMemo::find(const std::string& gitDir, const std::vector<Oid>& ids) const
{
    std::vector<std::optional<Oid>> out(ids.size());
    std::shared_lock lock(mutex_);
    const auto repository = byRepository_.find(gitDir);
    if (repository == byRepository_.end())
        return out;
    for (size_t i = 0; i < ids.size(); ++i)
        if (const auto hit = repository->second.find(ids[i]); hit != repository->second.end())
            out[i] = hit->second;
    return out;
}

void PeelMemo::insert(const std::string& gitDir, const std::vector<std::pair<Oid, Oid>>& peeled)
{
    if (peeled.empty())
        return;
    std::unique_lock lock(mutex_);
    // Every pair counts as new here, even one already known. Past the bound the answers of all
    // repositories go at once, since the count spans them all.
    if (entries_ + peeled.size() > MaxEntries) {
        byRepository_.clear();
        entries_ = 0;
    }
    auto& known = byRepository_[gitDir];
    for (const auto& [id, target] : peeled) {
        // Reached only when one batch alone exceeds MaxEntries; its remaining pairs are not kept.
        if (entries_ == MaxEntries)
            break;
        if (known.insert_or_assign(id, target).second)
            ++entries_;
    }
}

} // namespace bt
