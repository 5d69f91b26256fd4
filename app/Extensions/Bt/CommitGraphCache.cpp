/*
 * Binds a core cache handle to this object's lifetime: made from the repository's path, freed in
 * the destructor.
 */
#include "Extensions/Bt/CommitGraphCache.h"

#include "Git/GitModule.h"

// handle_ is declared before gitModule_, so the path is read before the pointer is moved from;
// swapping the two members would break this. The module must not be null.
CommitGraphCache::CommitGraphCache(std::shared_ptr<GitModule> gitModule)
    : handle_(bt_commit_graph_cache_new(gitModule->path().toUtf8().constData())), gitModule_(std::move(gitModule))
{
}

CommitGraphCache::~CommitGraphCache()
{
    bt_commit_graph_cache_free(&handle_);
}
