#pragma once

#include "Git/Refs/LocalBranch.h"
#include "Git/Refs/RemoteBranch.h"

#include <QByteArray>

#include <memory>

namespace krel {

// One dragged branch as a compact JSON object: "sha", "fullReference", "name", and "isActive"
// and "upstreamFullReference" (null without one) for a local branch, "shortName" and "remote"
// for a remote branch. Decoding refuses a record without a required key of the right type or
// with a "sha" that is not 40 lowercase hexadecimal digits; the committer date is the time of
// decoding.
struct BranchRecord {
    static QByteArray encode(const LocalBranch& branch);
    static QByteArray encode(const RemoteBranch& branch);
    static std::shared_ptr<const LocalBranch> decodeLocalBranch(const QByteArray& data);
    static std::shared_ptr<const RemoteBranch> decodeRemoteBranch(const QByteArray& data);
};

} // namespace krel
