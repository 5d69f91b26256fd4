#pragma once

#include "GitValues/Sha.h"

#include <vector>

namespace krel {

// What a diff or revision-details view is about; views tell the kinds apart by class.
class RevisionDiffTarget {
public:
    class Revision;
    class Range;
    class MultipleRevisions;
    class WorkingDirectory;

    virtual ~RevisionDiffTarget() = default;
    const Sha& sha() const { return sha_; }

protected:
    explicit RevisionDiffTarget(Sha sha) : sha_(sha) {}

private:
    Sha sha_;
};

class RevisionDiffTarget::Revision : public RevisionDiffTarget {
public:
    explicit Revision(Sha sha) : RevisionDiffTarget(sha) {}
};

// The changes between `src` and `sha`.
class RevisionDiffTarget::Range : public RevisionDiffTarget {
public:
    Range(Sha sha, Sha src) : RevisionDiffTarget(sha), src_(src) {}
    const Sha& src() const { return src_; }

private:
    Sha src_;
};

class RevisionDiffTarget::MultipleRevisions : public RevisionDiffTarget {
public:
    MultipleRevisions(Sha sha, std::vector<Sha> allShas) : RevisionDiffTarget(sha), allShas_(std::move(allShas)) {}
    const std::vector<Sha>& allShas() const { return allShas_; }

private:
    std::vector<Sha> allShas_;
};

// The working directory compared with `sha`.
class RevisionDiffTarget::WorkingDirectory : public RevisionDiffTarget {
public:
    explicit WorkingDirectory(Sha sha) : RevisionDiffTarget(sha) {}
};

} // namespace krel
