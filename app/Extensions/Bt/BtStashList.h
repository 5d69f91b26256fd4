#pragma once

#include "Git/StashRevision.h"
#include "Models/GitResult.h"

#include <QString>

#include <memory>
#include <vector>

// The stashes of a repository as the core reads them, newest first.
class BtStashList {
public:
    static krel::GitResult<std::vector<std::shared_ptr<const StashRevision>>> read(const QString& workTree,
                                                                                   const QString& gitDir);
};
