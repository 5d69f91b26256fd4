#pragma once

#include "GitValues/Sha.h"

#include <QStringList>

#include <optional>

// The revision arguments of the commits from `src` (else `dst` alone) to `dst`, both included;
// a single commit is limited by `singleCommitOption` ("-1" or "--max-count=1").
QStringList patchRangeArguments(const krel::Sha& dst, const std::optional<krel::Sha>& src, const QString& singleCommitOption);
