#pragma once

class CommitDescriptionTextView;

// What the description field leaves to its owner.
class CommitDescriptionTextViewDelegate {
public:
    // Before Backspace is handled, so that an empty description can hand the focus back.
    virtual void commitDescriptionWillDeleteBackward(CommitDescriptionTextView* view) = 0;

protected:
    ~CommitDescriptionTextViewDelegate() = default;
};
