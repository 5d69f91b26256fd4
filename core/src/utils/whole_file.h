#pragma once

#include "utils/result.h"

#include <string>
#include <string_view>

namespace bt {

// The file's bytes. A missing file fails with kind NotFound; every failure holds the system's text.
Result<std::string> readWholeFile(const std::string& path);

// Replaces the file through a temporary file in the same folder, so a reader never sees a
// half-written file and a failed write leaves the old one. Keeps an existing file's permissions.
Status writeFileAtomically(const std::string& path, std::string_view bytes);

} // namespace bt
