#pragma once

#include "GitValues/GitResult.h"
#include "GitValues/StashRevision.h"

#include <QString>

#include <memory>
#include <vector>

namespace krel {

// The stashes of a repository as the core reads them, newest first.
class BtStashList {
public:
    static krel::GitResult<std::vector<std::shared_ptr<const StashRevision>>> read(const QString& workTree,
                                                                                   const QString& gitDir);
};

} // namespace krel
