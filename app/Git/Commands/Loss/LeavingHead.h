#pragma once

#include "Git/Commands/Loss/StepLoss.h"

namespace krel::git::loss {

// A checkout from a detached HEAD to `target`: what only HEAD held goes, unless `target` holds it.
inline Step leavingDetachedHead(const Sha& target)
{
    return {.kind = StepKind::leaveDetachedHead, .releasedCommits = {QStringLiteral("HEAD")}, .newTips = {target.hexString()}};
}

} // namespace krel::git::loss
