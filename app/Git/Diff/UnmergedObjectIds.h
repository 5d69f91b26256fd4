#pragma once

#include "GitValues/Sha.h"

#include <QString>

#include <optional>
#include <utility>

namespace krel {

// The two sides' blob ids of a conflicted file, as they stand first on its combined diff's
// index line; nothing unless the text holds exactly one such pair.
std::optional<std::pair<Sha, Sha>> unmergedObjectIds(const QString& combinedDiff);

} // namespace krel
