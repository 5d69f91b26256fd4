#pragma once

#include <vector>

namespace krel {

class CommitDiffTextView;

// What the commit view's text diffs add to a text diff: which side of the index they show, and
// which of them are new. The text views' stage and discard requests reach the owner through the
// TextDiffView that holds them.
class CommitTextDiffViewSubview {
public:
    virtual ~CommitTextDiffViewSubview() = default;

    bool isStaged() const;
    void setIsStaged(bool staged);
    bool isNewOrUntracked() const;
    void setIsNewOrUntracked(bool value);
    // The values a new child takes over when the layout changes.
    struct Settings {
        bool staged = false;
        bool newOrUntracked = false;
    };
    Settings settings() const;
    void setSettings(const Settings& settings);

    // Left to right.
    virtual std::vector<CommitDiffTextView*> commitTextViews() const = 0;
};

} // namespace krel
