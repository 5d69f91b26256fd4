#pragma once

#include <QString>

namespace krel {

class RepositoryState;
class StageFileViewController;
struct RepositoryStatus;

// What the commit button and the message fields may do in the repository's state: a commit, or
// a continue of the operation git waits on. Reads the lists and the status only as far as a
// question needs, since the button asks on every key typed.
class CommitReadiness {
public:
    // `status` may be null (nothing read yet); `busy` while a stage job or a commit runs.
    CommitReadiness(const RepositoryStatus* status, const StageFileViewController& lists, bool amend, bool busy);

    bool canEditMessage() const;
    bool canCommit(bool hasSubject) const;
    bool continuesOperation() const;
    // A stopped cherry-pick that the button goes on with: one whose resolution left nothing to
    // commit (going on steps over it), or one of a sequence (going on commits it and picks the rest).
    bool continuesPick() const;
    bool noUnmergedFiles() const;
    bool hasTrackedChanges() const;
    int maximumDescriptionLines() const;
    // The button's title; `push` when a commit would be pushed.
    QString buttonTitle(bool push) const;

private:
    template <class Case>
    bool stateIs() const;
    bool hasStagedFiles() const;
    // Between the picks of a sequence with nothing staged to commit first, the button goes on
    // with the next pick: changes left unstaged elsewhere do not stop git from going on.
    bool continuesPickSequence() const;

    const RepositoryStatus* status_;
    const RepositoryState* state_;
    const StageFileViewController& lists_;
    bool amend_;
    bool busy_;
};

} // namespace krel
