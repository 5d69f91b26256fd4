#pragma once

#include "Git/Repository/GitModule.h"
#include "GitValues/Sha.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

class QCheckBox;
class QVariantAnimation;

namespace krel {

class CommitDescriptionTextView;
class CommitHeaderTextView;
class GitModule;
class RepositoryDocument;

// The message half of the commit view: the subject and description fields, the amend box, the
// draft and amend messages kept in the repository's settings, git's prepared message and the
// commit template.
class CommitMessageEditor : public QObject {
    Q_OBJECT
public:
    explicit CommitMessageEditor(RepositoryDocument* document, QObject* parent = nullptr);
    ~CommitMessageEditor() override;

    CommitHeaderTextView* subjectField() const { return subjectField_; }
    CommitDescriptionTextView* descriptionField() const { return descriptionField_; }
    QCheckBox* amendCheckBox() const { return amendCheckBox_; }
    bool amending() const;
    // Ticks or clears the box as the program does, without the swap of messages a user's tick makes.
    void setAmend(bool on);

    // The subject, and after a blank line the description when there is one.
    QString commitMessage() const;
    void setCommitMessage(const QString& message);
    // The same as an edit of the user's: Undo in either field brings back what it held.
    void replaceCommitMessage(const QString& message);
    // The message git prepared for the operation in progress, else the draft; read off the GUI thread.
    void showPreparedMessage();
    // The box was ticked or cleared: the message typed for the amend, or the draft, comes back.
    void amendStateChanged();
    // The message shown is a new commit's: the box follows it.
    void stopAmending();
    // An operation started or ended: its message replaces the one being written.
    void operationChanged();
    // A commit failed: what was typed stays, for the amend or as the draft.
    void keepTypedMessage(const GitModulePtr& module, bool amend);

    // Whether the repository's state lets the user write a message; the view says so on every change.
    void setEditable(bool editable);
    // The description grows with its text up to this many lines.
    void setMaximumDescriptionLines(int lines);
    int descriptionHeight() const { return descriptionHeight_; }

signals:
    // A message read off the GUI thread arrived, or an untouched template went: the buttons follow.
    void messageShown();

private:
    GitModulePtr gitModule() const;
    void updateDescriptionHeight();
    void applyUserDefault(const QString& key);
    void fieldFocusChanged(bool focused);
    void loadCommitTemplate();
    bool messageIsEmptyOrTemplate() const;
    // The message typed earlier for amending HEAD, else HEAD's own; read off the GUI thread.
    void showAmendMessage();
    // Stores the message typed for amending, for the commit it was read for.
    void keepAmendMessage(const GitModulePtr& module);
    // Replaces the message with what `read` answers off the GUI thread, unless it changed before.
    void showMessageReadBy(std::function<QString(GitModule&)> read);
    // A message read off the GUI thread replaces the fields only when they still hold what they
    // held when it started; until then they are not the user's message, so nothing keeps or
    // clears them. Any other change of the message abandons the read.
    uint64_t startMessageRead();
    void abandonMessageRead();
    // Whether the read that arrived may replace the fields; the read is over either way.
    bool finishMessageRead();
    bool messageReadPending() const;

    QPointer<RepositoryDocument> document_;
    bool editable_ = false;
    int maximumDescriptionLines_ = 17;
    CommitHeaderTextView* subjectField_;
    CommitDescriptionTextView* descriptionField_;
    QCheckBox* amendCheckBox_;
    QVariantAnimation* descriptionAnimation_;
    int descriptionHeight_ = 0;
    // The text of git's "commit.template", read again each time a message field gains the focus.
    std::optional<QString> commitTemplate_;
    // The commit the fields hold the message of while amending, once it has been read.
    std::optional<Sha> amendedSha_;
    uint64_t readGeneration_ = 0;
    // What the fields held when the pending message read started; none when no read is pending.
    std::optional<QString> messageBeforeRead_;
};

} // namespace krel
