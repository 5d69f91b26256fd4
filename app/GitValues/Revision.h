#pragma once

#include "GitValues/RevisionHeader.h"
#include "GitValues/Sha.h"

#include <memory>

namespace krel {

// One commit with its header; immutable, shared by pointer.
class Revision {
public:
    Revision(Sha sha, RevisionHeader header) : sha_(sha), header_(std::move(header)) {}
    virtual ~Revision() = default;

    const Sha& sha() const { return sha_; }
    const RevisionHeader& header() const { return header_; }

    // Id and header only: a stash equals a plain revision of the same commit.
    friend bool operator==(const Revision& a, const Revision& b) { return a.sha_ == b.sha_ && a.header_ == b.header_; }

private:
    Sha sha_;
    RevisionHeader header_;
};

using RevisionPtr = std::shared_ptr<const Revision>;

} // namespace krel
