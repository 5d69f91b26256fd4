#pragma once

#include <QString>

namespace krel {

// What an uncommitted diff is compared with: a revision text handed to git as it is ("HEAD^",
// or 40 hexadecimal digits). Callers tell the kinds apart by class.
class WorkingDirectoryRevisionDiffTarget {
public:
    class Revision;
    class Amend;

    virtual ~WorkingDirectoryRevisionDiffTarget() = default;
    const QString& sha() const { return sha_; }

protected:
    explicit WorkingDirectoryRevisionDiffTarget(QString sha) : sha_(std::move(sha)) {}

private:
    QString sha_;
};

// The working tree against the revision.
class WorkingDirectoryRevisionDiffTarget::Revision : public WorkingDirectoryRevisionDiffTarget {
public:
    explicit Revision(QString sha) : WorkingDirectoryRevisionDiffTarget(std::move(sha)) {}
};

// The index against the revision: what an amended commit would hold.
class WorkingDirectoryRevisionDiffTarget::Amend : public WorkingDirectoryRevisionDiffTarget {
public:
    explicit Amend(QString sha) : WorkingDirectoryRevisionDiffTarget(std::move(sha)) {}
};

} // namespace krel
