#pragma once

#include "Git/Diff/VisualDiff.h"
#include "Git/History/BlameChunk.h"

#include <vector>

namespace krel {

// One row of the blame table: a run of diff lines last changed by one commit. While git is still
// blaming, lines it has not reached form pending rows; a line git never names (its blame and the
// diff disagree) forms an unknown row.
struct BlameItem {
    enum class State { known, pending, unknown };
    int lineCount = 0;
    RevisionPtr revision; // none unless known
    State state = State::known;
};

// What git has said so far about the lines of the blamed (parent) version.
class BlameLines {
public:
    // Every line pending until chunks name it.
    void add(const std::vector<BlameChunk>& chunks);
    void finish() { complete_ = true; }
    bool isComplete() const { return complete_; }
    // `line` counts from 1.
    BlameItem::State stateOf(qint64 line, RevisionPtr& revision) const;

private:
    std::vector<RevisionPtr> byLine_;
    bool complete_ = false;
};

// The blame of every line of the rendered diff, in text order: context and deleted lines take
// the parent's blame, added lines the shown revision.
std::vector<BlameItem> blameLines(const BlameLines& parent, const VisualDiff& diff, const RevisionPtr& shown);
// The lines cut into runs of one commit (or one pending or unknown stretch). The last row is one
// line taller, two when the text ends with a no-newline mark, so the table reaches below the text.
std::vector<BlameItem> makeBlameItems(const BlameLines& parent, const VisualDiff& diff, const RevisionPtr& shown);

} // namespace krel
