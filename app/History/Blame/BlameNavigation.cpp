/*
 * Keeps visited revisions in a list with a cursor, -1 while empty; going back or forward moves
 * only the cursor.
 */
#include "History/Blame/BlameNavigation.h"

namespace krel {

void BlameNavigation::push(const BlameArgs& args)
{
    if (currentIndex_ >= 0 && items_[size_t(currentIndex_)].sha == args.sha)
        return;
    // With three entries and the cursor on 0, entries 1 and 2 go and the new one becomes entry 1.
    items_.erase(items_.begin() + (currentIndex_ + 1), items_.end());
    items_.push_back(args);
    ++currentIndex_;
}

const BlameArgs* BlameNavigation::goBack()
{
    if (!canGoBack())
        return nullptr;
    return &items_[size_t(--currentIndex_)];
}

const BlameArgs* BlameNavigation::goForward()
{
    if (!canGoForward())
        return nullptr;
    return &items_[size_t(++currentIndex_)];
}

} // namespace krel
