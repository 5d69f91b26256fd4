#pragma once

#include "utils/result.h"

#include <optional>
#include <string>
#include <vector>

namespace bt {

// The object directories named by "<objectsDir>/info/alternates", none when the file does not
// exist. As git reads it: lines starting with "#" and blank lines are skipped, trailing white
// space is dropped, and a relative path is taken relative to `objectsDir`.
Result<std::optional<std::vector<std::string>>> read_alternates_file(const std::string& objectsDir);

} // namespace bt
