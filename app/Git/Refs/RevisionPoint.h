#pragma once

#include "Git/Refs/GitPoint.h"
#include "GitValues/Revision.h"

namespace krel {

// A commit as a point that sheets show and act on.
class RevisionPoint : public GitPoint {
public:
    explicit RevisionPoint(RevisionPtr revision) : revision_(std::move(revision)) {}

    const RevisionPtr& revision() const { return revision_; }
    QString objectName() const override { return revision_->sha().hexString(); }
    QString friendlyName() const override { return revision_->sha().hexString().left(7); }

private:
    RevisionPtr revision_;
};

} // namespace krel
