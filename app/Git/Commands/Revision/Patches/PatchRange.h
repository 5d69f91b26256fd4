#pragma once

#include "GitValues/Sha.h"

#include <QStringList>

#include <optional>

namespace krel::git::revisions {

// The revision arguments of the commits from `src` (else `dst` alone) to `dst`, both included;
// a single commit is limited by `singleCommitOption` ("-1" or "--max-count=1").
QStringList patchRangeArguments(const Sha& dst, const std::optional<Sha>& src, const QString& singleCommitOption);

} // namespace krel::git::revisions
