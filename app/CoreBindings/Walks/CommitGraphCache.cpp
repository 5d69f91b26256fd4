/*
 * Creates the core's commit-graph cache for a repository path and frees it with the object, so a
 * pointer from `handle()` must not outlive it.
 */
#include "CoreBindings/Walks/CommitGraphCache.h"

namespace krel {

CommitGraphCache::CommitGraphCache(const QString& repositoryPath)
    : handle_(bt_commit_graph_cache_new(repositoryPath.toUtf8().constData()))
{
}

CommitGraphCache::~CommitGraphCache()
{
    bt_commit_graph_cache_free(&handle_);
}

} // namespace krel
