#pragma once

#include "object_db/inflater.h"
#include "object_db/object_db.h"
#include "object_db/packed_commits.h"
#include "walk/commit_source.h"

#include <memory>
#include <utility>

namespace bt {

// Commits of an opened object database, looked up through a commit-info cache.
class DbCommitSource final : public CommitSource {
public:
    DbCommitSource(const ObjectDb& db, std::weak_ptr<CommitInfoCache> cache, PackPassSettings packPass = {})
        : db_(db), cache_(std::move(cache)), packPass_(packPass)
    {
    }

    Status lookup(const Oid& id, CommitFacts& out) override;
    Result<int64_t> committer_time(const Oid& id) override;
    // Without a commit graph each time costs a read: many are read on the work pool.
    Result<std::vector<int64_t>> committer_times(const std::vector<Oid>& ids) override;
    bool is_shallow(const Oid& id) const override { return has_shallow_commits() && db_.shallow().count(id); }
    bool has_shallow_commits() const override { return !db_.shallow().empty(); }
    const CommitGraph* graph() const override { return db_.commit_graph() ? &*db_.commit_graph() : nullptr; }
    bool released() const override { return cache_.expired(); }
    // Without a commit graph every walk needs each reachable commit's parents before its first
    // commit comes out, so they are read on the work pool first.
    Status read_ahead(const std::vector<Oid>& starts, bool allDates, const std::function<bool()>& canceled) override;
    std::optional<ReadAhead> take_read_ahead() override { return std::exchange(readAhead_, std::nullopt); }
    uint32_t held_place(const Oid& id) const override;
    std::vector<uint32_t> held_places(const std::vector<Oid>& ids) const override;

private:
    Status read_rest_of_packed(const std::vector<Oid>& starts, const std::function<bool()>& canceled);
    Status read_times_not_held(const std::function<bool()>& canceled);

    const ObjectDb& db_;
    std::weak_ptr<CommitInfoCache> cache_;
    PackPassSettings packPass_;
    Inflater inflater_;
    std::optional<ReadAhead> readAhead_;
};

} // namespace bt
