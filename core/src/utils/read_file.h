#pragma once

#include "utils/result.h"

#include <string>

namespace bt {

// The whole file as bytes, or the system's reason.
Result<std::string> read_file(const std::string& path);

} // namespace bt
