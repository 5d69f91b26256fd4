#pragma once

#include "Diff/Text/DiffScrollPosition.h"
#include "platform/LRUCache.h"

#include <QString>

namespace krel {

class DiffTextView;

// The scroll positions of the diffs one file diff pane showed, by place and path, so that a diff
// comes back where the user left it after switching files, layouts or display settings. Shared by
// the pane and the text views it hosts; main thread only.
class DiffTextViewScrollPositionCache {
public:
    static constexpr int defaultCapacity = 40;

    explicit DiffTextViewScrollPositionCache(int capacity = defaultCapacity);

    std::optional<DiffScrollPosition> position(const krel::VisualDiff& visualDiff);
    void savePosition(const DiffTextView& view);
    void restorePosition(DiffTextView& view);
    // The side-by-side pair: the old side's line on the left, the new side's on the right.
    void savePosition(const DiffTextView& left, const DiffTextView& right);
    void restorePosition(DiffTextView& left, DiffTextView& right);

private:
    krel::LRUCache<QString, DiffScrollPosition> cache_;
};

} // namespace krel
