#include "object_db/tag_peeler.h"

#include "object_db/peel_memo.h"
#include "object_db/peel_tag.h"
#include "utils/work_pool.h"

namespace bt {

TagPeeler::TagPeeler(std::string gitDir, const ObjectDb& db)
    : gitDir_(std::move(gitDir)), db_(db), inflaters_(WorkPool::shared().thread_count())
{
    // Only a shortcut: a graph that cannot be read leaves the objects to answer.
    if (!db_.object_dirs().empty())
        if (auto graph = load_commit_graph(db_.object_dirs().front()); graph.ok())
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
    }
    memo.insert(gitDir_, id, peeled);
    return peeled;
}

} // namespace bt
