/*
 * Saves and restores the scroll place of diff views as source lines plus the offset within the top
 * row. Saving reads the view's current patch, so it has to happen before another patch is set, and
 * restoring after it. Restoring looks up the row in the patch now shown and adds the offset to
 * that row's top. A side-by-side pair shares one entry, under the key of its left side.
 */
#include "Diff/Text/DiffTextViewScrollPositionCache.h"

#include "Diff/Text/DiffTextView.h"

namespace krel {

DiffTextViewScrollPositionCache::DiffTextViewScrollPositionCache(int capacity)
    : cache_(capacity)
{
}

std::optional<DiffScrollPosition> DiffTextViewScrollPositionCache::position(const VisualDiff& visualDiff)
{
    const auto key = DiffScrollPosition::cacheKey(visualDiff);
    return key ? cache_.value(*key) : std::nullopt;
}

void DiffTextViewScrollPositionCache::savePosition(const DiffTextView& view)
{
    const auto top = view.topVisiblePosition();
    const auto& patch = view.visualPatch();
    if (!top || !patch)
        return;
    const auto position = DiffScrollPosition::at(patch->visualDiff, top->character, top->offsetY);
    const auto key = DiffScrollPosition::cacheKey(patch->visualDiff);
    // A top row without a source line saves nothing, and an earlier entry for the diff stays.
    if (position && key)
        cache_.setValue(*position, *key);
}

void DiffTextViewScrollPositionCache::restorePosition(DiffTextView& view)
{
    const auto& patch = view.visualPatch();
    if (!patch)
        return;
    std::optional<qsizetype> character;
    double offsetY = 0;
    if (const auto cached = position(patch->visualDiff)) {
        character = DiffScrollPosition::characterIndex(patch->visualDiff, *cached);
        offsetY = cached->offsetY;
    }
    // A remembered line past the last hunk is treated like nothing remembered. Its offset is
    // dropped, since it belonged to another row.
    if (!character) {
        character = DiffScrollPosition::initialScrollCharacter(patch->visualDiff).value_or(0);
        offsetY = 0;
    }
    if (const auto top = view.lineTop(*character))
        view.scrollToVerticalOffset(offsetY + *top);
}

void DiffTextViewScrollPositionCache::savePosition(const DiffTextView& left, const DiffTextView& right)
{
    const auto leftTop = left.topVisiblePosition();
    if (!leftTop || !left.visualPatch())
        return;
    const auto rightTop = right.topVisiblePosition();
    if (!rightTop || !right.visualPatch())
        return;
    const VisualDiff& oldSide = left.visualPatch()->visualDiff;
    const auto key = DiffScrollPosition::cacheKey(oldSide);
    if (!key)
        return;
    const auto oldLine = DiffScrollPosition::at(oldSide, leftTop->character, leftTop->offsetY);
    const auto newLine = DiffScrollPosition::at(right.visualPatch()->visualDiff, rightTop->character, rightTop->offsetY);
    // Each side gives only its own number, and the left offset serves for both.
    cache_.setValue(DiffScrollPosition{oldLine ? oldLine->src : std::nullopt, newLine ? newLine->dst : std::nullopt,
                                       leftTop->offsetY},
                    *key);
}

void DiffTextViewScrollPositionCache::restorePosition(DiffTextView& left, DiffTextView& right)
{
    if (!left.visualPatch() || !right.visualPatch())
        return;
    const DiffScrollPosition position = this->position(left.visualPatch()->visualDiff).value_or(DiffScrollPosition{0, 0, 0});
    // A pair saved while both top rows had no line leaves the views where they are.
    if (!position.src && !position.dst)
        return;
    // Without an old line (the left top was an alignment row) the new side decides.
    DiffTextView* measuring = position.src ? &left : &right;
    const auto character = DiffScrollPosition::characterIndex(measuring->visualPatch()->visualDiff, position);
    const double offsetY = character ? position.offsetY : 0;
    // One height, measured in one view, is used for both so that they stay level. A row top of 480
    // with an offset of 6 scrolls both to 486.
    if (const auto top = measuring->lineTop(character.value_or(0))) {
        left.scrollToVerticalOffset(offsetY + *top);
        right.scrollToVerticalOffset(offsetY + *top);
    }
}

} // namespace krel
