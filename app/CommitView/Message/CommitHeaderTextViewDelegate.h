#pragma once

class CommitHeaderTextView;
class QString;

// What the subject field leaves to its owner.
class CommitHeaderTextViewDelegate {
public:
    // Return or Enter: the subject never takes a line break.
    virtual void commitHeaderDidInsertNewline(CommitHeaderTextView* view) = 0;
    // True when the owner has taken the pasted text; false pastes it into the subject.
    virtual bool commitHeaderShouldPaste(CommitHeaderTextView* view, const QString& text) = 0;
    // Up or Down; true when the owner used the key.
    virtual bool commitHeaderDidMoveVertically(CommitHeaderTextView*, bool /*up*/) { return false; }

protected:
    ~CommitHeaderTextViewDelegate() = default;
};
