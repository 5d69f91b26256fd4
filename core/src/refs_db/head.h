#pragma once

#include "utils/oid.h"
#include "utils/result.h"

#include <optional>
#include <string>

namespace bt {

// HEAD holds either a commit id (detached) or the name of the reference it points to.
struct Head {
    std::optional<Oid> detached;
    std::string target;
};

Result<Head> read_head(const std::string& gitDir);

} // namespace bt
