#pragma once

#include "utils/result.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace bt {

// Rebuilds an object from its base and delta. Every copy must lie inside the base, every insert
// inside the delta, and the result must be exactly the declared size; the instructions are
// checked before anything is allocated.
Result<std::string> apply_delta(std::string_view base, std::string_view delta);

} // namespace bt
