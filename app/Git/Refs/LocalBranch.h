#pragma once

#include "Git/Refs/Branch.h"

#include <memory>

namespace krel {

class LocalBranch : public Branch {
public:
    LocalBranch(Sha sha, QString fullReference, QString name, QDateTime committerDate, bool isActive,
                std::optional<QString> upstreamFullReference);

    bool isActive() const { return isActive_; }
    const std::optional<QString>& upstreamFullReference() const { return upstreamFullReference_; }
    // The remote of a remote-tracking upstream; absent for no upstream or a local one.
    std::optional<QString> upstreamRemoteName() const;

private:
    bool isActive_;
    std::optional<QString> upstreamFullReference_;
};

using LocalBranchPtr = std::shared_ptr<const LocalBranch>;

} // namespace krel
