#pragma once

#include "Git/Revision.h"

#include <QString>

// One entry of the stash list.
class StashRevision : public Revision {
public:
    StashRevision(Sha sha, RevisionHeader header, Sha firstParent, QString reflogName)
        : Revision(sha, std::move(header)), firstParent_(firstParent), reflogName_(std::move(reflogName))
    {
    }

    // The commit that was checked out when the stash was made.
    const Sha& firstParent() const { return firstParent_; }
    // "stash@{N}", 0 the newest.
    const QString& reflogName() const { return reflogName_; }

private:
    Sha firstParent_;
    QString reflogName_;
};
