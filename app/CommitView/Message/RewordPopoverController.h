#pragma once

#include "Git/History/TodoListItem.h"

#include <QWidget>

#include <optional>

class QLabel;
class QPushButton;

namespace krel {

class CommitDescriptionTextView;
class CommitHeaderTextView;

// A small window that edits the message of one commit of an interactive rebase. The owner sets the
// message, reads message() on submitted and closes the popover; it deletes itself when closed.
// Closing its window counts as cancel.
class RewordPopoverController : public QWidget {
    Q_OBJECT
public:
    explicit RewordPopoverController(QWidget* parent = nullptr);
    ~RewordPopoverController() override;

    // The entry being reworded, kept for the owner.
    std::optional<krel::TodoListItem> todoListItem;
    // git drops the message lines that start with the rebase's comment character.
    std::optional<QChar> commentCharacter;

    // Split into subject and description at the first line feed.
    void setMessage(const QString& message);
    // The subject, and after a blank line the description when there is one.
    QString message() const;
    // A message git keeps whole: more than blanks, no line that git would drop. Reword waits for one.
    bool acceptsMessage() const;
    // Below the anchor's bounds.
    void popUp(QWidget* anchor);

    void cancelReword();
    void submitReword();

    CommitHeaderTextView* subjectTextView() const { return messageTextView_; }
    CommitDescriptionTextView* descriptionTextView() const { return messageDescriptionTextView_; }
    QPushButton* cancelButton() const { return cancelButton_; }
    QPushButton* submitButton() const { return submitButton_; }
    // Why Reword waits, below the fields; hidden while it does not.
    QLabel* problemLabel() const { return problemLabel_; }

signals:
    void canceled();
    void submitted();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    // A whole message pasted into the empty subject fills both fields.
    void pasteIntoSubject(const QString& text, bool* taken);
    bool startsLineWithCommentCharacter() const;
    void updateSubmitButton();
    void removeKeyDownMonitor();
    void applyUserDefaults();

    CommitHeaderTextView* messageTextView_;
    CommitDescriptionTextView* messageDescriptionTextView_;
    QPushButton* cancelButton_;
    QPushButton* submitButton_;
    QLabel* problemLabel_;
    bool keyDownMonitor_ = false;
    bool finished_ = false;
};

} // namespace krel
