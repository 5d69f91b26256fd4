#pragma once

#include <functional>
#include <vector>

class CommitDiffTextView;

// What the commit view's text diffs add to a text diff: which side of the index they show, and
// where the stage bar's buttons and the shortcuts go. Every request reaches the owner's
// callbacks with the text view it was made on; the owner decides to stage or to unstage.
class CommitTextDiffViewSubview {
public:
    virtual ~CommitTextDiffViewSubview() = default;
    using LineAction = std::function<void(CommitDiffTextView* textView)>;

    bool isStaged() const;
    void setIsStaged(bool staged);
    bool isNewOrUntracked() const;
    void setIsNewOrUntracked(bool value);
    const LineAction& toggleStage() const { return toggleStage_; }
    void setToggleStage(LineAction action) { toggleStage_ = std::move(action); }
    const LineAction& discard() const { return discard_; }
    void setDiscard(LineAction action) { discard_ = std::move(action); }
    // The four values, which a new child takes over when the layout changes.
    struct Settings {
        bool staged = false;
        bool newOrUntracked = false;
        LineAction toggleStage;
        LineAction discard;
    };
    Settings settings() const;
    void setSettings(const Settings& settings);

    // Left to right.
    virtual std::vector<CommitDiffTextView*> commitTextViews() const = 0;

protected:
    // Hands every text view's requests to the callbacks.
    void connectLineActions();

private:
    LineAction toggleStage_;
    LineAction discard_;
};
