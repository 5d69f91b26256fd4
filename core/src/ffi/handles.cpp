/*
 * Creates, reads and releases the opaque handles that C callers hold for a commit-info cache and
 * for cancellation. Each handle carries an untyped `inner` pointer that is cast back to the type
 * allocated by the matching constructor here, so the two sides have to change together. Freeing
 * sets `inner` to null, which the readers accept.
 */
#include "ffi/handles.h"

#include "utils/text.h"

#include <atomic>
#include <string_view>

namespace {

struct CacheHolder {
    std::shared_ptr<bt::CommitInfoCache> record;
};

} // namespace

namespace bt::ffi {

std::weak_ptr<CommitInfoCache> commit_info_cache(const BtCommitGraphCache* handle)
{
    // The empty weak pointer returned here yields null when locked, just like one whose cache is
    // gone.
    if (!handle || !handle->inner)
        return {};
    return static_cast<const CacheHolder*>(handle->inner)->record;
}

bool is_canceled(const BtCancellationToken* token)
{
    // The acquire load pairs with the release store in bt_cancellation_token_cancel, so a thread
    // that sees the flag also sees what was written before it was set.
    return token && token->inner && static_cast<const std::atomic<uint8_t>*>(token->inner)->load(std::memory_order_acquire) != 0;
}

} // namespace bt::ffi

extern "C" BtCommitGraphCache bt_commit_graph_cache_new(const char* git_dir_path)
{
    // The path only labels the cache; a path that is not UTF-8 still gets one.
    const std::string_view path = git_dir_path ? std::string_view(git_dir_path) : std::string_view();
    auto record = std::make_shared<bt::CommitInfoCache>(bt::decode_text(path));
    return BtCommitGraphCache{new CacheHolder{std::move(record)}};
}

extern "C" void bt_commit_graph_cache_free(BtCommitGraphCache* cache)
{
    if (!cache)
        return;
    // Drops the holder's strong reference; a call that has the weak pointer locked at this moment
    // keeps the cache until it lets go.
    delete static_cast<CacheHolder*>(cache->inner);
    cache->inner = nullptr;
}

extern "C" BtCancellationToken bt_cancellation_token_new(void)
{
    return BtCancellationToken{new std::atomic<uint8_t>(0)};
}

extern "C" void bt_cancellation_token_cancel(BtCancellationToken* token)
{
    if (token && token->inner)
        static_cast<std::atomic<uint8_t>*>(token->inner)->store(1, std::memory_order_release);
}

extern "C" void bt_cancellation_token_free(BtCancellationToken* token)
{
    if (!token)
        return;
    delete static_cast<std::atomic<uint8_t>*>(token->inner);
    token->inner = nullptr;
}
