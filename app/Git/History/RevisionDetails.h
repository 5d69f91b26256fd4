#pragma once

#include "GitValues/Revision.h"

#include <QDateTime>

#include <vector>

namespace krel {

// One commit as the details pane shows it: the header with the whole message, the committer
// and the parents in git's order (none for a root commit).
class RevisionDetails : public Revision {
public:
    RevisionDetails(
        Sha sha, RevisionHeader header, UserIdentity committer, QDateTime committerDate, std::vector<Sha> parents)
        : Revision(sha, std::move(header))
        , committer_(std::move(committer))
        , committerDate_(std::move(committerDate))
        , parents_(std::move(parents))
    {
    }

    const UserIdentity& committer() const { return committer_; }
    const QDateTime& committerDate() const { return committerDate_; }
    const std::vector<Sha>& parents() const { return parents_; }

private:
    UserIdentity committer_;
    QDateTime committerDate_;
    std::vector<Sha> parents_;
};

using RevisionDetailsPtr = std::shared_ptr<const RevisionDetails>;

} // namespace krel
