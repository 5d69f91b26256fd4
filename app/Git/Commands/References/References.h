#pragma once

#include "GitValues/Sha.h"
#include "GitValues/GitResult.h"

#include <QString>

#include <optional>

namespace krel {
class GitModule;
}

namespace krel::git::references {

// The id a full reference name points at now, read exactly (no abbreviation, no pattern); none
// when it does not exist.
GitResult<std::optional<Sha>> exactSha(const GitModule& gitModule, const QString& fullReference);

} // namespace krel::git::references
