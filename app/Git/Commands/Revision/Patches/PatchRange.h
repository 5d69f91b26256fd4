#pragma once

#include "GitValues/Sha.h"

#include <QStringList>

#include <optional>

namespace krel::git::revisions {

// The revision arguments of the commits from `src` (else `dst` alone) to `dst`, both included,
// merge commits left out as format-patch leaves them out.
QStringList patchRangeArguments(const Sha& dst, const std::optional<Sha>& src);

} // namespace krel::git::revisions
