#pragma once

#include "CoreBindings/Files/BtRepositoryListFile.h"
#include "GitValues/GitResult.h"

namespace krel {

class UserDefaults;

// The older "repositories.json" list, read once when "repositories.toml" does not exist yet.
class LegacyRepositoryList {
public:
    // `notFound` without the file; elements that do not decode are skipped with a warning.
    // The scan depth and the source folder come from the older settings in `defaults`.
    static GitResult<BtRepositoryListFile::Contents> load(const std::optional<QString>& path, UserDefaults& defaults);
};

} // namespace krel
