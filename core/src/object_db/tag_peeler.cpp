#include "object_db/tag_peeler.h"

#include "object_db/peel_memo.h"
#include "object_db/peel_tag.h"
#include "utils/work_pool.h"

namespace bt {

namespace {

// Tags read between two releases of the packs' pages: peeling reads objects all over a large
// pack, which would otherwise stay resident to the end of one reading of the references.
constexpr size_t kTagsPerPageRelease = 2048;

} // namespace

TagPeeler::TagPeeler(std::string gitDir, const ObjectDb& db)
    : gitDir_(std::move(gitDir)), db_(db), inflaters_(WorkPool::shared().thread_count())
{
    // Only a shortcut: a graph that cannot be read leaves the objects to answer.
    if (auto graph = load_commit_graph(db_.object_dirs()); graph.ok())
        graph_ = std::move(*graph);
}

Result<Oid> TagPeeler::peel(size_t worker, const Oid& id)
{
    PeelMemo& memo = PeelMemo::shared();
    if (auto known = memo.find(gitDir_, id))
        return *known;
    Oid peeled = id;
    if (!graph_ || !graph_->position_of(id)) {
        BT_TRY_ASSIGN(peeled, peel_tag(db_, inflaters_[worker], id));
        if ((read_.fetch_add(1, std::memory_order_relaxed) + 1) % kTagsPerPageRelease == 0)
            for (const PackFile& pack : db_.packs())
                pack.release_object_pages();
    }
    memo.insert(gitDir_, id, peeled);
    return peeled;
}

} // namespace bt
